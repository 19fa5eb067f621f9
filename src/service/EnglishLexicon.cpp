#include "service/EnglishLexicon.h"

#include "service/Log.h"
#include "service/TextCase.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <future>
#include <unordered_set>

namespace clarivo::service {
namespace {

struct ListFamily {
    std::string_view prefix;
    std::uint8_t variant;
};

// scowl names its lists FAMILY-CATEGORY.LEVEL.
constexpr std::array<ListFamily, 11> families{{
    {"english", EnglishLexicon::common},
    {"american", EnglishLexicon::american},
    {"british", EnglishLexicon::british},
    {"british_z", EnglishLexicon::british},
    {"canadian", EnglishLexicon::canadian},
    {"australian", EnglishLexicon::australian},
    {"variant_1", EnglishLexicon::alternative},
    // Less usual spellings, among them plurals as common as "dialogs".
    {"variant_2", EnglishLexicon::alternative},
    {"british_variant_1", EnglishLexicon::british | EnglishLexicon::alternative},
    {"canadian_variant_1", EnglishLexicon::canadian | EnglishLexicon::alternative},
    {"australian_variant_1", EnglishLexicon::australian | EnglishLexicon::alternative},
}};
constexpr std::array<std::string_view, 5> categories{"words", "upper", "contractions", "proper-names",
                                                     "abbreviations"};
constexpr std::array<std::uint8_t, 8> levels{10, 20, 35, 40, 50, 55, 60, 70};

// The "upper" lists to this level hold the words every writer capitalises: months, days, peoples and
// their languages.
constexpr std::uint8_t commonCapitalisedLevel = 40;
// A lower-case spelling listed at this level or rarer is no reason to write such a word in lower case.
constexpr std::uint8_t rareLowerCaseLevel = 60;

// Words up to this level count as common where a word's first letters are weighed.
constexpr std::uint8_t commonStartLevel = 50;

// The place of a word's first two letters among the pairs of "a" to "z", if both are such letters.
std::optional<std::size_t> startIndex(std::string_view word) {
    auto isPlainLetter = [](char c) { return c >= 'a' && c <= 'z'; };
    if (word.size() < 2 || !isPlainLetter(word[0]) || !isPlainLetter(word[1]))
        return std::nullopt;
    return static_cast<std::size_t>(word[0] - 'a') * 26 + static_cast<std::size_t>(word[1] - 'a');
}

// Levels of 0 stand for none.
void keepLowest(std::uint8_t& level, std::uint8_t candidate) {
    if (candidate != 0)
        level = level == 0 ? candidate : std::min(level, candidate);
}

} // namespace

const std::filesystem::path EnglishLexicon::systemDirectory = "/usr/share/dict/scowl";
const std::filesystem::path EnglishLexicon::systemSenseCounts = "/usr/share/wordnet/cntlist.rev";

EnglishLexicon::EnglishLexicon(std::filesystem::path directory, std::filesystem::path senseCounts,
                               WordSet commonWords)
    : directory_(std::move(directory)), senseCounts_(std::move(senseCounts)),
      commonWords_(std::move(commonWords)) {}

// Lines "lemma%sense-key-rest sense-number count"; compounds join their words with "_".
void EnglishLexicon::loadSenseCounts(WordTable<SenseTally>::Builder& senses) const {
    std::ifstream counts(senseCounts_);
    if (!counts)
        log::line("cannot read " + senseCounts_.string() +
                  "; English candidates are ranked without usage counts");
    std::string key;
    unsigned sense = 0;
    std::uint32_t count = 0;
    while (counts >> key >> sense >> count) {
        std::size_t end = key.find('%');
        if (end == std::string::npos || key.find('_') < end || end + 1 >= key.size())
            continue;
        SenseTally tally{count, 0, 0, 0};
        // The digit after "%" is the synset type: 1 noun, 2 verb, 3 adjective, 4 adverb, 5 satellite
        // adjective.
        int type = key[end + 1] - '0';
        if (type >= 1 && type <= 5) {
            tally.countedParts = static_cast<std::uint8_t>(1u << type);
            tally.modifierLead =
                (tally.countedParts & modifiers) ? std::int64_t(count) : -std::int64_t(count);
        }
        senses.add(std::string_view(key).substr(0, end), tally);
    }
}

// WordNet's index of each part of speech, beside its sense counts: lines "lemma pos ..." for every
// word it knows, so the words its corpora never tagged get their parts of speech too. A word its
// exception lists give as a form of another ("are" of "be") gets none: its base was counted, and
// the index's sense of the form ("are", a unit of area) is not what a writer means. Its lemmas of
// several words ("bona_fide") are the phrases, their words joined by spaces.
EnglishLexicon::IndexedWords EnglishLexicon::readIndex() const {
    struct Part {
        std::string_view name;
        std::uint8_t bit;
    };
    constexpr std::array<Part, 4> parts{{{"noun", noun}, {"verb", verb}, {"adj", 1u << 3}, {"adv", 1u << 4}}};
    std::filesystem::path folder = senseCounts_.parent_path();
    auto firstWord = [](const std::string& line) { return std::string_view(line).substr(0, line.find(' ')); };
    std::unordered_set<std::string> formsOfOthers;
    std::unordered_set<std::string> irregularPlurals;
    std::string line;
    for (const Part& part : parts) {
        std::ifstream exceptions(folder / (std::string(part.name) + ".exc"));
        while (std::getline(exceptions, line)) {
            std::string form(firstWord(line));
            if (part.bit == noun && !form.ends_with('s'))
                irregularPlurals.insert(form);
            else
                formsOfOthers.insert(form);
        }
    }
    IndexedWords indexed;
    // "children", "teeth", "data": nouns, as their singulars are, unless also the form of a verb or
    // a describing word. One in "-s" may be a verb's as well ("lives", "leaves").
    for (const std::string& plural : irregularPlurals)
        if (!formsOfOthers.contains(plural))
            indexed.partsOfSpeech.add(plural, SenseTally{0, 0, noun, 0});
    for (const Part& part : parts) {
        std::ifstream index(folder / ("index." + std::string(part.name)));
        while (std::getline(index, line)) {
            std::string word(firstWord(line));
            // The licence at the head of each file is indented.
            if (word.empty())
                continue;
            if (word.find('_') != std::string::npos) {
                std::replace(word.begin(), word.end(), '_', ' ');
                indexed.phrases.push_back(std::move(word));
            } else if (!formsOfOthers.contains(word)) {
                indexed.partsOfSpeech.add(word, SenseTally{0, 0, part.bit, 0});
            }
        }
    }
    return indexed;
}

bool EnglishLexicon::hasUnlistedWord(std::string_view phrase) {
    for (std::size_t begin = 0; begin < phrase.size();) {
        std::size_t end = std::min(phrase.find(' ', begin), phrase.size());
        const Spelling* found = spellings_.find(phrase.substr(begin, end - begin));
        if (!found || found->entry.level == 0)
            return true;
        begin = end + 1;
    }
    return false;
}

bool EnglishLexicon::isBorrowedPhrase(std::string_view phrase) {
    load();
    return borrowedPhrases_.contains(phrase) ||
           (phrase.ends_with('s') && borrowedPhrases_.contains(phrase.substr(0, phrase.size() - 1)));
}

std::uint32_t EnglishLexicon::countOf(std::string_view lowerWord) const {
    const Senses* found = senses_.find(lowerWord);
    return found ? found->usage : 0;
}

std::uint8_t EnglishLexicon::partsOfSpeechOf(std::string_view lowerWord) const {
    const Senses* found = senses_.find(lowerWord);
    return found ? found->partsOfSpeech : 0;
}

std::uint32_t EnglishLexicon::usage(std::string_view lowerWord) {
    // As often as the most used counted words ("the" itself is not counted).
    constexpr std::uint32_t commonest = 3000;
    load();
    if (commonWords_.contains(lowerWord))
        return commonest;
    std::string word(lowerWord);
    if (std::uint32_t count = countOf(word))
        return count;
    // The counts are of base forms: a regular inflection counts as its base.
    struct Ending {
        std::string_view suffix;
        std::string_view base;
    };
    constexpr std::array<Ending, 11> endings{{{"ies", "y"},
                                              {"ied", "y"},
                                              {"es", ""},
                                              {"s", ""},
                                              {"ed", ""},
                                              {"ed", "e"},
                                              {"ing", ""},
                                              {"ing", "e"},
                                              {"ly", ""},
                                              {"er", ""},
                                              {"est", ""}}};
    for (const Ending& ending : endings) {
        if (word.size() <= ending.suffix.size() + 2 || !word.ends_with(ending.suffix))
            continue;
        std::string base = word.substr(0, word.size() - ending.suffix.size()) + std::string(ending.base);
        if (std::uint32_t count = countOf(base))
            return count;
    }
    return 0;
}

// The rare words and WordNet's index are read on threads of their own while the other lists are
// read and their tree is built: each takes a good part of the time the service needs to start.
void EnglishLexicon::load() {
    std::call_once(loaded_, [this] {
        std::future<WordTable<Spelling>::Builder> rare =
            std::async(std::launch::async, [this] { return readRareWords(); });
        std::future<IndexedWords> indexed = std::async(std::launch::async, [this] { return readIndex(); });
        WordTable<Spelling>::Builder spellings;
        loadListedWords(spellings, capitalised_);
        auto byWord = [](const CapitalisedWord& a, const CapitalisedWord& b) { return a.word < b.word; };
        std::sort(capitalised_.begin(), capitalised_.end(), byWord);
        capitalised_.erase(std::unique(capitalised_.begin(), capitalised_.end(),
                                       [](const auto& a, const auto& b) { return a.word == b.word; }),
                           capitalised_.end());
        spellings.add(rare.get());
        spellings_ = std::move(spellings).build([](Spelling& kept, const Spelling& another) {
            keepLowest(kept.entry.level, another.entry.level);
            kept.entry.variants |= another.entry.variants;
            keepLowest(kept.lowerLevel, another.lowerLevel);
            kept.rare = kept.rare || another.rare;
        });
        std::vector<std::string_view> offered;
        std::size_t listed = 0;
        for (std::size_t i = 0; i < spellings_.size(); ++i) {
            const Spelling& spelling = spellings_.valueAt(i);
            listed += spelling.entry.level != 0;
            if (spelling.entry.level != 0 && spelling.lowerLevel != 0)
                offered.push_back(spellings_.wordAt(i));
            if (spelling.entry.level != 0 && spelling.entry.level <= commonStartLevel)
                if (std::optional<std::size_t> start = startIndex(spellings_.wordAt(i)))
                    ++commonStarts_[*start];
        }
        trie_ = WordTrie(std::move(offered));
        IndexedWords index = indexed.get();
        std::erase_if(index.phrases, [this](const std::string& phrase) { return !hasUnlistedWord(phrase); });
        index.phrases.shrink_to_fit();
        borrowedPhrases_ = WordSet(std::move(index.phrases));
        WordTable<SenseTally>::Builder senses;
        loadSenseCounts(senses);
        senses.add(std::move(index.partsOfSpeech));
        // The index gives the parts of speech only of the words the counts leave out.
        senses_ =
            std::move(senses)
                .build([](SenseTally& kept, const SenseTally& another) {
                    kept.usage += another.usage;
                    kept.countedParts |= another.countedParts;
                    kept.indexedParts |= another.indexedParts;
                    kept.modifierLead += another.modifierLead;
                })
                .converted([](const SenseTally& tally) {
                    if (tally.countedParts == 0)
                        return Senses{tally.usage, tally.indexedParts, tally.indexedParts};
                    return Senses{tally.usage,
                                  static_cast<std::uint8_t>(tally.countedParts |
                                                            (tally.modifierLead > 0 ? mostlyModifier : 0)),
                                  tally.indexedParts};
                });
        log::line("loaded " + std::to_string(listed) + " English words from " + directory_.string());
    });
}

void EnglishLexicon::loadListedWords(WordTable<Spelling>::Builder& spellings,
                                     std::vector<CapitalisedWord>& capitalised) const {
    for (const ListFamily& family : families) {
        for (std::string_view category : categories) {
            for (std::uint8_t level : levels) {
                std::ifstream list(directory_ / (std::string(family.prefix) + "-" + std::string(category) +
                                                 "." + std::to_string(level)));
                std::string word;
                while (std::getline(list, word)) {
                    if (word.empty())
                        continue;
                    spellings.add(word, Spelling{{level, family.variant}, 0, false});
                    if (category == "upper" && level <= commonCapitalisedLevel && word.size() > 1 &&
                        word.find('\'') == std::string::npos)
                        capitalised.push_back(CapitalisedWord{word, textcase::lower(word)});
                    spellings.add(textcase::lower(word), Spelling{{}, level, false});
                }
            }
        }
    }
}

// Lower case; some are also listed at a commoner level.
WordTable<EnglishLexicon::Spelling>::Builder EnglishLexicon::readRareWords() const {
    WordTable<Spelling>::Builder rare;
    for (const ListFamily& family : families) {
        for (std::string_view category : categories) {
            std::ifstream list(directory_ / (std::string(family.prefix) + "-" + std::string(category) + "." +
                                             std::to_string(rareLevel)));
            std::string word;
            while (std::getline(list, word))
                if (!word.empty())
                    rare.add(textcase::lower(word), Spelling{{}, 0, true});
        }
    }
    return rare;
}

std::optional<EnglishLexicon::Entry> EnglishLexicon::find(std::string_view word) {
    load();
    const Spelling* found = spellings_.find(word);
    if (!found || found->entry.level == 0)
        return std::nullopt;
    return found->entry;
}

std::optional<std::uint8_t> EnglishLexicon::levelOf(std::string_view lowerWord) {
    load();
    const Spelling* found = spellings_.find(lowerWord);
    if (found && found->lowerLevel != 0)
        return found->lowerLevel;
    return isRare(lowerWord) ? std::optional<std::uint8_t>(rareLevel) : std::nullopt;
}

std::optional<EnglishLexicon::Variant> EnglishLexicon::regionalVariant(std::string_view lowerWord) {
    std::optional<Entry> entry = find(lowerWord);
    if (!entry || (entry->variants & common))
        return std::nullopt;
    bool isAmerican = entry->variants & american;
    bool isBritish = entry->variants & british;
    if (isAmerican == isBritish)
        return std::nullopt;
    return isAmerican ? american : british;
}

bool EnglishLexicon::hasPartsOfSpeech(std::string_view lowerWord, std::uint8_t required,
                                      std::uint8_t allowed) {
    load();
    auto fits = [&](std::uint8_t parts) {
        return parts != 0 && (parts & required) == required && (parts & ~allowed) == 0;
    };
    std::uint8_t stemParts = lowerWord.size() > 3 && lowerWord.ends_with('s')
                                 ? partsOfSpeechOf(lowerWord.substr(0, lowerWord.size() - 1))
                                 : 0;
    std::uint8_t parts = partsOfSpeechOf(lowerWord);
    // A word in "-s" that WordNet counts only as a describing word is also the plural or the
    // present of the word before it: "needs" is an adverb ("needs must") and the plural of "need".
    if (parts != 0 && (parts & (noun | verb)) == 0)
        parts |= stemParts & (noun | verb);
    return fits(parts != 0 ? parts : stemParts);
}

bool EnglishLexicon::isOnlyNoun(std::string_view lowerWord) {
    return hasPartsOfSpeech(lowerWord, noun, noun);
}

bool EnglishLexicon::isNounNotModifier(std::string_view lowerWord) {
    return hasPartsOfSpeech(lowerWord, noun, noun | verb);
}

bool EnglishLexicon::isOnlyModifier(std::string_view lowerWord) {
    return hasPartsOfSpeech(lowerWord, 0, modifiers | mostlyModifier);
}

bool EnglishLexicon::isModifier(std::string_view lowerWord) {
    load();
    return (partsOfSpeechOf(lowerWord) & modifiers) != 0;
}

bool EnglishLexicon::isMostlyModifier(std::string_view lowerWord) {
    return hasPartsOfSpeech(lowerWord, mostlyModifier, 0xff);
}

std::optional<std::string> EnglishLexicon::capitalisedForm(std::string_view lowerWord) {
    load();
    std::string capital = textcase::capitalizeFirst(lowerWord);
    auto found = std::lower_bound(
        capitalised_.begin(), capitalised_.end(), capital,
        [](const CapitalisedWord& entry, const std::string& word) { return entry.word < word; });
    if (found == capitalised_.end() || found->word != capital)
        return std::nullopt;
    const Spelling* lowerCase = spellings_.find(lowerWord);
    if (lowerCase && lowerCase->entry.level != 0 && lowerCase->entry.level < rareLowerCaseLevel)
        return std::nullopt;
    return capital;
}

const std::vector<EnglishLexicon::CapitalisedWord>& EnglishLexicon::capitalisedWords() {
    load();
    return capitalised_;
}

bool EnglishLexicon::isVerb(std::string_view lowerWord) {
    load();
    const Senses* found = senses_.find(lowerWord);
    return found && ((found->partsOfSpeech | found->indexedParts) & verb) != 0;
}

bool EnglishLexicon::isRare(std::string_view lowerWord) {
    load();
    const Spelling* found = spellings_.find(lowerWord);
    return found && found->rare && found->lowerLevel == 0;
}

std::size_t EnglishLexicon::commonWordsStartingLike(std::string_view lowerWord) {
    load();
    std::optional<std::size_t> start = startIndex(lowerWord);
    return start ? commonStarts_[*start] : 0;
}

std::vector<std::string> EnglishLexicon::near(std::string_view word, int maxEdits) {
    load();
    return trie_.near(word, maxEdits);
}

} // namespace clarivo::service
