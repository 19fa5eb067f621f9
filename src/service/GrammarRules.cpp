#include "service/GrammarRules.h"

#include "service/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <utility>

namespace clarivo::service::grammar {
namespace {

using Pair = std::pair<std::string_view, std::string_view>;

// Sorted by the form without its apostrophe; none of them is a word of its own.
constexpr std::array contractions = std::to_array<Pair>({
    {"aint", "ain't"},         {"arent", "aren't"},
    {"couldnt", "couldn't"},   {"couldve", "could've"},
    {"didnt", "didn't"},       {"doesnt", "doesn't"},
    {"dont", "don't"},         {"hadnt", "hadn't"},
    {"hasnt", "hasn't"},       {"havent", "haven't"},
    {"hed", "he'd"},           {"heres", "here's"},
    {"hes", "he's"},           {"im", "I'm"},
    {"isnt", "isn't"},         {"itll", "it'll"},
    {"ive", "I've"},           {"mightnt", "mightn't"},
    {"mustnt", "mustn't"},     {"neednt", "needn't"},
    {"shes", "she's"},         {"shouldnt", "shouldn't"},
    {"shouldve", "should've"}, {"thatll", "that'll"},
    {"thats", "that's"},       {"theres", "there's"},
    {"theyd", "they'd"},       {"theyll", "they'll"},
    {"theyre", "they're"},     {"theyve", "they've"},
    {"wasnt", "wasn't"},       {"werent", "weren't"},
    {"weve", "we've"},         {"whats", "what's"},
    {"wheres", "where's"},     {"whos", "who's"},
    {"wouldnt", "wouldn't"},   {"wouldve", "would've"},
    {"youd", "you'd"},         {"youll", "you'll"},
    {"youre", "you're"},       {"youve", "you've"},
});

// The beginnings of words whose first vowel letter sounds like "you" or "w" ("a university",
// "a one-off"), and those whose "h" is silent ("an hour").
constexpr std::array<std::string_view, 14> consonantSounds{"eu",  "ewe", "one", "once", "uni", "use", "usu",
                                                           "ura", "uri", "uti", "ubiq", "uku", "ufo", "unan"};
// "un-" before a word starting with "i": "an unimportant detail".
constexpr std::array<std::string_view, 4> negatedUni{"unin", "unim", "unid", "unil"};
constexpr std::array<std::string_view, 5> silentH{"hour", "honest", "honor", "honour", "heir"};
// Past forms that look like a present without its -s ("she spoke", not "she spokes").
constexpr std::array<std::string_view, 96> irregularPasts{
    "ate",     "became",  "began",  "bent",   "bit",   "bled",       "blew",   "bore",   "bought", "broke",
    "brought", "built",   "came",   "caught", "chose", "clung",      "did",    "drank",  "drew",   "drove",
    "dug",     "fed",     "fell",   "felt",   "fled",  "flew",       "flung",  "forgot", "fought", "found",
    "froze",   "gave",    "got",    "grew",   "had",   "heard",      "held",   "hid",    "hung",   "kept",
    "knew",    "laid",    "lay",    "led",    "left",  "lent",       "lost",   "made",   "meant",  "met",
    "paid",    "rang",    "rode",   "rose",   "ran",   "said",       "sang",   "sat",    "saw",    "sent",
    "shone",   "shook",   "shot",   "slept",  "slid",  "sold",       "sought", "spent",  "spoke",  "spun",
    "stood",   "stole",   "struck", "stuck",  "stung", "swam",       "swept",  "swore",  "swung",  "taught",
    "threw",   "thought", "told",   "took",   "tore",  "understood", "was",    "went",   "wept",   "were",
    "woke",    "won",     "wore",   "wound",  "wrote", "overcame"};
// Letters whose name starts with a vowel sound, for words said letter by letter ("an MRI").
constexpr std::string_view vowelSoundLetters = "AEFHILMNORSX";

bool isAny(std::string_view word, std::initializer_list<std::string_view> set) {
    return std::find(set.begin(), set.end(), word) != set.end();
}

bool startsWithAny(std::string_view word, const auto& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return word.starts_with(prefix); });
}

