#pragma once

#include "service/RuleTables.h"
#include "service/WordTable.h"
#include "service/WordTrie.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// How common each English word is and in which variants it is spelled, from the word lists of
// Debian's scowl package: its level 10 holds the most common words, 70 the rarest offered as a
// correction; words of level 80 are known (a writer may mean them) but never offered. Loaded once, by the
// background loader or on first use; then safe from several threads.
class EnglishLexicon {
public:
    enum Variant : std::uint8_t {
        common = 1, // spelled so in every variant
        american = 2,
        british = 4,
        canadian = 8,
        australian = 16,
        alternative = 32, // an accepted, less usual spelling
    };
    struct Entry {
        std::uint8_t level = 0;
        std::uint8_t variants = 0;
    };
    static constexpr std::uint8_t rarestLevel = 70;
    static constexpr std::uint8_t rareLevel = 80;
    static const std::filesystem::path systemDirectory;
    // WordNet's count of how often each sense was tagged in its corpora (Debian's wordnet-base).
    static const std::filesystem::path systemSenseCounts;

    // `commonWords` count as the most used of all.
    explicit EnglishLexicon(std::filesystem::path directory,
                            std::filesystem::path senseCounts = systemSenseCounts, WordSet commonWords = {});

    // The word exactly as written ("English", "don't").
    std::optional<Entry> find(std::string_view word);
    // `american` or `british` for a word spelled so in that variant alone ("color", "honour"),
    // none for a word every variant spells the same.
    std::optional<Variant> regionalVariant(std::string_view lowerWord);
    // The level of the word in any capitalisation, or none; rareLevel for a rare word.
    std::optional<std::uint8_t> levelOf(std::string_view lowerWord);
    // How often the lower-case word, or the word it is a form of ("changed" of "change"), was
    // seen in WordNet's tagged corpora; 0 for a word they do not count.
    std::uint32_t usage(std::string_view lowerWord);
    // Whether every sense WordNet counts for the lower-case word, or the word it is a plural of,
    // is a noun's; false for a word it does not count.
    bool isOnlyNoun(std::string_view lowerWord);
    // Whether WordNet counts a noun's sense for the lower-case word, or the word it is a plural of,
    // and no adjective's or adverb's ("case", "pilot"; not "home", "mine").
    bool isNounNotModifier(std::string_view lowerWord);
    // Whether every sense WordNet counts for the lower-case word is an adjective's or an adverb's
    // ("asleep", "seriously"); false for a word it does not count.
    bool isOnlyModifier(std::string_view lowerWord);
    // Whether WordNet's corpora tagged the lower-case word more often as an adjective or an adverb
    // than as a noun or a verb ("good", "best").
    bool isMostlyModifier(std::string_view lowerWord);
    // Whether WordNet gives the lower-case word an adjective's or an adverb's sense ("fast", "long").
    bool isModifier(std::string_view lowerWord);
    // Whether WordNet gives the lower-case word a verb's sense ("partition", "speak").
    bool isVerb(std::string_view lowerWord);
    // The capitalised word that every writer capitalises ("English", "February", "Monday") spelled as
    // the lower-case word, when no list spells that in lower case as commonly ("english" is a spin
    // of the billiard ball; "march" and "polish" are words of their own).
    std::optional<std::string> capitalisedForm(std::string_view lowerWord);
    struct CapitalisedWord {
        std::string word;
        std::string lower;
    };
    // Every such capitalised word.
    const std::vector<CapitalisedWord>& capitalisedWords();
    // Whether WordNet knows the phrase of lower-case words without accents, joined by spaces, and
    // one of its words no list writes in lower case ("bona fide", "in vitro", "deja vu"), or its
    // plural ("hors d'oeuvres").
    bool isBorrowedPhrase(std::string_view phrase);
    // Whether the lower-case word is one of the rare words.
    bool isRare(std::string_view lowerWord);
    // How many common words (up to level 50) begin with the first two letters of the lower-case word:
    // none for "gc", "xt" or "lv", which begin names of programs ("gcloud", "xtree", "lvalue").
    std::size_t commonWordsStartingLike(std::string_view lowerWord);
    // The words the lists spell in lower case (no names), up to rarestLevel, at most `maxEdits` edits (a
    // letter added, dropped or changed, or two neighbours swapped) away from the lower-case `word`, in lower
    // case.
    std::vector<std::string> near(std::string_view word, int maxEdits);
    void load();

private:
    // WordNet's parts of speech, as bits 1 << its synset type.
    static constexpr std::uint8_t noun = 1u << 1;
    static constexpr std::uint8_t verb = 1u << 2;
    static constexpr std::uint8_t modifiers = 1u << 3 | 1u << 4 | 1u << 5; // adjective, adverb, satellite
    static constexpr std::uint8_t mostlyModifier = 1u << 7; // tagged so more often than otherwise
    // A word as the lists write it, the lower case of one, or a rare word.
    struct Spelling {
        Entry entry;                 // level 0 when no list writes the word so
        std::uint8_t lowerLevel = 0; // the lowest level of the words it is the lower case of; 0 for none
        bool rare = false;           // a rare word unless lowerLevel is set
    };
    // What WordNet tells of a lower-case word.
    struct Senses {
        std::uint32_t usage = 0;
        // A bit for each part of speech of its senses, 1 << WordNet's synset type; 0 for none known.
        std::uint8_t partsOfSpeech = 0;
        // Every part of speech the index gives it, tagged in the corpora or not.
        std::uint8_t indexedParts = 0;
    };
    // The sense counts and the index of a word, while they are read.
    struct SenseTally {
        std::uint32_t usage = 0;
        std::uint8_t countedParts = 0;
        std::uint8_t indexedParts = 0;
        // The times the word was tagged as a modifier less the times as a noun or a verb.
        std::int64_t modifierLead = 0;
    };

    // Whether the parts of speech counted for the word, or the word it is a plural of, include
    // every one of `required` and none but `allowed`.
    bool hasPartsOfSpeech(std::string_view lowerWord, std::uint8_t required, std::uint8_t allowed);
    void loadListedWords(WordTable<Spelling>::Builder& spellings,
                         std::vector<CapitalisedWord>& capitalised) const;
    WordTable<Spelling>::Builder readRareWords() const;
    void loadSenseCounts(WordTable<SenseTally>::Builder& senses) const;
    // What WordNet's index gives beside the sense counts.
    struct IndexedWords {
        WordTable<SenseTally>::Builder partsOfSpeech;
        std::vector<std::string> phrases;
    };
    IndexedWords readIndex() const;
    bool hasUnlistedWord(std::string_view phrase);
    std::uint32_t countOf(std::string_view lowerWord) const;
    std::uint8_t partsOfSpeechOf(std::string_view lowerWord) const;

    std::filesystem::path directory_;
    std::filesystem::path senseCounts_;
    WordSet commonWords_;
    std::once_flag loaded_;
    WordTable<Spelling> spellings_;
    WordTable<Senses> senses_;
    WordTrie trie_;
    // Of each pair of letters "a" to "z", how many common words begin with it.
    std::array<std::uint32_t, 26 * 26> commonStarts_{};
    WordSet borrowedPhrases_;
    // Sorted by the capitalised word.
    std::vector<CapitalisedWord> capitalised_;
};

} // namespace clarivo::service
