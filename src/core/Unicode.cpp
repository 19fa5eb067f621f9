#include "core/Unicode.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

namespace clarivo::unicode {
namespace {

std::unique_ptr<icu::BreakIterator> createCharacterIterator() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> created(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !created)
        throw std::runtime_error("ICU character break iterator unavailable");
    return created;
}

// Creating a break iterator costs far more than using one; each thread keeps its own.
struct CachedIterator {
    std::unique_ptr<icu::BreakIterator> iterator = createCharacterIterator();
    bool inUse = false;
};

// The thread's cached iterator, or a fresh one while the cached one is in use further up the
// stack (a visitor of forEachGrapheme may count characters itself).
class IteratorLease {
public:
    IteratorLease() : cache_(cachedIterator()) {
        if (cache_.inUse)
            spare_ = createCharacterIterator();
        else
            cache_.inUse = true;
    }
    ~IteratorLease() {
        if (!spare_)
            cache_.inUse = false;
    }
    IteratorLease(const IteratorLease&) = delete;
    IteratorLease& operator=(const IteratorLease&) = delete;

    icu::BreakIterator& get() { return spare_ ? *spare_ : *cache_.iterator; }

private:
    static CachedIterator& cachedIterator() {
        thread_local CachedIterator cache;
        return cache;
    }

    CachedIterator& cache_;
    std::unique_ptr<icu::BreakIterator> spare_;
};

struct UTextCloser {
    void operator()(UText* text) const { utext_close(text); }
};
using UTextPtr = std::unique_ptr<UText, UTextCloser>;

// Runs `use` with a character iterator set on the text; nothing runs if the text cannot be opened.
template <class Use> void withIterator(UTextPtr text, UErrorCode status, Use use) {
    if (U_FAILURE(status) || !text)
        return;
    IteratorLease lease;
    icu::BreakIterator& iterator = lease.get();
    iterator.setText(text.get(), status);
    if (U_SUCCESS(status))
        use(iterator);
    // Detach the iterator from the UText before the UText is closed.
    iterator.setText(icu::UnicodeString());
}

std::size_t countIn(UTextPtr text, UErrorCode status, std::size_t stopAfter) {
    std::size_t count = 0;
    withIterator(std::move(text), status, [&](icu::BreakIterator& iterator) {
        iterator.first();
        while (iterator.next() != icu::BreakIterator::DONE) {
            if (++count > stopAfter)
                break;
        }
    });
    return count;
}

UTextPtr openUtf16(std::u16string_view text, UErrorCode& status) {
    return UTextPtr(utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
}

bool isLeadSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isTrailSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
char32_t combinedSurrogates(char16_t lead, char16_t trail) {
    return 0x10000 + ((char32_t{lead} - 0xD800) << 10) + (char32_t{trail} - 0xDC00);
}

struct CodePoint {
    char32_t value;
    std::size_t units;
};

// The code point starting at `index` (< size); a lone surrogate stands for itself.
CodePoint codePointAt(std::u16string_view text, std::size_t index) {
    if (isLeadSurrogate(text[index]) && index + 1 < text.size() && isTrailSurrogate(text[index + 1]))
        return {combinedSurrogates(text[index], text[index + 1]), 2};
    return {text[index], 1};
}

// The code point ending just before `end` (> 0).
CodePoint codePointBefore(std::u16string_view text, std::size_t end) {
    if (isTrailSurrogate(text[end - 1]) && end >= 2 && isLeadSurrogate(text[end - 2]))
        return {combinedSurrogates(text[end - 2], text[end - 1]), 2};
    return {text[end - 1], 1};
}

char32_t firstCodePoint(std::u16string_view text) {
    return codePointAt(text, 0).value;
}

bool isSingleCodePoint(std::u16string_view text) {
    return !text.empty() && codePointAt(text, 0).units == text.size();
}

icu::UnicodeString aliasOf(std::u16string_view text) {
    return icu::UnicodeString(false, text.data(), static_cast<int32_t>(text.size()));
}

// For a character of several code points: unchanged by one case mapping, changed by the other.
bool keptByMappingChangedByOther(std::u16string_view character, bool upper) {
    const icu::UnicodeString original = aliasOf(character);
    icu::UnicodeString kept = original;
    icu::UnicodeString other = original;
    if (upper) {
        kept.toUpper(icu::Locale::getRoot());
        other.toLower(icu::Locale::getRoot());
    } else {
        kept.toLower(icu::Locale::getRoot());
        other.toUpper(icu::Locale::getRoot());
    }
    return kept == original && other != original;
}

bool hasCase(std::u16string_view character, UProperty property, bool upper) {
    if (character.empty())
        return false;
    if (isSingleCodePoint(character))
        return u_hasBinaryProperty(static_cast<UChar32>(firstCodePoint(character)), property) != 0;
    return keptByMappingChangedByOther(character, upper);
}

// The units of the code point starting at `at` (a lone surrogate counts as one).
std::size_t codePointUnits(std::u16string_view text, std::size_t at) {
    return isLeadSurrogate(text[at]) && at + 1 < text.size() && isTrailSurrogate(text[at + 1]) ? 2 : 1;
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
    UTextPtr opened = openUtf16(text, status);
    return countIn(std::move(opened), status, stopAfter);
}

std::size_t graphemeCount(std::string_view utf8, std::size_t stopAfter) {
    if (utf8.empty())
        return 0;
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr opened(utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status));
    return countIn(std::move(opened), status, stopAfter);
}

void forEachGrapheme(std::u16string_view text, const std::function<bool(std::u16string_view)>& visit) {
    if (text.empty())
        return;
    // Printable ASCII needs no segmentation: each unit is a character of its own.
    if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit >= 0x20 && unit <= 0x7E; })) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (!visit(text.substr(i, 1)))
                return;
        }
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UTextPtr opened = openUtf16(text, status);
    withIterator(std::move(opened), status, [&](icu::BreakIterator& iterator) {
        auto start = static_cast<std::size_t>(iterator.first());
        for (int32_t end = iterator.next(); end != icu::BreakIterator::DONE; end = iterator.next()) {
            const auto stop = static_cast<std::size_t>(end);
            if (!visit(text.substr(start, stop - start)))
                break;
            start = stop;
        }
    });
}

