#pragma once

#include "service/Explanations.h"
#include "service/RuleTables.h"

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// English mistakes that every word of which is spelled right, decided by the words around them:
// "a" or "an", confusable words, the verb after its subject, "of" written for "have"; and apostrophes
// left out.
namespace clarivo::service::grammar {

struct Token {
    std::string text;        // as it stands after the spelling fixes
    std::string_view before; // what separates it from the previous word
    bool startsSentence = false;
};

struct Change {
    std::size_t index;
    std::string replacement;
    FixReason reason;
};

// A test of one word: whether it is spelled right, or whether a lower-case word belongs to a
// class of words by the senses WordNet counts for it.
using IsWord = std::function<bool(std::string_view)>;

// What the rules know of a word beyond its neighbours.
struct WordClasses {
    IsWord isWord;
    IsWord isOnlyNoun;          // only ever a noun ("attention", "wife")
    IsWord isNounNotModifier;   // a noun and never an adjective or an adverb ("case")
    IsWord isOnlyModifier;      // only ever an adjective or an adverb ("asleep", "seriously")
    IsWord isMostlyModifier;    // more often an adjective or an adverb than not ("good", "best")
    IsWord isModifier;          // an adjective or an adverb at least at times ("fast", "long")
    IsWord isSaidByFirstLetter; // its first letter is said by its name ("lvalue", "xtree")
    IsWord opensLikeFewWords;   // few common words open with its first letters ("nvidia", "xbox")
    IsWord isVerb;              // a verb at least at times ("sing", "pass")
};

// The rules and the word lists they read from the rule tables.
class GrammarRules {
public:
    struct Sets {
        WordSet beVerb, thereNext, theyAreNext, youAreNext, thanPrevious, thanTwoPrevious, thenPrevious,
            tooPrevious, tooNext, losePrevious, loosePrevious, affectPrevious, effectPrevious, itIsNext,
            whoIsNext, prepositions, auxiliaries, stayVerbs, articles, adjectiveEndings, notComparative,
            possessives, objectPronouns, coordinators, haveVerb, effectNext, modifierClosers, irregularPast,
            pastIsBase, modal, notAVerb, notASubjectAfter, itSubjectAfter, haveModals, pastParticiples,
            subjectPronouns, infinitiveNouns, takesTo, relativePronouns, mandative;
    };

    // Throws RuleTableError when a table lacks a set the rules need.
    explicit GrammarRules(const RuleTables& tables);

    std::vector<Change> check(const std::vector<Token>& tokens, const WordClasses& classes) const;

    // The contraction a word without its apostrophe stands for ("dont" gives "don't", "Im"
    // "I'm"), for words that are no English word without it.
    std::optional<std::string> contraction(std::string_view word) const;

    // Whether "an" rather than "a" goes before `word`, by its first sound ("an hour", "a
    // university", "an FBI agent"); none for a word that starts with neither a letter nor a
    // known sound.
    std::optional<bool> takesAn(std::string_view word) const;
    // Whether "an" goes before a word whose first letter is said by its name ("an lvalue").
    bool letterTakesAn(char letter) const;

    // The past form of an English verb written as if it were regular ("buyed" gives
    // "bought"), for a lower-case word.
    std::optional<std::string> irregularPast(std::string_view word) const;
    // The participle of a lower-case simple past that differs from it ("went" gives "gone").
    std::optional<std::string> participleOf(std::string_view past) const;

    // Whether a word written twice in a row is a mistake in `language` ("the the"), for a
    // lower-case word. Vietnamese doubles words on purpose ("từ từ"); a few words elsewhere too.
    bool repetitionIsMistake(std::string_view language, std::string_view word) const;

    const Sets& sets() const { return sets_; }

private:
    using Pairs = std::map<std::string, std::string, std::less<>>;
    static void readPairs(const RuleTables& tables, std::string_view file, Pairs& pairs);
    static std::optional<std::string> pairOf(const Pairs& pairs, std::string_view word);

    Sets sets_;
    std::vector<std::string> consonantSounds_;
    std::vector<std::string> vowelSoundUn_;
    std::vector<std::string> silentH_;
    WordSet vowelSoundLetters_;
    Pairs contractions_;
    Pairs irregularPasts_;
    Pairs participles_;
    std::vector<std::string> repetitions_; // "language word", sorted
};

} // namespace clarivo::service::grammar
