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
// Vietnamese. Matched case-insensitively with Unicode word boundaries.
inline constexpr std::string_view sensitivePattern =
    "\\b(password|passwd|pwd|passcode|passphrase|pin|otp|one[- ]time|2fa|mfa|verification code|"
    "security code|cvv|cvc|csc|card number|credit card|debit card|iban|ssn|social security|secret|"
    "mật khẩu|mat khau|mã pin|mã otp|mã xác (thực|nhận)|số thẻ)\\b";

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
