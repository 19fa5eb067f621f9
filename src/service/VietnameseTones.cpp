#include "service/VietnameseTones.h"

#include "service/TextCase.h"

#include <array>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <utility>

namespace clarivo::service::vietnamese {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// The final clusters, older placement first.
constexpr std::array placements = std::to_array<Pair>({
    {"òa", "oà"},
    {"óa", "oá"},
    {"ỏa", "oả"},
    {"õa", "oã"},
    {"ọa", "oạ"},
    {"òe", "oè"},
    {"óe", "oé"},
    {"ỏe", "oẻ"},
    {"õe", "oẽ"},
    {"ọe", "oẹ"},
    {"ùy", "uỳ"},
    {"úy", "uý"},
    {"ủy", "uỷ"},
    {"ũy", "uỹ"},
    {"ụy", "uỵ"},
});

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

} // namespace

std::string withoutTone(std::string_view syllable) {
    icu::UnicodeString letters;
    icu::UnicodeString text = decomposed(syllable);
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        if (!isTone(text.char32At(index)))
            letters.append(text.char32At(index));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status) && nfc)
        letters = nfc->normalize(letters, status);
    std::string result;
    letters.toUTF8String(result);
    return result;
}

char32_t toneOf(std::string_view syllable) {
    icu::UnicodeString text = decomposed(syllable);
    for (int32_t index = 0; index < text.length(); index = text.moveIndex32(index, 1))
        if (isTone(text.char32At(index)))
            return static_cast<char32_t>(text.char32At(index));
    return 0;
}

std::string otherTonePlacement(std::string_view syllable) {
    for (const auto& [older, newer] : placements) {
        for (auto [from, to] : {Pair{older, newer}, Pair{newer, older}}) {
            // "qu" is one consonant: in "quý" the mark sits on the only vowel either way.
            if (syllable.ends_with(from) && !syllable.substr(0, syllable.size() - from.size()).ends_with("q"))
                return std::string(syllable.substr(0, syllable.size() - from.size())) + std::string(to);
        }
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