bool isAllCapitals(std::string_view word) {
    return word.size() >= 2 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

class Rules {
public:
    Rules(const std::vector<Token>& tokens, const IsWord& isWord) : tokens_(tokens), isWord_(isWord) {
        for (const Token& token : tokens)
            lowered_.push_back(textcase::lower(token.text));
    }

    std::vector<Change> run() {
        for (std::size_t index = 0; index < tokens_.size(); ++index) {
            article(index);
            confusable(index);
            agreement(index);
        }
        return std::move(changes_);
    }

private:
    std::string_view word(std::size_t index) const {
        return index < lowered_.size() ? std::string_view(lowered_[index]) : std::string_view();
    }
    std::string_view previous(std::size_t index) const { return index > 0 ? word(index - 1) : ""; }
    // Whether only spaces stand between the word and the next one.
    bool joinedToNext(std::size_t index) const {
        if (index + 1 >= tokens_.size())
            return false;
        std::string_view gap = tokens_[index + 1].before;
        return !gap.empty() && gap.find_first_not_of(' ') == std::string_view::npos;
    }
    bool joinedToPrevious(std::size_t index) const { return index > 0 && joinedToNext(index - 1); }

    // "taller", "happier", "bigger": an "-er" word whose stem is a word.
    bool isComparative(std::string_view word) const {
        if (word.size() < 5 || !word.ends_with("er") ||
            isAny(word, {"after",  "ever",    "never",   "however", "whenever", "wherever", "together",
                         "either", "neither", "whether", "over",    "under",    "other",    "later",
                         "rather", "power",   "tower",   "order",   "number",   "offer",    "answer"}))
            return false;
        std::string stem(word.substr(0, word.size() - 2));
        if (stem.ends_with("i"))
            stem.back() = 'y';
        bool doubled = stem.size() > 2 && stem[stem.size() - 1] == stem[stem.size() - 2];
        return isWord_(stem) || (doubled && isWord_(stem.substr(0, stem.size() - 1)));
    }

    void change(std::size_t index, std::string_view replacement, FixReason reason) {
        changes_.push_back(Change{index, textcase::inCaseOf(replacement, tokens_[index].text), reason});
    }

    void article(std::size_t index) {
        std::string_view text = tokens_[index].text;
        bool lowerOrStart = textcase::startsLower(text) || tokens_[index].startsSentence;
        if ((word(index) != "a" && word(index) != "an") || !lowerOrStart || !joinedToNext(index))
            return;
        std::optional<bool> an = takesAn(tokens_[index + 1].text);
        if (an && *an != (word(index) == "an"))
            change(index, *an ? "an" : "a", FixReason::article);
    }

    void confusable(std::size_t index) {
        std::string_view current = word(index);
        std::string_view before = previous(index);
        std::string_view after = joinedToNext(index) ? word(index + 1) : "";
        auto to = [&](std::string_view replacement) { change(index, replacement, FixReason::confusable); };
        bool beVerbBefore =
            isAny(before, {"is", "are", "was", "were", "isn't", "aren't", "wasn't", "weren't"}) &&
            joinedToPrevious(index);
        if ((current == "their" || current == "they're") &&
            (isAny(after, {"is", "are", "was", "were", "isn't", "aren't", "wasn't", "weren't"}) ||
             (beVerbBefore && isAny(after, {"a", "an", "no", "any", "some", "many", "much", "nothing",
                                            "something", "anything", "enough", "plenty"})))) {
            to("there");
        } else if ((current == "there" || current == "they're") && after == "own") {
            to("their");
        } else if ((current == "their" || current == "there") &&
                   isAny(after,
                         {"going", "coming", "doing", "trying", "getting", "making", "taking", "looking",
                          "leaving", "working", "playing", "talking", "saying", "waiting", "running"})) {
            to("they're");
        } else if (current == "your" &&
                   isAny(after, {"a", "an", "the", "welcome", "not", "going", "kidding", "always", "never",
                                 "doing", "coming", "getting", "making", "trying", "looking"})) {
            to("you're");
        } else if (current == "you're" && after == "own") {
            to("your");
        } else if (current == "then" && joinedToPrevious(index) &&
                   (isComparative(before) ||
                    isAny(before, {"more",   "less",    "rather", "better",  "worse",   "fewer",  "greater",
                                   "larger", "smaller", "bigger", "higher",  "lower",   "older",  "younger",
                                   "faster", "slower",  "longer", "shorter", "easier",  "harder", "stronger",
                                   "weaker", "richer",  "poorer", "cheaper", "happier", "other"}) ||
                    (index >= 2 && isAny(word(index - 2), {"more", "less", "fewer"}) &&
                     joinedToPrevious(index - 1)))) {
            to("than");
        } else if (current == "than" && (isAny(before, {"and", "since", "until", "till", "back", "just"}) ||
                                         tokens_[index].startsSentence)) {
            to("then");
        } else if (current == "to" && joinedToNext(index) &&
                   isAny(before, {"is", "are", "was", "were", "be", "been", "it's", "far", "much", "way"}) &&
                   isAny(after, {"much",  "many",      "late",  "early",     "soon",  "often", "big",
                                 "small", "long",      "hot",   "cold",      "busy",  "tired", "young",
                                 "old",   "expensive", "cheap", "difficult", "hard",  "easy",  "fast",
                                 "slow",  "little",    "heavy", "loud",      "close", "bad"})) {
            to("too");
        } else if (current == "loose" && isAny(before, {"to", "will", "would", "could", "might", "may", "can",
                                                        "not", "never", "cannot", "don't", "didn't", "won't",
                                                        "doesn't", "must", "should", "shall"})) {
            to("lose");
        } else if (current == "lose" &&
                   isAny(before, {"too", "so", "very", "is", "are", "was", "were", "come", "came", "cut",
                                  "break", "broke", "set", "hang", "let"})) {
            to("loose");
        } else if (current == "effect" &&
                   isAny(before, {"will", "would", "could", "can", "may", "might", "not", "does", "did", "do",
                                  "must", "should", "negatively", "positively", "directly", "greatly",
                                  "adversely", "seriously"})) {
            to("affect");
        } else if (current == "affect" &&
                   isAny(before, {"the",      "an",      "no",          "any",     "side",       "this",
                                  "its",      "their",   "his",         "our",     "great",      "positive",
                                  "negative", "little",  "adverse",     "desired", "greenhouse", "domino",
                                  "ripple",   "lasting", "significant", "same"})) {
            to("effect");
        } else if (current == "its" &&
                   isAny(after,
                         {"a",     "an",   "the",       "not",      "been",   "going",   "very", "so",
                          "too",   "time", "getting",   "raining",  "just",   "also",    "only", "always",
                          "never", "true", "important", "possible", "likely", "because", "no"})) {
            to("it's");
        } else if (current == "it's" && after == "own") {
            to("its");
        } else if (current == "whose" &&
                   isAny(after, {"a", "an", "the", "going", "been", "not", "coming", "that", "this"})) {
            to("who's");
        }
    }

    // "he", "she" or "it" as the subject of a verb in the present.
    bool isThirdPersonSubject(std::size_t index) const {
        std::string_view current = word(index);
        if (current != "he" && current != "she" && current != "it")
            return false;
        std::string_view before = previous(index);
        if (isAny(before,
                  {"do",    "does",     "did",      "doesn't",   "didn't", "don't", "will",    "would",
                   "can",   "could",    "should",   "shall",     "must",   "may",   "might",   "won't",
                   "can't", "couldn't", "wouldn't", "shouldn't", "let",    "make",  "makes",   "made",
                   "help",  "helps",    "helped",   "saw",       "see",    "watch", "watched", "heard",
                   "hear",  "have",     "has",      "had",       "is",     "was",   "lest"}))
            return false;
        if (current != "it")
            return true;
        // "it" is also an object: "let it go".
        return tokens_[index].startsSentence || !joinedToPrevious(index) ||
               isAny(before, {"and", "but", "so", "because", "if", "when", "that", "while", "as", "or",
                              "since", "although", "though", "until", "unless", "where", "once"});
    }

    std::optional<std::string> thirdPersonOf(std::string_view verb) const {
        static constexpr std::array<std::string_view, 60> notVerbs{
            "also",   "always",  "never",  "often",   "soon",      "then",    "now",    "once",    "alone",
            "too",    "just",    "really", "ever",    "again",     "later",   "almost", "already", "yet",
            "either", "neither", "both",   "all",     "himself",   "herself", "itself", "who",     "that",
            "which",  "and",     "or",     "but",     "so",        "as",      "not",    "no",      "in",
            "on",     "up",      "at",     "of",      "for",       "to",      "by",     "with",    "out",
            "off",    "over",    "down",   "still",   "first",     "well",    "only",   "even",    "here",
            "there",  "said",    "felt",   "thought", "sometimes", "usually"};
        // Verbs whose past is their base: "she read it" is right.
        static constexpr std::array<std::string_view, 25> pastIsBase{
            "bet",   "bid",    "burst",  "cast",  "cost", "cut",  "fit",      "hit",  "hurt",
            "let",   "put",    "quit",   "read",  "rid",  "set",  "shed",     "shut", "slit",
            "split", "spread", "thrust", "upset", "wed",  "beat", "broadcast"};
        if (verb.size() < 2 || verb.ends_with("s") || verb.ends_with("ed") || verb.ends_with("ly") ||
            verb.ends_with("ing") || verb.find('\'') != std::string_view::npos ||
            std::find(notVerbs.begin(), notVerbs.end(), verb) != notVerbs.end() ||
            std::find(pastIsBase.begin(), pastIsBase.end(), verb) != pastIsBase.end() ||
            std::find(irregularPasts.begin(), irregularPasts.end(), verb) != irregularPasts.end() ||
            isAny(verb,
                  {"can", "could", "will", "would", "shall", "should", "may", "might", "must", "ought"}))
            return std::nullopt;
        if (verb == "have")
            return "has";
        if (verb == "do")
            return "does";
        if (verb == "are")
            return "is";
        if (verb == "don't")
            return "doesn't";
        std::string form(verb);
        bool sibilant = verb.ends_with("x") || verb.ends_with("z") || verb.ends_with("ch") ||
                        verb.ends_with("sh") || verb.ends_with("o");
        bool consonantY = verb.ends_with("y") &&
                          std::string_view("aeiou").find(verb[verb.size() - 2]) == std::string_view::npos;
        if (sibilant)
            form += "es";
        else if (consonantY)
            form = form.substr(0, form.size() - 1) + "ies";
        else
            form += "s";
        if (!isWord_(verb) || !isWord_(form))
            return std::nullopt;
        return form;
    }

    void agreement(std::size_t index) {
        if (!isThirdPersonSubject(index) || !joinedToNext(index))
            return;
        std::string_view verb = word(index + 1);
        std::optional<std::string> form = verb == "don't"    ? std::optional<std::string>("doesn't")
                                          : verb == "aren't" ? std::optional<std::string>("isn't")
                                                             : thirdPersonOf(verb);
        if (form && textcase::startsLower(tokens_[index + 1].text))
            change(index + 1, *form, FixReason::agreement);
    }

    const std::vector<Token>& tokens_;
    const IsWord& isWord_;
    std::vector<std::string> lowered_;
    std::vector<Change> changes_;
};

} // namespace

