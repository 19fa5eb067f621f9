#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace clarivo::service {

// One word of a text, as byte offsets into it.
struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    // The first word of the text or of a sentence.
    bool startsSentence = false;

    std::string_view in(std::string_view text) const { return text.substr(begin, end - begin); }
    friend bool operator==(const Word&, const Word&) = default;
};

// Finds the words worth checking in well-formed UTF-8: runs of letters joined by inner
// apostrophes or hyphens. Chunks between spaces that look like addresses, code or numbers
// ("example.com", "a@b.org", "x_1", "2nd") hold no words to check.
std::vector<Word> scanWords(std::string_view text);

} // namespace clarivo::service
