#include "core/FieldPolicy.h"

#include "core/Unicode.h"

#include <cstdlib>
#include <memory>
#include <unicode/regex.h>
#include <unicode/unistr.h>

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

bool matchesSensitive(std::u16string_view text) {
    if (text.empty())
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

// Title, label, placeholder, then the split identifier; the raw identifier is never tested.
bool hasSensitiveLabel(const FieldInfo& info) {
    for (const std::optional<std::string>* text : {&info.title, &info.label, &info.placeholder}) {
        if (*text && looksSensitive(**text))
            return true;
    }
    return info.identifier && matchesSensitive(splitIdentifier16(unicode::toUtf16(*info.identifier)));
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
