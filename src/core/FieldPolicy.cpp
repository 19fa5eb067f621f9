#include "core/FieldPolicy.h"

#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unicode/regex.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <vector>

namespace clarivo::FieldPolicy {
namespace {

// The pattern is a constant: failing to compile it is a fault of the build, not of the input.
const icu::RegexPattern& sensitiveExpression() {
    static const std::unique_ptr<icu::RegexPattern> expression = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        const auto source = icu::UnicodeString::fromUTF8(
            icu::StringPiece(sensitivePattern.data(), static_cast<int32_t>(sensitivePattern.size())));
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(source, UREGEX_CASE_INSENSITIVE, where, status));
        if (U_FAILURE(status) || !compiled)
            std::abort();
        return compiled;
    }();
    return *expression;
}

// A matcher is not safe to share between threads; each thread keeps one over the shared pattern.
icu::RegexMatcher& sensitiveMatcher() {
    thread_local const std::unique_ptr<icu::RegexMatcher> matcher = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::RegexMatcher> created(sensitiveExpression().matcher(status));
        if (U_FAILURE(status) || !created)
            std::abort();
        return created;
    }();
    return *matcher;
}

// Searching with the expression costs about a microsecond per short label, most of it trying
// every position. A match needs the case-folded text to hold the folded form of one of the
// pattern's literal runs, so a text holding none of these is settled without the expression.
constexpr std::u16string_view literalRuns[] = {
    u"pass",          u"pwd",
    u"pin",           u"otp",
    u"one",           u"2fa",
    u"mfa",           u"verification code",
    u"security code", u"cvv",
    u"cvc",           u"csc",
    u"card number",   u"credit card",
    u"debit card",    u"iban",
    u"ssn",           u"social security",
    u"secret",        u"mật khẩu",
    u"mat khau",      u"mã pin",
    u"mã otp",        u"mã xác ",
    u"số thẻ",        u"api",
    u"access",        u"auth",
    u"bearer token",  u"refresh token",
    u"private key",   u"recovery ",
    u"seed phrase",   u"mnemonic phrase",
    u"backup code",   u"khóa ",
    u"khoá ",         u"khoa ",
    u"mã bảo mật",    u"ma bao mat",
    u"mã truy cập",   u"ma truy cap",
    u"mã khôi phục",  u"ma khoi phuc",
    u"cụm từ ",       u"cum tu ",
    u"ma xac minh",
};

static_assert(std::ranges::all_of(literalRuns, [](std::u16string_view run) { return run.size() >= 3; }));

// The literal runs by their first unit, which is ASCII for all of them.
using RunsByFirstUnit = std::array<std::vector<std::u16string_view>, 128>;

const RunsByFirstUnit& runsByFirstUnit() {
    static const RunsByFirstUnit index = [] {
        RunsByFirstUnit runs;
        for (std::u16string_view run : literalRuns)
            runs.at(run.front()).push_back(run);
        return runs;
    }();
    return index;
}

// Full case folding, as the expression's case-insensitive matching does it (so "ß" is "ss").
std::optional<std::u16string_view> folded(std::u16string_view text) {
    thread_local std::u16string buffer;
    UErrorCode status = U_ZERO_ERROR;
    const auto length = static_cast<int32_t>(text.size());
    int32_t needed = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        status = U_ZERO_ERROR;
        needed = u_strFoldCase(buffer.data(), static_cast<int32_t>(buffer.size()), text.data(), length,
                               U_FOLD_CASE_DEFAULT, &status);
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        buffer.resize(static_cast<std::size_t>(needed));
    }
    if (U_FAILURE(status))
        return std::nullopt;
    return std::u16string_view(buffer.data(), static_cast<std::size_t>(needed));
}

bool holdsLiteralRun(std::u16string_view text) {
    const RunsByFirstUnit& runs = runsByFirstUnit();
    const std::optional<std::u16string_view> folding = folded(text);
    if (!folding)
        return true; // cannot tell: leave it to the expression
    const std::u16string_view foldedText = *folding;
    // No run is shorter than three units, so the last two positions cannot start one.
    for (std::size_t i = 0; i + 2 < foldedText.size(); ++i) {
        if (foldedText[i] >= runs.size())
            continue;
        for (std::u16string_view run : runs[foldedText[i]]) {
            if (run[1] == foldedText[i + 1] && foldedText.substr(i).starts_with(run))
                return true;
        }
    }
    return false;
}

bool matchesSensitive(std::u16string_view text) {
    if (text.empty() || !holdsLiteralRun(text))
        return false;
    static const icu::UnicodeString nothing;
    const icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
    icu::RegexMatcher& matcher = sensitiveMatcher();
    matcher.reset(input);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher.find(status) && U_SUCCESS(status);
    // The matcher keeps a reference to its input; leave it on a string that outlives the call.
    matcher.reset(nothing);
    return found;
}

bool isSeparator(std::u16string_view character) {
    return character == u"_" || character == u"-" || character == u"." || character == u":";
}

std::u16string splitIdentifier16(std::u16string_view identifier) {
    std::u16string words;
    words.reserve(identifier.size() + 8);
    std::u16string_view previous;
    unicode::forEachGrapheme(identifier, [&](std::u16string_view character) {
        if (isSeparator(character)) {
            words.push_back(u' ');
        } else {
            if (!previous.empty() && unicode::isUppercase(character) && unicode::isLowercase(previous))
                words.push_back(u' ');
            words.append(character);
        }
        previous = character;
        return true;
    });
    return words;
}

bool isMember(const RoleSet& set, const std::optional<std::string>& text) {
    return text && set.contains(*text);
}

// Title, label, placeholder, the split identifier, then the visible label; the raw identifier
// is never tested.
bool hasSensitiveLabel(const FieldInfo& info) {
    for (const std::optional<std::string>* text : {&info.title, &info.label, &info.placeholder}) {
        if (*text && looksSensitive(**text))
            return true;
    }
    if (info.identifier && matchesSensitive(splitIdentifier16(unicode::toUtf16(*info.identifier))))
        return true;
    return info.visibleLabel && looksSensitive(*info.visibleLabel);
}

} // namespace

const RoleSet& editableRoles() {
    static const RoleSet roles{"AXTextField", "AXTextArea", "AXComboBox", "AXSearchField"};
    return roles;
}

const RoleSet& editableRootRoles() {
    static const RoleSet roles{"AXGroup", "AXWebArea"};
    return roles;
}

const RoleSet& secureMarkers() {
    static const RoleSet markers{"AXSecureTextField"};
    return markers;
}

FieldDecision decide(const FieldInfo& info) {
    if (isMember(secureMarkers(), info.subrole) || isMember(secureMarkers(), info.role))
        return FieldDecision::secure;
    if (hasSensitiveLabel(info))
        return FieldDecision::sensitive;
    if (!info.role)
        return FieldDecision::notEditable;
    if (editableRoles().contains(*info.role) && (info.isValueSettable || info.isEditableRoot))
        return FieldDecision::read;
    if (editableRootRoles().contains(*info.role) && info.isEditableRoot)
        return FieldDecision::read;
    return FieldDecision::notEditable;
}

bool looksSensitive(std::string_view text) {
    return matchesSensitive(unicode::toUtf16(text));
}

std::string splitIdentifier(std::string_view identifier) {
    return unicode::toUtf8(splitIdentifier16(unicode::toUtf16(identifier)));
}

} // namespace clarivo::FieldPolicy
