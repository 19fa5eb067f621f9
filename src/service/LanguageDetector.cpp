#include "service/LanguageDetector.h"

#include "service/VietnameseTones.h"

#include <array>
#include <cld2/public/compact_lang_det.h>
#include <cld2/public/encodings.h>
#include <optional>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

namespace clarivo::service {
namespace {

constexpr std::array<std::string_view, 4> latinHints{"en", "es", "fr", "de"};

std::string fromCLD2(CLD2::Language language) {
    std::string code = CLD2::LanguageCode(language);
    if (code == "zh")
        return "zh-CN";
    if (code == "un" || code == "xxx")
        return {};
    return code;
}

std::optional<std::string> reliableGuess(std::string_view text, std::string_view hint) {
    CLD2::CLDHints hints{nullptr, nullptr, CLD2::UNKNOWN_ENCODING, CLD2::UNKNOWN_LANGUAGE};
    std::string hintCode = hint == "zh-CN" ? "zh" : std::string(hint);
    if (!hint.empty())
        hints.language_hint = CLD2::GetLanguageFromName(hintCode.c_str());
    CLD2::Language top3[3];
    int percents[3];
    double scores[3];
    int textBytes = 0;
    bool reliable = false;
    int validBytes = 0;
    CLD2::Language language = CLD2::ExtDetectLanguageSummaryCheckUTF8(
        text.data(), static_cast<int>(text.size()), true, &hints, 0, top3, percents, scores, nullptr,
        &textBytes, &reliable, &validBytes);
    if (!reliable)
        return std::nullopt;
    std::string code = fromCLD2(language);
    if (code.empty())
        return std::nullopt;
    return code;
}

std::string byScript(std::string_view text, std::string_view hint) {
    icu::UnicodeString unicodeText =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    int latin = 0;
    int kana = 0;
    int han = 0;
    int hangul = 0;
    int other = 0;
    for (int32_t index = 0; index < unicodeText.length(); index = unicodeText.moveIndex32(index, 1)) {
        UChar32 c = unicodeText.char32At(index);
        if (!u_isalpha(c))
            continue;
        if (vietnamese::isVietnameseOnlyLetter(static_cast<char32_t>(c)))
            return "vi";
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(c, &status);
        switch (script) {
        case USCRIPT_LATIN:
            ++latin;
            break;
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
            ++kana;
            break;
        case USCRIPT_HAN:
            ++han;
            break;
        case USCRIPT_HANGUL:
            ++hangul;
            break;
        default:
            ++other;
            break;
        }
    }
    if (kana > 0)
        return "ja";
    if (hangul > 0 && hangul >= han)
        return "ko";
    if (han > 0)
        return "zh-CN";
    if (latin >= other && latin > 0) {
        for (std::string_view latinHint : latinHints)
            if (hint == latinHint)
                return std::string(hint);
        return "en";
    }
    return {};
}

} // namespace

Detection detectLanguage(std::string_view text, std::string_view hint) {
    if (std::optional<std::string> guess = reliableGuess(text, hint))
        return Detection{*guess, true};
    return Detection{byScript(text, hint), false};
}

} // namespace clarivo::service
