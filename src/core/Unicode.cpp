#include "core/Unicode.h"

#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace clarivo::unicode {
namespace {

// Creating a break iterator costs far more than using one; each thread keeps its own.
icu::BreakIterator& characterIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> created(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !created)
            throw std::runtime_error("ICU character break iterator unavailable");
        return created;
    }();
    return *iterator;
}

std::size_t countBoundaries(icu::BreakIterator& iterator, std::size_t stopAfter) {
    std::size_t count = 0;
    iterator.first();
    while (iterator.next() != icu::BreakIterator::DONE) {
        if (++count > stopAfter)
            break;
    }
    return count;
}

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
using UTextPtr = std::unique_ptr<UText, UTextCloser>;

std::size_t countIn(UTextPtr text, UErrorCode status, std::size_t stopAfter) {
    if (U_FAILURE(status) || !text)
        return 0;
    icu::BreakIterator& iterator = characterIterator();
    iterator.setText(text.get(), status);
    if (U_FAILURE(status))
        return 0;
    std::size_t count = countBoundaries(iterator, stopAfter);
    // Detach the iterator from the UText before the UText is closed.
    iterator.setText(icu::UnicodeString());
    return count;
}

} // namespace

std::u16string toUtf16(std::string_view utf8) {
    icu::UnicodeString converted =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(converted.getBuffer(), static_cast<std::size_t>(converted.length()));
}

std::string toUtf8(std::u16string_view utf16) {
    std::string converted;
    icu::UnicodeString(false, utf16.data(), static_cast<int32_t>(utf16.size())).toUTF8String(converted);
    return converted;
}

std::size_t graphemeCount(std::u16string_view text, std::size_t stopAfter) {
    if (text.empty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr opened(utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    return countIn(std::move(opened), status, stopAfter);
}

std::size_t graphemeCount(std::string_view utf8, std::size_t stopAfter) {
    if (utf8.empty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr opened(utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    return countIn(std::move(opened), status, stopAfter);
}

std::string toNFC(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc)
        return toUtf8(toUtf16(utf8));
    icu::UnicodeString source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    icu::UnicodeString normalized = nfc->normalize(source, status);
    if (U_FAILURE(status))
        return toUtf8(toUtf16(utf8));
    std::string converted;
    normalized.toUTF8String(converted);
    return converted;
}

} // namespace clarivo::unicode
