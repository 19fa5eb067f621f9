#include "service/SoundKey.h"

#include <array>

namespace clarivo::service::soundkey {
namespace {

bool isOneOf(char c, std::string_view letters) {
    return c != '\0' && letters.find(c) != std::string_view::npos;
}

bool isVowel(char c) {
    return isOneOf(c, "aeiou");
}

bool isLetter(char c) {
    return c >= 'a' && c <= 'z';
}

// The letters of a word with what lies past either end read as '\0'.
class Letters {
public:
    explicit Letters(std::string word) : word_(std::move(word)) {}

    char at(std::size_t index) const { return index < word_.size() ? word_[index] : '\0'; }
    std::size_t size() const { return word_.size(); }
    bool endsAt(std::size_t index) const { return index + 1 == word_.size(); }
    bool hasAt(std::size_t index, std::string_view letters) const {
        return std::string_view(word_).substr(index).starts_with(letters);
    }

private:
    std::string word_;
};

Letters lettersOf(std::string_view word) {
    std::string letters;
    for (char c : word)
        if (isLetter(c))
            letters += c;
    return Letters(std::move(letters));
}

// "c" is "sh" in "-cia" and "ch", soft before "e", "i" and "y" (and silent after "s" there, as in
// "scene"), hard elsewhere and in "sch".
std::string_view soundOfC(const Letters& w, std::size_t i) {
    char next = w.at(i + 1);
    if (w.hasAt(i, "cia") || (next == 'h' && w.at(i - 1) != 's'))
        return "X";
    if (isOneOf(next, "eiy"))
        return w.at(i - 1) == 's' ? "" : "S";
    return "K";
}

// "d" is soft in "dge" ("edge") and said "t" in a closing "-ed" as often as not ("liked").
std::string_view soundOfD(const Letters& w, std::size_t i) {
    if (w.at(i + 1) == 'g' && isOneOf(w.at(i + 2), "eiy"))
        return "J";
    return w.endsAt(i) && w.at(i - 1) == 'e' ? "T" : "D";
}

// "g" is silent in "gh" before no vowel ("night"), in a closing "gn" or "gned" ("sign", "signed")
// and after the "d" that spells its sound ("edge"); soft before "e", "i" and "y", hard elsewhere.
std::string_view soundOfG(const Letters& w, std::size_t i) {
    char next = w.at(i + 1);
    if (w.at(i - 1) == 'd' && isOneOf(next, "eiy"))
        return "";
    if (next == 'h' && !isVowel(w.at(i + 2)))
        return "";
    if (next == 'n' && (w.endsAt(i + 1) || (w.hasAt(i + 1, "ned") && w.endsAt(i + 3))))
        return "";
    if (isOneOf(next, "eiy") && w.at(i - 1) != 'g')
        return "J";
    return "G";
}

// "h" is heard before a vowel unless it only spells another consonant ("ch", "sh", "ph", "th",
// "gh"); after a vowel it only lengthens it ("oh").
std::string_view soundOfH(const Letters& w, std::size_t i) {
    char before = w.at(i - 1);
    if (isOneOf(before, "cgpst") || (isVowel(before) && !isVowel(w.at(i + 1))))
        return "";
    return "H";
}

std::string_view soundOfS(const Letters& w, std::size_t i) {
    return w.at(i + 1) == 'h' || w.hasAt(i, "sio") || w.hasAt(i, "sia") ? "X" : "S";
}

// "t" is "sh" in "-tia" and "-tio", "th" before "h", and silent in "tch".
std::string_view soundOfT(const Letters& w, std::size_t i) {
    if (w.hasAt(i, "tia") || w.hasAt(i, "tio"))
        return "X";
    if (w.at(i + 1) == 'h')
        return "0";
    return w.hasAt(i, "tch") ? "" : "T";
}

std::string_view soundOf(const Letters& w, std::size_t i) {
    char letter = w.at(i);
    switch (letter) {
    case 'b':
        return w.endsAt(i) && w.at(i - 1) == 'm' ? "" : "B"; // "dumb"
    case 'c':
        return soundOfC(w, i);
    case 'd':
        return soundOfD(w, i);
    case 'g':
        return soundOfG(w, i);
    case 'h':
        return soundOfH(w, i);
    case 'k':
        return w.at(i - 1) == 'c' ? "" : "K";
    case 'p':
        return w.at(i + 1) == 'h' ? "F" : "P";
    case 'q':
        return "K";
    case 's':
        return soundOfS(w, i);
    case 't':
        return soundOfT(w, i);
    case 'v':
        return "F";
    case 'w':
        // Heard before a vowel, and at the start, but not after one: "way" but "saw".
        return i == 0 || isVowel(w.at(i + 1)) ? "W" : "";
    case 'y':
        return isVowel(w.at(i + 1)) ? "Y" : ""; // "yes" but "day"
    case 'x':
        return "KS";
    case 'z':
        return "S";
    case 'f':
        return "F";
    case 'j':
        return "J";
    case 'l':
        return "L";
    case 'm':
        return "M";
    case 'n':
        return "N";
    case 'r':
        return "R";
    default:
        return ""; // a vowel within the word
    }
}

// Openings said otherwise than spelled: the first letter of "aeon", "gnome", "knee", "pneumatic" and
// "write" is silent, "wh" is "w", an opening "x" is "s" and an opening vowel is kept.
std::size_t openingOf(const Letters& w, std::string& key) {
    constexpr std::array<std::string_view, 5> silentFirst{"ae", "gn", "kn", "pn", "wr"};
    for (std::string_view opening : silentFirst)
        if (w.hasAt(0, opening))
            return 1;
    if (w.hasAt(0, "wh")) {
        key = "W";
        return 2;
    }
    if (w.at(0) == 'x') {
        key = "S";
        return 1;
    }
    if (isVowel(w.at(0))) {
        key = "A";
        return 1;
    }
    return 0;
}

} // namespace

std::string of(std::string_view word) {
    Letters w = lettersOf(word);
    std::string key;
    for (std::size_t i = openingOf(w, key); i < w.size(); ++i) {
        // A doubled letter is one sound, but for the "cc" of "accent".
        if (w.at(i) == w.at(i - 1) && w.at(i) != 'c')
            continue;
        key += soundOf(w, i);
    }
    return key;
}

std::string consonantLetters(std::string_view word) {
    std::string consonants;
    for (char c : word)
        if (isLetter(c) && !isOneOf(c, "aeiouy") && (consonants.empty() || consonants.back() != c))
            consonants += c;
    return consonants;
}

bool isSpelledByEar(std::string_view typed, std::string_view meant) {
    return consonantLetters(typed) != consonantLetters(meant) && of(typed) == of(meant);
}

} // namespace clarivo::service::soundkey
