#include "service/TextCase.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace clarivo::service::textcase {
namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

bool isMark(UChar32 c) {
    int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

} // namespace

WordCase caseOf(std::string_view word) {
    icu::UnicodeString text = fromUtf8(word);
    int32_t letters = 0;
    int32_t uppers = 0;
    bool firstUpper = false;
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1)) {
        UChar32 c = text.char32At(index);
        if (!u_isalpha(c))
            continue;
        bool isUpper = u_isupper(c) || u_istitle(c);
        if (letters == 0)
            firstUpper = isUpper;
        ++letters;
        uppers += isUpper ? 1 : 0;
    }
    if (uppers == 0)
        return WordCase::lower;
    if (uppers == letters && letters > 1)
        return WordCase::upper;
    if (firstUpper && uppers == 1)
        return WordCase::capitalized;
    return WordCase::mixed;
}

std::string lower(std::string_view word) {
    // Most words are ASCII, and the word lists are read word by word at start.
    if (std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        std::string lowered(word);
        for (char& c : lowered)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return lowered;
    }
    return toUtf8(fromUtf8(word).toLower(icu::Locale::getRoot()));
}

std::string upper(std::string_view word) {
    return toUtf8(fromUtf8(word).toUpper(icu::Locale::getRoot()));
}

std::string capitalizeFirst(std::string_view word) {
    icu::UnicodeString text = fromUtf8(word);
    if (text.isEmpty())
        return std::string(word);
    int32_t firstEnd = text.moveIndex32(0, 1);
    icu::UnicodeString first(text, 0, firstEnd);
    icu::UnicodeString rest(text, firstEnd);
    return toUtf8(first.toUpper(icu::Locale::getRoot()) + rest);
}

bool startsLower(std::string_view word) {
    icu::UnicodeString text = fromUtf8(word);
    return !text.isEmpty() && u_islower(text.char32At(0));
}

std::string inCaseOf(std::string_view word, std::string_view model) {
    switch (caseOf(model)) {
    case WordCase::upper:
        return upper(word);
    case WordCase::capitalized:
        return capitalizeFirst(word);
    case WordCase::lower:
    case WordCase::mixed:
        break;
    }
    return std::string(word);
}

std::string withStraightApostrophes(std::string word) {
    constexpr std::string_view curly = "’";
    for (std::size_t at = word.find(curly); at != std::string::npos; at = word.find(curly, at))
        word.replace(at, curly.size(), "'");
    return word;
}

std::string baseLetters(std::string_view word) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = fromUtf8(word).toLower(icu::Locale::getRoot());
    if (U_FAILURE(status) || !nfd)
        return toUtf8(text);
    icu::UnicodeString decomposed = nfd->normalize(text, status);
    if (U_FAILURE(status))
        return toUtf8(text);
    icu::UnicodeString base;
    for (int32_t index = 0; index < decomposed.length(); index = decomposed.moveIndex32(index, 1)) {
        UChar32 c = decomposed.char32At(index);
        if (c == 0x0111) // đ has no decomposition but is a d with a stroke
            c = 'd';
        if (!isMark(c))
            base.append(c);
    }
    return toUtf8(base);
}

} // namespace clarivo::service::textcase
