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
    std::string_view text() const { return word_; }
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

struct Opening {
    std::string_view sound;
    std::size_t letters;
};

// Openings said otherwise than spelled: the first letter of "aeon", "gnome", "knee", "pneumatic" and
// "write" is silent, "wh" is "w", an opening "x" is "s" and an opening vowel is kept.
Opening openingOf(const Letters& w) {
    constexpr std::array<std::string_view, 5> silentFirst{"ae", "gn", "kn", "pn", "wr"};
    for (std::string_view opening : silentFirst)
        if (w.hasAt(0, opening))
            return {"", 1};
    if (w.hasAt(0, "wh"))
        return {"W", 2};
    if (w.at(0) == 'x')
        return {"S", 1};
    if (isVowel(w.at(0)))
        return {"A", 1};
    return {"", 0};
}

// Where a run of vowel letters ("ea" of "sean") begins and ends within a word's letters. A "y"
// after a letter is one of them ("copy", "they"); an opening one is a consonant ("yes").
struct VowelRun {
    std::size_t begin;
    std::size_t end;
};

bool isVowelIn(const Letters& w, std::size_t index) {
    return isVowel(w.at(index)) || (w.at(index) == 'y' && index > 0);
}

// The vowel sound a run spells: a long one for a pair that spells it ("ee", "oa") or for a vowel
// before one consonant and a closing "e" ("note"), the one of "her" for "e", "i" or "u" before
// "r" ("hurt"), the "ee" of a closing "y" or "ey" after another vowel ("copy", "money"), a short
// one elsewhere, a lone "y" said as "i". A closing "e" after another vowel is silent. Runs of other letters
// are kept as spelled: their sound depends on the word.
std::string vowelSound(const Letters& w, VowelRun run) {
    struct Team {
        std::string_view letters;
        char sound;
    };
    constexpr std::array<Team, 8> teams{{{"ee", 'E'},
                                         {"ea", 'E'},
                                         {"ai", 'A'},
                                         {"ay", 'A'},
                                         {"oa", 'O'},
                                         {"oe", 'O'},
                                         {"oo", 'U'},
                                         {"ue", 'U'}}};
    std::string_view letters = w.text().substr(run.begin, run.end - run.begin);
    bool closing = run.end == w.size();
    bool afterVowel = w.text().substr(0, run.begin).find_first_of("aeiou") != std::string_view::npos;
    if (closing && afterVowel && (letters == "e" || letters == "y" || letters == "ey"))
        return letters == "e" ? "" : "E";
    for (const Team& team : teams)
        if (letters == team.letters)
            return std::string(1, team.sound);
    if (letters == "y")
        letters = "i"; // "gym", "type"
    char next = w.at(run.end);
    if (letters.size() == 1 && next == 'r' && isOneOf(letters[0], "eiu"))
        return "R";
    bool silentEAfterNext =
        next != '\0' && !isVowel(next) && w.at(run.end + 1) == 'e' && w.endsAt(run.end + 1);
    if (letters.size() == 1 && silentEAfterNext)
        return std::string(1, static_cast<char>(letters[0] - 'a' + 'A'));
    return std::string(letters);
}

// The vowel sounds of a word in order, each ended by ".".
std::string vowelSounds(std::string_view word) {
    Letters w = lettersOf(word);
    std::string sounds;
    for (std::size_t begin = 0; begin < w.size(); ++begin) {
        if (!isVowelIn(w, begin))
            continue;
        std::size_t end = begin + 1;
        while (isVowelIn(w, end))
            ++end;
        std::string sound = vowelSound(w, {begin, end});
        if (!sound.empty())
            sounds += sound + '.';
        begin = end - 1;
    }
    return sounds;
}

// The letters of a word that are vowels, or those that are consonants, a doubled one once.
std::string lettersOfKind(std::string_view word, bool vowels) {
    std::string kept;
    for (char c : word)
        if (isLetter(c) && isOneOf(c, "aeiouy") == vowels && (kept.empty() || kept.back() != c))
            kept += c;
    return kept;
}

} // namespace

std::string of(std::string_view word) {
    Letters w = lettersOf(word);
    Opening opening = openingOf(w);
    std::string key(opening.sound);
    for (std::size_t i = opening.letters; i < w.size(); ++i) {
        // A doubled letter is one sound, but for the "cc" of "accent".
        if (w.at(i) == w.at(i - 1) && w.at(i) != 'c')
            continue;
        key += soundOf(w, i);
    }
    return key;
}

std::string consonantLetters(std::string_view word) {
    return lettersOfKind(word, false);
}

bool isSpelledByEar(std::string_view typed, std::string_view meant) {
    if (of(typed) != of(meant))
        return false;
    if (consonantLetters(typed) != consonantLetters(meant))
        return true;
    return lettersOfKind(typed, true) != lettersOfKind(meant, true) &&
           vowelSounds(typed) == vowelSounds(meant);
}

} // namespace clarivo::service::soundkey
