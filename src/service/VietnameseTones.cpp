#include "service/VietnameseTones.h"

#include "service/TextCase.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace clarivo::service::vietnamese {
namespace {

bool isTone(UChar32 c) {
    return c == 0x0300 || c == 0x0301 || c == 0x0303 || c == 0x0309 || c == 0x0323;
}

icu::UnicodeString decomposed(std::string_view syllable) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(syllable.data(), static_cast<int32_t>(syllable.size())));
    if (U_FAILURE(status) || !nfd)
        return text;
    icu::UnicodeString result = nfd->normalize(text, status);
    return U_FAILURE(status) ? text : result;
}

std::string nfc(const icu::UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* composer = icu::Normalizer2::getNFCInstance(status);
    icu::UnicodeString composed = U_SUCCESS(status) && composer ? composer->normalize(text, status) : text;
    std::string result;
    (U_SUCCESS(status) ? composed : text).toUTF8String(result);
    return result;
}

std::string nfc(std::string_view text) {
    return nfc(
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))));
}

std::string utf8(char32_t c) {
    std::string result;
    icu::UnicodeString(static_cast<UChar32>(c)).toUTF8String(result);
    return result;
}

} // namespace

std::string withoutTone(std::string_view syllable) {
    icu::UnicodeString letters;
    icu::UnicodeString text = decomposed(syllable);
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        if (!isTone(text.char32At(index)))
            letters.append(text.char32At(index));
    return nfc(letters);
}

char32_t toneOf(std::string_view syllable) {
    icu::UnicodeString text = decomposed(syllable);
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        if (isTone(text.char32At(index)))
            return static_cast<char32_t>(text.char32At(index));
    return 0;
}

std::string otherTonePlacement(std::string_view syllable) {
    char32_t tone = toneOf(syllable);
    std::string letters = withoutTone(syllable);
    for (std::string_view rhyme : {"oa", "oe", "uy"}) {
        std::string_view head = std::string_view(letters).substr(0, letters.size() - rhyme.size());
        // "qu" is one consonant: in "quý" the mark sits on the only vowel either way.
        if (tone == 0 || !letters.ends_with(rhyme) || head.ends_with('q'))
            continue;
        std::string older = nfc(std::string(head) + rhyme[0] + utf8(tone) + rhyme[1]);
        std::string newer = nfc(std::string(head) + std::string(rhyme) + utf8(tone));
        return syllable == older ? newer : older;
    }
    return std::string(syllable);
}

bool isVietnameseOnlyLetter(char32_t c) {
    return c == 0x0102 || c == 0x0103 || c == 0x0110 || c == 0x0111 || c == 0x01A0 || c == 0x01A1 ||
           c == 0x01AF || c == 0x01B0 || (c >= 0x1EA0 && c <= 0x1EF9);
}

bool hasVietnameseOnlyLetter(std::string_view word) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())));
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        if (isVietnameseOnlyLetter(static_cast<char32_t>(text.char32At(index))))
            return true;
    return false;
}

bool hasVietnameseMarks(std::string_view word) {
    // Every letter beyond ASCII in a Vietnamese syllable is a marked one.
    return textcase::baseLetters(word) != textcase::lower(word);
}

} // namespace clarivo::service::vietnamese
