#include "service/WordScanner.h"

#include "service/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <unicode/uchar.h>

namespace clarivo::service {
namespace {

// Decodes the code point at `position` of well-formed UTF-8 and moves past it.
char32_t next(std::string_view text, std::size_t& position) {
    auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    unsigned char lead = byte(position);
    std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (position + length > text.size()) {
        position = text.size();
        return U'\uFFFD';
    }
    char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    for (std::size_t index = 1; index < length; ++index)
        c = (c << 6) | (byte(position + index) & 0x3Fu);
    position += length;
    return c;
}

UChar32 icuChar(char32_t c) {
    return static_cast<UChar32>(c);
}

bool isLetter(char32_t c) {
    if (u_isalpha(icuChar(c)))
        return true;
    int8_t type = u_charType(icuChar(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK;
}

bool isSpace(char32_t c) {
    return u_isUWhiteSpace(icuChar(c));
}

bool isJoiner(char32_t c) {
    return c == U'\'' || c == U'\u2019' || c == U'-';
}

bool isSentenceEnd(char32_t c) {
    return c == U'.' || c == U'!' || c == U'?' || c == U'\u2026';
}

bool isClosingQuote(char32_t c) {
    return c == U'\u201D' || c == U'\u2019' || c == U'"' || c == U'\'' || c == U'\u00BB';
}

// An option ("-v", "--setenv") or a file name's ending (".desktop", ".pm"), perhaps in brackets or quotes.
bool startsLikeOptionOrFileEnding(std::string_view chunk) {
    std::size_t first = chunk.find_first_not_of("(\"'[");
    if (first == std::string_view::npos || first + 1 >= chunk.size())
        return false;
    std::size_t after = chunk.find_first_not_of('-', first);
    bool option = chunk[first] == '-' && after != std::string_view::npos && after - first <= 2;
    bool fileEnding = chunk[first] == '.';
    std::size_t letterAt = option ? after : first + 1;
    return (option || fileEnding) && letterAt < chunk.size() &&
           std::isalpha(static_cast<unsigned char>(chunk[letterAt]));
}

// "read/write", "and/or", "(input/output)": two or three words of letters a slash joins, not a path.
bool isSlashJoinedWords(std::string_view chunk) {
    constexpr std::size_t shortestPart = 2;
    constexpr std::size_t mostParts = 3;
    std::size_t first = chunk.find_first_not_of("(\"'[");
    std::size_t last = chunk.find_last_not_of(".,;:!?)\"']");
    if (first == std::string_view::npos || last == std::string_view::npos || last < first)
        return false;
    std::string_view joined = chunk.substr(first, last - first + 1);
    std::size_t parts = 0;
    for (std::size_t begin = 0; begin <= joined.size(); ++parts) {
        std::size_t slash = std::min(joined.find('/', begin), joined.size());
        std::string_view part = joined.substr(begin, slash - begin);
        // A capital inside a part is code: "maxp/numGlyphs".
        bool letters = std::all_of(part.begin(), part.end(),
                                   [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
        if (part.size() < shortestPart || !letters || textcase::caseOf(part) == textcase::WordCase::mixed)
            return false;
        begin = slash + 1;
    }
    return parts >= 2 && parts <= mostParts;
}

bool looksLikeCode(std::string_view chunk) {
    // A call ("fileno()"), a module ("IO::Handle"), a variable ("$HOME").
    constexpr std::array<std::string_view, 6> codeMarks{"://", "www.", "()", "::", "$", "%"};
    if (std::any_of(codeMarks.begin(), codeMarks.end(),
                    [&](std::string_view mark) { return chunk.find(mark) != std::string_view::npos; }) ||
        startsLikeOptionOrFileEnding(chunk))
        return true;
    bool slashJoinsWords = chunk.find('/') != std::string_view::npos && isSlashJoinedWords(chunk);
    for (std::size_t index = 0; index < chunk.size(); ++index) {
        char c = chunk[index];
        if ((c == '/' && !slashJoinsWords) || (c >= '0' && c <= '9') || c == '@' || c == '\\' || c == '_' ||
            c == '#' || c == '=' || c == '<' || c == '>' || c == '{' || c == '}')
            return true;
        // A dot inside a token: example.com, e.g., cron.*; not one before a closing quote or bracket.
        if (c == '.' && index > 0 && index + 1 < chunk.size() &&
            static_cast<unsigned char>(chunk[index + 1]) > ' ' && chunk[index + 1] != '.') {
            std::size_t after = index + 1;
            char32_t following = next(chunk, after);
            if (!isClosingQuote(following) && following != U')' && following != U']')
                return true;
        }
    }
    return false;
}

// Latin abbreviations written without their inner dots ("ie.", "eg."): no words of the language.
bool isLatinAbbreviation(std::string_view word) {
    static constexpr std::array<std::string_view, 4> known{"ie", "eg", "cf", "viz"};
    return std::find(known.begin(), known.end(), word) != known.end();
}

// The same written with a space after each dot: "i. e.", "e. g.". Each letter alone is a chunk of
// its own, so the pair is recognised as the text goes on.
std::size_t spacedLatinAbbreviationAt(std::string_view text, std::size_t at) {
    static constexpr std::array<std::string_view, 2> known{"i. e.", "e. g."};
    if (at > 0 && std::isalnum(static_cast<unsigned char>(text[at - 1])))
        return 0;
    for (std::string_view abbreviation : known)
        if (text.substr(at).starts_with(abbreviation))
            return abbreviation.size();
    return 0;
}

// Abbreviations whose dot does not end a sentence.
bool isAbbreviation(std::string_view word) {
    static constexpr std::array<std::string_view, 13> known{"etc",  "vs",     "Mr", "Mrs", "Ms", "Dr", "St",
                                                            "Prof", "approx", "Sr", "Jr",  "Nr", "esp"};
    return isLatinAbbreviation(word) || std::find(known.begin(), known.end(), word) != known.end();
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::vector<Word> run() {
        std::size_t position = 0;
        while (position < text_.size()) {
            std::size_t chunkBegin = position;
            if (std::size_t skipped = spacedLatinAbbreviationAt(text_, chunkBegin)) {
                position += skipped;
                continue;
            }
            std::size_t chunkEnd = chunkBegin;
            while (chunkEnd < text_.size()) {
                std::size_t after = chunkEnd;
                if (isSpace(next(text_, after)))
                    break;
                chunkEnd = after;
            }
            if (chunkEnd > chunkBegin)
                scanChunk(chunkBegin, chunkEnd);
            position = chunkEnd;
            if (position < text_.size())
                next(text_, position);
        }
        return std::move(words_);
    }

private:
    void scanChunk(std::size_t begin, std::size_t end) {
        std::string_view chunk = text_.substr(begin, end - begin);
        if (looksLikeCode(chunk)) {
            sentenceStart_ = false;
            return;
        }
        std::size_t position = begin;
        bool endedHere = false;
        bool symbolsOnly = hasNoLetter(begin, end);
        while (position < end) {
            std::size_t start = position;
            char32_t c = next(text_, position);
            // '"Help!" she cried', "(if you got it right!) modify": a sentence quoted or in brackets
            // ends inside the one around it, which goes on in lower case.
            if (endedHere && (isClosingQuote(c) || c == U')') && !words_.empty())
                sentenceStart_ = false;
            endedHere = false;
            if (isLetter(c)) {
                std::size_t wordEnd = extendWord(position, end);
                lastWord_ = text_.substr(start, wordEnd - start);
                bool abbreviated = wordEnd < end && text_[wordEnd] == '.' && isLatinAbbreviation(lastWord_);
                // "Ho! to the bottle", "Hey dol! merry dol!": after an exclamation, a word in
                // lower case goes on with the sentence, as verse and chat write it.
                if (exclaimed_ && u_islower(static_cast<UChar32>(c)))
                    sentenceStart_ = false;
                if (!abbreviated && !isBracketedPrefix(start, wordEnd, end))
                    words_.push_back(Word{start, wordEnd, sentenceStart_});
                sentenceStart_ = false;
                position = wordEnd;
            } else if (isSentenceEnd(c) && !isAbbreviation(lastWord_) && !symbolsOnly) {
                sentenceStart_ = true;
                exclaimed_ = c == U'!';
                endedHere = true;
            }
        }
    }

    // "(im)personally", "(un)sets": a prefix the writer leaves to the reader, no word alone.
    bool isBracketedPrefix(std::size_t begin, std::size_t wordEnd, std::size_t end) const {
        std::size_t afterBracket = wordEnd + 1;
        return begin > 0 && text_[begin - 1] == '(' && afterBracket < end && text_[wordEnd] == ')' &&
               isLetter(next(text_, afterBracket));
    }

    // A mark in a chunk without letters is a symbol, not the end of a sentence: "related to ! in",
    // "an exclamation point (!) are".
    bool hasNoLetter(std::size_t begin, std::size_t end) const {
        for (std::size_t position = begin; position < end;)
            if (isLetter(next(text_, position)))
                return false;
        return true;
    }

    // Letters, and joiners with a letter after them.
    std::size_t extendWord(std::size_t position, std::size_t end) const {
        std::size_t wordEnd = position;
        while (wordEnd < end) {
            std::size_t after = wordEnd;
            char32_t c = next(text_, after);
            if (isLetter(c)) {
                wordEnd = after;
                continue;
            }
            if (!isJoiner(c) || after >= end)
                break;
            std::size_t afterLetter = after;
            if (!isLetter(next(text_, afterLetter)))
                break;
            wordEnd = afterLetter;
        }
        return wordEnd;
    }

    std::string_view text_;
    std::vector<Word> words_;
    std::string_view lastWord_;
    bool sentenceStart_ = true;
    bool exclaimed_ = false;
};

} // namespace

std::vector<Word> scanWords(std::string_view text) {
    return Scanner(text).run();
}

} // namespace clarivo::service
