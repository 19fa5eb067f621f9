#include "core/TextExtractor.h"

#include "core/Unicode.h"

#include <algorithm>

namespace clarivo::TextExtractor {
namespace {

// A surrogate is never a line break.
bool isLineBreak(char16_t unit) {
    return (unit >= 0x0A && unit <= 0x0D) || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

std::u16string utf16OrEmpty(const std::optional<std::string>& text) {
    return text ? unicode::toUtf16(*text) : std::u16string();
}

} // namespace

std::u16string_view paragraph(std::u16string_view text, std::int64_t at) {
    // Cuts fall only beside line breaks, which are never surrogates, so a caret inside a surrogate
    // pair still gives the paragraph that holds the whole pair.
    const std::size_t n = text.size();
    std::size_t pos = at < 1 ? 0 : std::min(static_cast<std::size_t>(at), n);
    if (pos >= 1 && (pos == n || isLineBreak(text[pos])) && isLineBreak(text[pos - 1]))
        --pos;
    std::size_t start = pos;
    while (start > 0 && !isLineBreak(text[start - 1]))
        --start;
    std::size_t end = pos;
    while (end < n && !isLineBreak(text[end]))
        ++end;
    return text.substr(start, end - start);
}

std::string paragraph(std::string_view text, std::int64_t at) {
    return unicode::toUtf8(paragraph(unicode::toUtf16(text), at));
}

Outcome extract(const std::optional<std::string>& value, const std::optional<std::string>& selected,
                std::optional<std::int64_t> caret, std::size_t maxChars) {
    // Counting stops just past the largest length compared against, so a long text costs only
    // that many characters per count.
    const std::size_t countLimit = std::max<std::size_t>(maxChars, 2);
    const auto length = [countLimit](std::u16string_view text) {
        return unicode::graphemeCount(text, countLimit);
    };

    const std::u16string selected16 = utf16OrEmpty(selected);
    std::u16string_view candidate = unicode::trimmed(selected16);
    std::size_t candidateLength = length(candidate);
    std::u16string value16;
    if (candidateLength < 2) {
        // A selection is never narrowed; the value is, because the caret indexes its untrimmed text.
        value16 = utf16OrEmpty(value);
        candidate = unicode::trimmed(value16);
        candidateLength = length(candidate);
        if (candidateLength > maxChars && value && caret) {
            candidate = unicode::trimmed(paragraph(value16, *caret));
            candidateLength = length(candidate);
        }
    }
    if (candidateLength > maxChars)
        return Outcome::tooLong();
    if (candidateLength >= 2 && unicode::containsLetter(candidate))
        return Outcome::send(unicode::toUtf8(candidate));
    return Outcome::empty();
}

} // namespace clarivo::TextExtractor