bool isWhitespaceOrLineBreak(char32_t codePoint) {
    if (codePoint == 0x09 || (codePoint >= 0x0A && codePoint <= 0x0D) || codePoint == 0x85)
        return true;
    const auto category = u_charType(static_cast<UChar32>(codePoint));
    return category == U_SPACE_SEPARATOR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR;
}

std::u16string_view trimmed(std::u16string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const CodePoint next = codePointAt(text, start);
        if (!isWhitespaceOrLineBreak(next.value))
            break;
        start += next.units;
    }
    std::size_t end = text.size();
    while (end > start) {
        const CodePoint previous = codePointBefore(text, end);
        if (!isWhitespaceOrLineBreak(previous.value))
            break;
        end -= previous.units;
    }
    return text.substr(start, end - start);
}

bool isAlphabetic(char32_t codePoint) {
    return u_hasBinaryProperty(static_cast<UChar32>(codePoint), UCHAR_ALPHABETIC) != 0;
}

bool containsLetter(std::u16string_view text) {
    bool found = false;
    forEachGrapheme(text, [&](std::u16string_view character) {
        found = isAlphabetic(firstCodePoint(character));
        return !found;
    });
    return found;
}

bool isUppercase(std::u16string_view character) {
    return hasCase(character, UCHAR_UPPERCASE, true);
}

bool isLowercase(std::u16string_view character) {
    return hasCase(character, UCHAR_LOWERCASE, false);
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

std::size_t utf16Offset(std::u16string_view text, std::size_t codePoints) {
    std::size_t units = 0;
    for (std::size_t counted = 0; counted < codePoints && units < text.size(); ++counted)
        units += codePointUnits(text, units);
    return units;
}

std::size_t codePointOffset(std::u16string_view text, std::size_t utf16Units) {
    std::size_t units = 0;
    std::size_t counted = 0;
    while (units < utf16Units && units < text.size()) {
        units += codePointUnits(text, units);
        ++counted;
    }
    return counted;
}

std::size_t codePointCount(std::u16string_view text) {
    return codePointOffset(text, text.size());
}

} // namespace clarivo::unicode
