#pragma once

#include "core/FieldDecision.h"
#include "core/FieldInfo.h"

#include <string>
#include <string_view>
#include <unordered_set>

// Decides from a FieldInfo whether a focused element's text may be read at all.
namespace clarivo::FieldPolicy {

using RoleSet = std::unordered_set<std::string_view>;

// Roles of text boxes: "AXTextField", "AXTextArea", "AXComboBox", "AXSearchField".
const RoleSet& editableRoles();
// Generic containers that are read only as the root of an editable region: "AXGroup", "AXWebArea".
const RoleSet& editableRootRoles();
// Roles or subroles of password fields: "AXSecureTextField".
const RoleSet& secureMarkers();

// Labels that ask for a secret, a one-time code or a payment or identity number, in English and
// Vietnamese. Matched case-insensitively with Unicode word boundaries. After the first 28
// alternatives come keys, tokens and recovery phrases.
inline constexpr std::string_view sensitivePattern =
    "\\b(password|passwd|pwd|passcode|passphrase|pin|otp|one[- ]time|2fa|mfa|verification code|"
    "security code|cvv|cvc|csc|card number|credit card|debit card|iban|ssn|social security|secret|"
    "mật khẩu|mat khau|mã pin|mã otp|mã xác (thực|nhận)|số thẻ|"
    "secrets|passkey|api[- _]?key|access[- _]?(token|key|code)|auth(entication|orization)?[- _]?(code|token|key)|"
    "bearer token|refresh token|private key|recovery (phrase|code|key)|seed phrase|mnemonic phrase|"
    "backup code|kh(óa|oá|oa) (api|bí mật|bi mat|riêng tư|rieng tu)|mã bảo mật|ma bao mat|mã truy cập|"
    "ma truy cap|mã khôi phục|ma khoi phuc|cụm từ (khôi phục|bí mật)|cum tu (khoi phuc|bi mat)|"
    "mã xác minh|ma xac minh)\\b";

// Secure markers first, then the labels, then the role.
FieldDecision decide(const FieldInfo& info);

// Whether the sensitive pattern matches anywhere in the text. Ill-formed UTF-8 is read with
// replacement characters.
bool looksSensitive(std::string_view text);

// Turns a developer identifier into words the pattern's word boundaries can see: separators
// ("_", "-", ".", ":") become spaces and a space goes between a lowercase and an uppercase
// character ("cardNumber" gives "card Number"). Runs of capitals stay together.
std::string splitIdentifier(std::string_view identifier);

} // namespace clarivo::FieldPolicy