std::vector<Change> check(const std::vector<Token>& tokens, const IsWord& isWord) {
    return Rules(tokens, isWord).run();
}

std::optional<std::string> contraction(std::string_view word) {
    static_assert(std::is_sorted(contractions.begin(), contractions.end()));
    std::string key = textcase::lower(word);
    auto found =
        std::lower_bound(contractions.begin(), contractions.end(), key,
                         [](const Pair& entry, std::string_view wanted) { return entry.first < wanted; });
    if (found == contractions.end() || found->first != key)
        return std::nullopt;
    std::string_view full = found->second;
    if (full.starts_with("I'"))
        return textcase::caseOf(word) == textcase::WordCase::upper ? textcase::upper(full)
                                                                   : std::string(full);
    return textcase::inCaseOf(full, word);
}

std::optional<bool> takesAn(std::string_view word) {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0])))
        return std::nullopt;
    if (isAllCapitals(word) && word.size() <= 5)
        return vowelSoundLetters.find(word[0]) != std::string_view::npos;
    std::string lower = textcase::lower(word);
    if (lower.size() < 2)
        return std::nullopt;
    if (startsWithAny(lower, silentH) || startsWithAny(lower, negatedUni))
        return true;
    if (startsWithAny(lower, consonantSounds))
        return false;
    return std::string_view("aeiou").find(lower[0]) != std::string_view::npos;
}

} // namespace clarivo::service::grammar
