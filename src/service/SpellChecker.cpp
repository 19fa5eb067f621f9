#include "service/SpellChecker.h"

#include "core/Unicode.h"
#include "service/Log.h"
#include "service/SoundKey.h"
#include "service/SuggestionRanker.h"
#include "service/TextCase.h"
#include "service/VietnameseTones.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <nuspell/dictionary.hxx>

namespace clarivo::service {
namespace {

// The word with each run of three or more of a letter cut to `longest` of it.
std::string withRunsOf(std::string_view word, std::size_t longest) {
    std::string shortened;
    for (std::size_t at = 0; at < word.size();) {
        std::size_t end = word.find_first_not_of(word[at], at);
        std::size_t run = (end == std::string_view::npos ? word.size() : end) - at;
        shortened.append(run >= 3 ? longest : run, word[at]);
        at += run;
    }
    return shortened;
}

// The rarest level of a word that may be part of a word written as one ("bootloader", "perlsub").
constexpr std::uint8_t commonPart = 50;

struct DictionaryFile {
    std::string_view language;
    std::string_view name;
};

constexpr std::array<DictionaryFile, 5> dictionaryFiles{{
    {"en", "en_US"},
    {"vi", "vi_VN"},
    {"es", "es_ES"},
    {"fr", "fr"},
    {"de", "de_DE"},
}};

bool isSplit(std::string_view suggestion, std::string_view word) {
    auto splits = [](std::string_view text) {
        return text.find(' ') != std::string_view::npos || text.find('-') != std::string_view::npos;
    };
    return splits(suggestion) && !splits(word);
}

// Vietnamese syllables are short and many are valid: only one with the same letters, or one
// slip away, is what the writer meant.
void keepCloseSyllables(std::string_view word, std::vector<std::string>& candidates) {
    std::string base = textcase::baseLetters(word);
    std::erase_if(candidates, [&](const std::string& candidate) {
        return candidate.find(' ') != std::string::npos ||
               SuggestionRanker::slipCost(base, textcase::baseLetters(candidate)) > 1.0;
    });
}

// The parts of a hyphenated word ("closed-sourse" gives "closed" and "sourse").
std::vector<std::string_view> hyphenParts(std::string_view word) {
    std::vector<std::string_view> parts;
    for (std::size_t begin = 0; begin <= word.size();) {
        std::size_t end = std::min(word.find('-', begin), word.size());
        parts.push_back(word.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// A part of a hyphenated word this short is an abbreviation ("usb-storage").
constexpr std::size_t longestAbbreviation = 3;

bool isLowerCaseLetters(std::string_view part) {
    return textcase::caseOf(part) == textcase::WordCase::lower &&
           std::all_of(part.begin(), part.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

// Letters alone, in lower case, and more of them than an abbreviation has.
bool isLowerCaseWordPart(std::string_view part) {
    return unicode::graphemeCount(part) > longestAbbreviation && isLowerCaseLetters(part);
}

// Whether `candidate` is `lowered` with one of its letters struck for the vowel key beside it:
// "thst" for "that", "frpm" for "from". Three letters are more likely an abbreviation ("pwd").
bool isVowelKeyMissed(std::string_view lowered, std::string_view candidate) {
    constexpr std::size_t shortest = 4;
    if (lowered.size() < shortest || lowered.size() != candidate.size())
        return false;
    std::size_t differing = 0;
    bool missedVowel = false;
    for (std::size_t at = 0; at < lowered.size(); ++at) {
        if (lowered[at] == candidate[at])
            continue;
        ++differing;
        missedVowel = std::string_view("aeiou").find(candidate[at]) != std::string_view::npos &&
                      SuggestionRanker::areNeighbourKeys(static_cast<unsigned char>(lowered[at]),
                                                         static_cast<unsigned char>(candidate[at]));
    }
    return differing == 1 && missedVowel;
}

// A word typed without a vowel is a word with its vowels left out ("hrd", "thng") or one whose
// vowel key was missed; otherwise it is a command or an abbreviation ("gpg", "dpkg", "mbr").
bool isVowelsLeftOut(std::string_view lowered, std::string_view candidate) {
    return lowered.find_first_of("aeiouy") != std::string_view::npos ||
           soundkey::consonantLetters(lowered) == soundkey::consonantLetters(candidate) ||
           isVowelKeyMissed(lowered, candidate);
}

std::optional<Suggestion> rank(std::string_view word, std::vector<std::string> candidates) {
    std::string lowered = textcase::lower(word);
    std::erase_if(candidates, [&](const std::string& candidate) {
        return candidate.empty() || textcase::lower(candidate) == lowered;
    });
    if (candidates.empty())
        return std::nullopt;
    std::string base = textcase::baseLetters(word);
    bool lowerWord = textcase::caseOf(word) == textcase::WordCase::lower;
    auto penalty = [&](const std::string& candidate) {
        int split = isSplit(candidate, word) ? 4 : 0;
        int accents = textcase::baseLetters(candidate) == base ? 0 : 2;
        // A lower-case word is rarely meant as a name.
        int casing = lowerWord && !textcase::startsLower(candidate) ? 1 : 0;
        return split + accents + casing;
    };
    auto best =
        std::min_element(candidates.begin(), candidates.end(),
                         [&](const std::string& a, const std::string& b) { return penalty(a) < penalty(b); });
    return Suggestion{textcase::inCaseOf(*best, word), static_cast<double>(penalty(*best))};
}

} // namespace

struct SpellChecker::Language {
    std::string code;
    std::filesystem::path affix;
    std::once_flag loaded;
    // Set once the dictionary and every list the language uses were read, or failed to be.
    std::atomic<bool> attempted{false};
    std::unique_ptr<nuspell::Dictionary> dictionary;
    LruCache<bool> spelled{spellingCacheBytes};
    LruCache<std::optional<Suggestion>> suggested{suggestionCacheBytes};
    // English words' likeliest candidates, before their neighbours weigh in.
    LruCache<std::vector<Suggestion>> candidates{suggestionCacheBytes};
};

SpellChecker::SpellChecker(std::filesystem::path directory, std::filesystem::path englishLists,
                           WordSet commonWords, WordSet prefixes, EnglishWordCounts counts, WordSet terms,
                           std::filesystem::path languageModel)
    : directory_(std::move(directory)),
      english_(std::move(englishLists), EnglishLexicon::systemSenseCounts, std::move(commonWords)),
      counts_(std::move(counts)), modelFile_(std::move(languageModel)), prefixes_(std::move(prefixes)),
      terms_(std::move(terms)) {
    for (const DictionaryFile& file : dictionaryFiles) {
        auto language = std::make_unique<Language>();
        language->code = file.language;
        language->affix = directory_ / (std::string(file.name) + ".aff");
        languages_.push_back(std::move(language));
    }
}

SpellChecker::~SpellChecker() = default;

std::vector<std::string> SpellChecker::availableLanguages() const {
    std::vector<std::string> codes;
    for (const auto& language : languages_) {
        std::error_code error;
        std::filesystem::path words = language->affix;
        words.replace_extension(".dic");
        if (std::filesystem::is_regular_file(language->affix, error) &&
            std::filesystem::is_regular_file(words, error))
            codes.push_back(language->code);
    }
    return codes;
}

SpellChecker::Language* SpellChecker::find(std::string_view code) {
    auto found = std::find_if(languages_.begin(), languages_.end(),
                              [code](const auto& language) { return language->code == code; });
    return found == languages_.end() ? nullptr : found->get();
}

const nuspell::Dictionary* SpellChecker::dictionary(Language& language) {
    std::call_once(language.loaded, [&] {
        try {
            auto loaded = std::make_unique<nuspell::Dictionary>();
            loaded->load_aff_dic(language.affix);
            language.dictionary = std::move(loaded);
            log::line("loaded the " + language.code + " dictionary " + language.affix.string());
        } catch (const std::exception& error) {
            log::line("cannot load the " + language.code + " dictionary " + language.affix.string() + ": " +
                      error.what());
        }
    });
    return language.dictionary.get();
}

bool SpellChecker::serves(std::string_view code) {
    Language* language = find(code);
    return language && dictionary(*language);
}

bool SpellChecker::isCorrect(std::string_view code, std::string_view word) {
    Language* language = find(code);
    const nuspell::Dictionary* loaded = language ? dictionary(*language) : nullptr;
    if (!loaded || word.size() > maxWordBytes)
        return false;
    std::string key(word);
    if (std::optional<bool> cached = language->spelled.find(key))
        return *cached;
    bool correct = loaded->spell(word);
    std::string lowered = textcase::lower(word);
    if (!correct && code == "en")
        correct =
            english_.find(word).has_value() ||
            (textcase::caseOf(word) != textcase::WordCase::mixed && english_.find(lowered).has_value()) ||
            isMeantRareWord(lowered) || isMeantDerivedWord(lowered) || isOldThirdPerson(lowered) ||
            isMeantCompound(lowered) || isTermCompound(lowered) || isPluralOfTerm(lowered) ||
            isHyphenatedWord(word) || isWrittenTerm(lowered) || isPrefixedName(lowered) ||
            isPossessiveOrElidedPast(word) || isContractionOfCommonWord(lowered);
    // "english", "monday": a word every writer capitalises.
    if (correct && code == "en" && textcase::caseOf(word) == textcase::WordCase::lower &&
        english_.capitalisedForm(lowered))
        correct = false;
    if (!correct && code == "vi") {
        std::string other = vietnamese::otherTonePlacement(lowered);
        correct = other != lowered && loaded->spell(other);
    }
    language->spelled.insert(key, correct);
    return correct;
}

// A rare word ("translocated", "stifler") is taken as meant unless a common word is one likely slip
// from it ("neds" for "needs", "inro" for "into", "tath" for "that"), a fairly common one a closer
// slip still (a doubled letter dropped in "ballons", an "e" left off in "handsom"), one of the
// commonest words a fair slip ("positif" for "positive"), or it is two words run together
// ("aswell"). One the counted prose writes in several documents is meant whatever is near it
// ("codec" beside "code", "sed" beside "set"), unless it is a likely slip of a word written far more
// than any other ("tis" for "this").
bool SpellChecker::isMeantRareWord(const std::string& lowered) {
    constexpr SlipBound fairlyCommonCloseSlip{35, 0.6};
    constexpr std::uint32_t fewestDocuments = 2;
    return english_.isRare(lowered) && wordsRunTogether(lowered).empty() &&
           (counts_.documents(lowered) >= fewestDocuments
                ? !isSlipOfMostWrittenWord(lowered)
                : !isSlipOfListedWord(lowered,
                                      {commonLikelySlip, fairlyCommonCloseSlip, commonestFairSlip}) &&
                      !isFirstKeySlip(lowered));
}

bool SpellChecker::isSlipOfMostWrittenWord(const std::string& lowered) {
    // One word in this many of the counted prose, or more often.
    constexpr std::uint64_t mostWrittenShare = 275;
    std::vector<std::string> near = english_.near(lowered, 1);
    return std::any_of(near.begin(), near.end(), [&](const std::string& candidate) {
        return counts_.count(candidate) * mostWrittenShare >= counts_.total() &&
               SuggestionRanker::slipCost(lowered, candidate) <= commonLikelySlip.mostCost;
    });
}

bool SpellChecker::isSlipOfCommonWord(const std::string& lowered) {
    return isSlipOfListedWord(lowered, {commonLikelySlip});
}

// Two edits reach a letter moved past two others ("tath").
bool SpellChecker::isSlipOfListedWord(const std::string& lowered, std::initializer_list<SlipBound> bounds) {
    std::vector<std::string> near = english_.near(lowered, 2);
    return std::any_of(near.begin(), near.end(), [&](const std::string& candidate) {
        double slip = SuggestionRanker::slipCost(lowered, candidate);
        return std::any_of(bounds.begin(), bounds.end(), [&](const SlipBound& bound) {
            return slip <= bound.mostCost && isListedUpTo(candidate, bound.rarest);
        });
    });
}

bool SpellChecker::isListedUpTo(std::string_view lowered, std::uint8_t rarest) {
    std::optional<std::uint8_t> level = english_.levelOf(lowered);
    return level && *level <= rarest;
}

bool SpellChecker::isListedEnglish(std::string_view lowered) {
    return isListedUpTo(lowered, EnglishLexicon::rarestLevel);
}

// A word made by rule is meant unless a common word is a likely slip from it: "premission" is no
// mission before its time but "permission", "generaly" no adverb of "genera" but "generally". One
// who does what a verb says ("partitioner") and a word the manuals write ("preseed") are meant.
bool SpellChecker::isMeantDerivedWord(const std::string& lowered) {
    constexpr std::uint32_t fewestTimesWritten = 2;
    return isDerivedWord(lowered) && (isAgentNoun(lowered) || counts_.count(lowered) >= fewestTimesWritten ||
                                      !isSlipOfCommonWord(lowered));
}

// Words the lists leave out because they are made by rule from listed ones: a prefix and a word
// ("preseeding", "noncommercial"), an adverb of an adjective ("noncommercially"). Stems that take
// another ending for the adverb are left out ("basicly", "truely", "simplely").
bool SpellChecker::isDerivedWord(std::string_view lowered) {
    constexpr std::size_t shortestBase = 4;
    // So short a prefix makes a word of too many slips: it needs a common word after it
    // ("undefer", "deparse", but not "reflexion" nor "recollet").
    constexpr std::size_t shortPrefix = 2;
    for (const std::string& prefix : prefixes_.words()) {
        std::string_view rest = lowered.substr(std::min(prefix.size(), lowered.size()));
        std::uint8_t rarest = prefix.size() <= shortPrefix ? commonPart : EnglishLexicon::rarestLevel;
        if (lowered.starts_with(prefix) && rest.size() >= shortestBase &&
            (isListedUpTo(rest, rarest) || isDerivedWord(rest)))
            return true;
    }
    if (isAgentNoun(lowered))
        return true;
    constexpr std::array<std::string_view, 5> otherAdverbEndings{"e", "y", "le", "ic", "ll"};
    std::string_view stem = lowered.substr(0, lowered.size() - std::min<std::size_t>(2, lowered.size()));
    return lowered.ends_with("ly") && stem.size() > shortestBase &&
           std::none_of(otherAdverbEndings.begin(), otherAdverbEndings.end(),
                        [&](std::string_view ending) { return stem.ends_with(ending); }) &&
           (isListedEnglish(stem) || isDerivedWord(stem));
}

// Two common words written as one, as technical writing does ("bootloader", "filesystem"), is
// meant unless a listed word is a likely slip from it ("pleasent" is "pleasant", not "plea sent"),
// or a common word a slip of two ("restarrant" is "restaurant", not "rest arrant").
bool SpellChecker::isMeantCompound(const std::string& lowered) {
    constexpr std::size_t shortestPart = 4;
    bool twoWords = false;
    for (std::size_t split = shortestPart; !twoWords && split + shortestPart <= lowered.size(); ++split)
        twoWords = isListedUpTo(std::string_view(lowered).substr(0, split), commonPart) &&
                   isListedUpTo(std::string_view(lowered).substr(split), commonPart);
    if (!twoWords)
        return false;
    constexpr SlipBound listedLikelySlip{EnglishLexicon::rarestLevel, 1.0};
    constexpr SlipBound commonFarSlip{20, 1.4};
    return !isSlipOfListedWord(lowered, {listedLikelySlip, commonFarSlip});
}

// "libssl", "perlapi", "perlsub": a term of the field joined to another or to a word, as the names of
// libraries and manuals are, unless a common word is a likely slip from it or one of the commonest a
// fair slip ("exelent" is no "exe" lent, but "excellent").
bool SpellChecker::isTermCompound(const std::string& lowered) {
    constexpr std::size_t shortestPart = 3;
    auto isTerm = [&](std::string_view part) { return terms_.contains(part); };
    auto isCommon = [&](std::string_view part) { return isListedUpTo(part, commonPart); };
    bool joined = false;
    for (std::size_t split = shortestPart; !joined && split + shortestPart <= lowered.size(); ++split) {
        std::string_view first = std::string_view(lowered).substr(0, split);
        std::string_view second = std::string_view(lowered).substr(split);
        joined =
            (isTerm(first) && (isTerm(second) || isCommon(second))) || (isTerm(second) && isCommon(first));
    }
    return joined && !isSlipOfListedWord(lowered, {commonLikelySlip, commonestFairSlip});
}

// "pragmas", "typedefs", "sonames": the lists know neither the term nor its plural. A term of the
// manuals' table is theirs beside a common word ("distros" beside "distress"); only a close slip of
// one, a letter doubled or two swapped, outweighs it.
bool SpellChecker::isPluralOfTerm(const std::string& lowered) {
    constexpr std::size_t shortestTerm = 3;
    if (!lowered.ends_with('s') || lowered.size() <= shortestTerm)
        return false;
    std::string term = lowered.substr(0, lowered.size() - 1);
    constexpr SlipBound commonCloseSlip{20, 0.6};
    // Three letters the manuals write may be a run of the alphabet ("abc def ghi"), whose plural
    // ("ghis" for "this") they never write; "apis" and "guis" they do.
    constexpr std::size_t shortestUnwrittenPlural = 4;
    if (!terms_.contains(term) && term.size() < shortestUnwrittenPlural && counts_.count(lowered) == 0)
        return false;
    return isWrittenTerm(term) &&
           !isSlipOfListedWord(lowered, {terms_.contains(term) ? commonCloseSlip : commonLikelySlip});
}

// "partitioner", "uploader", "matchers", "colorizer": one who does what a verb of some length says,
// or more than one. The usual slips of such nouns are not: a consonant the ending doubles
// ("beginer", "formater"), "-er" for "-or" ("governer", "processer") and for "-ier" ("amplifyer").
bool SpellChecker::isAgentNoun(std::string_view lowered) {
    constexpr std::size_t shortestVerb = 5;
    if (lowered.ends_with("ers"))
        lowered.remove_suffix(1);
    if (!lowered.ends_with("er") || lowered.size() < shortestVerb + 2)
        return false;
    std::string verb(lowered.substr(0, lowered.size() - 2));
    if (isListedEnglish(verb + "or"))
        return false;
    // A verb that ends in "e" takes only the "r" ("colorize", "colorizer").
    if (!verb.ends_with('e') && verb.size() > shortestVerb && english_.isVerb(verb + "e"))
        return true;
    auto isVowelAt = [&](std::size_t fromEnd) {
        return std::string_view("aeiou").find(verb[verb.size() - fromEnd]) != std::string_view::npos;
    };
    bool doublesItsLast = !isVowelAt(1) && isVowelAt(2) && !isVowelAt(3);
    return !verb.ends_with('e') && !verb.ends_with('y') && !doublesItsLast && english_.isVerb(verb);
}

// The third person of the Bible and of Shakespeare: "giveth", "knoweth", "speaketh".
bool SpellChecker::isOldThirdPerson(std::string_view lowered) {
    constexpr std::size_t shortestVerb = 2;
    if (!lowered.ends_with("eth"))
        return false;
    std::string stem(lowered.substr(0, lowered.size() - 3));
    return stem.size() >= shortestVerb && (english_.isVerb(stem) || english_.isVerb(stem + "e"));
}

// A term of the field that no list has ("dmesg", "chroot", "systemd") is one the manuals write, or
// is written often, in several documents of the counted prose; a slip of a word written far more
// often is not, unless the documents write it in many places.
bool SpellChecker::isWrittenTerm(const std::string& lowered) {
    if (terms_.contains(lowered))
        return true;
    constexpr std::uint32_t fewestDocuments = 2;
    constexpr std::uint32_t fewestTimes = 2;
    constexpr std::uint32_t farMoreOften = 20;
    constexpr double oneSlip = 1.0;
    // Written in this many documents, a word of three letters or more is the field's own whatever
    // word is near it ("iso" beside "is", "amd" beside "and"); two letters written as widely are as
    // often a code or a foreign word's ("se" beside "see").
    constexpr std::uint32_t widelyWritten = 15;
    constexpr std::size_t shortestWidelyWritten = 3;
    std::uint32_t count = counts_.count(lowered);
    std::uint32_t documents = counts_.documents(lowered);
    if (count < fewestTimes || documents < fewestDocuments || !wordsRunTogether(lowered).empty())
        return false;
    if (lowered.size() >= shortestWidelyWritten && documents >= widelyWritten)
        return true;
    std::vector<std::string> near = english_.near(lowered, 1);
    return std::none_of(near.begin(), near.end(), [&](const std::string& word) {
        return counts_.count(word) >= farMoreOften * count &&
               SuggestionRanker::slipCost(lowered, word) <= oneSlip;
    });
}

// The key beside the first struck with it or for it, or the first key missed, in one of the
// commonest words: "gthese" and "qwith", "xlass" and "qhere", "ystem". A rarer word after a letter
// may be a name ("tgamma", "dformats").
bool SpellChecker::isFirstKeySlip(const std::string& lowered) {
    if (lowered.size() < 2)
        return false;
    auto beside = [](char a, char b) {
        return SuggestionRanker::areNeighbourKeys(static_cast<unsigned char>(a),
                                                  static_cast<unsigned char>(b));
    };
    if (beside(lowered[0], lowered[1]) && isListedUpTo(std::string_view(lowered).substr(1), commonestLevel))
        return true;
    std::string struck = lowered;
    std::string missed = " " + lowered;
    for (char key = 'a'; key <= 'z'; ++key) {
        struck[0] = key;
        missed[0] = key;
        if ((beside(lowered[0], key) && isListedUpTo(struck, commonestLevel)) ||
            isListedUpTo(missed, commonestLevel))
            return true;
    }
    return false;
}

// "gcloud", "xtree", "pthreads", "lvalue": a letter that names a program's family or kind before a
// word. A slip seldom puts before a word a letter that so few words begin with, unless it doubles
// the first ("nneeded") or swaps the first two ("rwite").
bool SpellChecker::isPrefixedName(std::string_view word) {
    constexpr std::size_t shortestWord = 4;
    std::string lowered = textcase::lower(word);
    if (lowered.size() <= shortestWord || lowered[0] == lowered[1] || !opensLikeFewWords(lowered))
        return false;
    if (isFirstKeySlip(lowered))
        return false;
    std::string_view rest = std::string_view(lowered).substr(1);
    return (isListedEnglish(rest) || terms_.contains(rest)) && !isSlipOfCommonWord(lowered);
}

bool SpellChecker::isSaidByFirstLetter(std::string_view word) {
    std::string lowered = textcase::lower(word);
    return isPrefixedName(word) ||
           (lowered.size() > 1 && !isListedEnglish(lowered) && opensLikeFewWords(lowered));
}

bool SpellChecker::opensLikeFewWords(std::string_view word) {
    return english_.commonWordsStartingLike(textcase::lower(word)) <= fewCommonWordsStartingLike;
}

// "perl's", "gcc’s": the dictionary knows the possessives of its own words only. "touch'd",
// "lov’d": the poets' past of a known verb.
bool SpellChecker::isPossessiveOrElidedPast(std::string_view word) {
    constexpr std::size_t shortestStem = 2;
    for (std::string_view apostrophe : {std::string_view("'"), std::string_view("’")}) {
        std::size_t stemSize = word.size() - std::min(word.size(), apostrophe.size() + 1);
        if (stemSize < shortestStem || word.substr(stemSize, apostrophe.size()) != apostrophe)
            continue;
        std::string stem(word.substr(0, stemSize));
        if (word.back() == 's')
            return isCorrect("en", stem);
        if (word.back() == 'd')
            return isCorrect("en", stem + "ed") || isCorrect("en", stem + "d");
    }
    return false;
}

// "there'd", "what'll", "this'll": "would", "had" and "will" shortened after a word as common as any.
// The lists have few of these.
bool SpellChecker::isContractionOfCommonWord(std::string_view lowered) {
    constexpr std::array<std::string_view, 4> endings{"'d", "'ll", "’d", "’ll"};
    return std::any_of(endings.begin(), endings.end(), [&](std::string_view ending) {
        return lowered.size() > ending.size() && lowered.ends_with(ending) &&
               isListedUpTo(lowered.substr(0, lowered.size() - ending.size()), commonestLevel);
    });
}

bool SpellChecker::isLowerCaseTerm(std::string_view word) {
    Language* english = find("en");
    const nuspell::Dictionary* loaded = english ? dictionary(*english) : nullptr;
    std::string first(hyphenParts(word).front());
    if (!loaded || !textcase::startsLower(first) || loaded->spell(first) ||
        loaded->spell(textcase::capitalizeFirst(first)))
        return false;
    return isWrittenTerm(textcase::lower(first));
}

bool SpellChecker::isHyphenPart(std::string_view part) {
    std::string lowered = textcase::lower(part);
    return prefixes_.contains(lowered) || isCorrect("en", part) ||
           isCorrect("en", textcase::capitalizeFirst(lowered));
}

// "pre-installation", "debian-installer": each part a word, a prefix or a name in lower case.
bool SpellChecker::isHyphenatedWord(std::string_view word) {
    std::vector<std::string_view> parts = hyphenParts(word);
    if (parts.size() < 2)
        return false;
    // "post-mortem": a listed word written with a hyphen, though a part is no word alone; "de-facto":
    // two words the prose writes together.
    std::string joined;
    for (std::string_view part : parts)
        joined += part;
    constexpr std::uint32_t fewestPairs = 2;
    return isListedEnglish(textcase::lower(joined)) ||
           (parts.size() == 2 &&
            counts_.pairCount(textcase::lower(parts[0]), textcase::lower(parts[1])) >= fewestPairs) ||
           std::all_of(parts.begin(), parts.end(),
                       [&](std::string_view part) { return !part.empty() && isHyphenPart(part); });
}

bool SpellChecker::hasWrongLowerCasePart(std::string_view word) {
    std::vector<std::string_view> parts = hyphenParts(word);
    return parts.size() > 1 && std::any_of(parts.begin(), parts.end(), [&](std::string_view part) {
               return isLowerCaseWordPart(part) && !isHyphenPart(part);
           });
}

// A hyphenated word's correction mends the parts that are wrong and keeps the others:
// "closed-sourse" is "closed-source", "debian-installer" no "preinstalled". Short parts are
// abbreviations ("usb-storage") unless mended into a part the prose writes; a part without a
// likely slip is a term ("tftpd-hpa"), and the word gets no suggestion. A part's neighbours are
// the parts beside it, and the words beside the word beyond its first and last ("world-wide", "is
// well-supported by").
std::optional<Suggestion> SpellChecker::suggestHyphenated(std::string_view word,
                                                          SuggestionRanker::Context around) {
    std::string mended;
    double cost = 0;
    std::vector<std::string_view> parts = hyphenParts(word);
    std::vector<std::string_view> line{around.beforePrevious, around.previous};
    line.insert(line.end(), parts.begin(), parts.end());
    line.insert(line.end(), {around.next, around.afterNext});
    // Beside a wrong word in lower case, a part in capitals or with one is a name ("Qt-dirived").
    bool keepsNames = hasWrongLowerCasePart(word);
    for (std::size_t index = 0; index < parts.size(); ++index) {
        std::string_view part = parts[index];
        if (index > 0)
            mended += '-';
        bool name = keepsNames && textcase::caseOf(part) != textcase::WordCase::lower;
        bool abbreviation = unicode::graphemeCount(part) <= longestAbbreviation;
        if (name || (abbreviation && !isLowerCaseLetters(part)) || isHyphenPart(part)) {
            mended += part;
            continue;
        }
        std::size_t at = index + 2;
        std::optional<Suggestion> suggestion = suggestEnglish(
            part, SuggestionRanker::Context{line[at - 1], line[at + 1], line[at - 2], line[at + 2]});
        if (abbreviation) {
            bool mendsAbbreviation = suggestion && suggestion->cost <= SuggestionRanker::likelySlip &&
                                     isWrittenHyphenPart(parts, index, suggestion->text);
            mended += mendsAbbreviation ? std::string_view(suggestion->text) : part;
            cost += mendsAbbreviation ? suggestion->cost : 0;
            continue;
        }
        // A part is no two words: "apt-howto" is not "apt-how to".
        if (!suggestion || suggestion->cost > SuggestionRanker::likelySlip ||
            suggestion->text.find(' ') != std::string::npos)
            return std::nullopt;
        mended += suggestion->text;
        cost += suggestion->cost;
    }
    return Suggestion{mended, cost};
}

// A short part is an abbreviation unless its slip is a part the prose writes there: the last of
// many hyphenated words ("path-lik" for "path-like"), or in the very word ("read-ony" for
// "read-only", "non-zer" for "non-zero").
bool SpellChecker::isWrittenHyphenPart(const std::vector<std::string_view>& parts, std::size_t index,
                                       std::string_view mendedPart) {
    constexpr std::uint32_t fewestWordsEndingIn = 10;
    constexpr std::uint32_t fewestTimesWritten = 2;
    std::string lowered = textcase::lower(mendedPart);
    if (index + 1 == parts.size() && counts_.hyphenatedEndingIn(lowered) >= fewestWordsEndingIn)
        return true;
    std::string word;
    for (std::size_t other = 0; other < parts.size(); ++other)
        word += (other > 0 ? "-" : "") + (other == index ? lowered : textcase::lower(parts[other]));
    return counts_.count(word) >= fewestTimesWritten;
}

// The likeliest candidates, best first, scored without the neighbours. A slip this likely needs
// no wider search. The wider one reaches three edits in the tree of listed words ("shandeleer",
// "surreptiously"): the dictionary's own search finds no more of what writers mean and takes up
// to 50 milliseconds a word.
std::vector<Suggestion> SpellChecker::englishCandidates(const std::string& lowered) {
    constexpr int closeEdits = 2;
    constexpr int farEdits = 3;
    // The neighbours decide only between candidates about as likely: the ten likeliest, and as many
    // again nearly as likely as the first ("kwon" is "know" only beside "didn't ... where"). A short
    // word has too many such neighbours for the context to choose among ("dus", "duk").
    constexpr std::size_t kept = 10;
    constexpr std::size_t mostKept = 20;
    constexpr double nearlyAsLikely = 0.8;
    constexpr std::size_t shortestWidened = 4;
    Language* english = find("en");
    if (std::optional<std::vector<Suggestion>> cached = english->candidates.find(lowered))
        return *cached;
    SuggestionRanker ranker(&english_, &counts_);
    auto scored = [&](int edits) {
        std::vector<Suggestion> candidates;
        for (const auto& [first, second] : wordsRunTogether(lowered))
            candidates.push_back(
                Suggestion{std::string(first) + " " + std::string(second), ranker.splitScore(first, second)});
        for (std::string& candidate : english_.near(lowered, edits))
            if (candidate != lowered)
                candidates.push_back(Suggestion{candidate, ranker.score(lowered, candidate)});
        std::size_t shown = std::min(mostKept, candidates.size());
        std::partial_sort(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(shown),
                          candidates.end(),
                          [](const Suggestion& a, const Suggestion& b) { return a.cost < b.cost; });
        bool widened = lowered.size() >= shortestWidened;
        while (shown > kept &&
               (!widened || candidates[shown - 1].cost > candidates.front().cost + nearlyAsLikely))
            --shown;
        candidates.resize(shown);
        return candidates;
    };
    std::vector<Suggestion> candidates = scored(closeEdits);
    if (candidates.empty() || candidates.front().cost > SuggestionRanker::likelySlip)
        candidates = scored(farEdits);
    std::vector<Suggestion> capitalised = capitalisedCandidates(lowered);
    candidates.insert(candidates.end(), capitalised.begin(), capitalised.end());
    english->candidates.insert(lowered, candidates);
    return candidates;
}

// A writer seldom slips on the first letter of such a word, nor drops or adds more than two. A
// short name is too often a slip away from one ("Frida" from "Friday"): a short word gets only the
// swaps and doubled letters of fingers that run ahead ("Apirl", "Junne").
std::vector<Suggestion> SpellChecker::capitalisedCandidates(const std::string& lowered) {
    constexpr std::size_t shortestSlip = 5;
    constexpr std::size_t longestShort = 5;
    constexpr double shortWordSlip = 0.6;
    constexpr std::size_t mostLettersApart = 2;
    std::vector<Suggestion> candidates;
    std::size_t letters = unicode::graphemeCount(lowered);
    if (letters < shortestSlip)
        return candidates;
    double likeliest = letters <= longestShort ? shortWordSlip : SuggestionRanker::likelySlip;
    SuggestionRanker ranker(&english_, &counts_);
    for (const EnglishLexicon::CapitalisedWord& capitalised : english_.capitalisedWords()) {
        const std::string& candidate = capitalised.lower;
        std::size_t apart =
            std::max(candidate.size(), lowered.size()) - std::min(candidate.size(), lowered.size());
        if (candidate == lowered || candidate[0] != lowered[0] || apart > mostLettersApart)
            continue;
        if (SuggestionRanker::slipCost(lowered, candidate) <= likeliest)
            candidates.push_back(Suggestion{candidate, ranker.score(lowered, candidate)});
    }
    return candidates;
}

// Two slips in a long word leave it plain which word is meant ("technogoly", "honestity"), unless it
// is made of words, as terms and names are ("metastore", "combinediff").
double SpellChecker::likeliestSlipCost(std::string_view lowered) {
    constexpr std::size_t shortestLong = 9;
    constexpr double longWordSlip = 2.25;
    return lowered.size() >= shortestLong && !isJoinOfWords(lowered) ? longWordSlip
                                                                     : SuggestionRanker::likelySlip;
}

bool SpellChecker::isJoinOfWords(std::string_view lowered) {
    constexpr std::size_t shortestPart = 3;
    auto isPart = [&](std::string_view part) {
        return isListedEnglish(part) || terms_.contains(part) || prefixes_.contains(part);
    };
    for (std::size_t split = shortestPart; split + shortestPart <= lowered.size(); ++split)
        if (isPart(lowered.substr(0, split)) && isPart(lowered.substr(split)))
            return true;
    return false;
}

// "a ppoint" is "a point", not "appoint"; "to strat a" "to start a", not "to strata".
bool SpellChecker::isWordTypedInTwo(std::string_view first, std::string_view second) {
    constexpr std::uint8_t rarestJoined = 35;
    bool firstKnown = isCorrect("en", first);
    bool secondKnown = isCorrect("en", second);
    std::string joined = textcase::lower(std::string(first) + std::string(second));
    if ((firstKnown && secondKnown) || !isListedUpTo(joined, rarestJoined))
        return false;
    double join = SuggestionRanker(&english_, &counts_).joinScore(joined);
    // Only beside a word that stands alone is a slip of this part likelier.
    auto slipBeats = [&](std::string_view part, std::string_view other) {
        std::optional<Suggestion> suggestion = suggest("en", part);
        return isListedUpTo(textcase::lower(other), rarestJoined) && suggestion && suggestion->cost <= join;
    };
    return !(!firstKnown && slipBeats(first, second)) && !(!secondKnown && slipBeats(second, first));
}

// Inside a sentence an unknown capitalised word is more often a name, unless it is one slip from
// such a word that is written often ("Trinitis" is no slip of "Trinities").
bool SpellChecker::isSlipOfCapitalisedWord(std::string_view word) {
    constexpr double oneSlip = 1.2;
    constexpr std::uint32_t fewestTimesWritten = 3;
    if (!serves("en"))
        return false;
    std::string lowered = textcase::lower(word);
    std::vector<Suggestion> near = capitalisedCandidates(lowered);
    return std::any_of(near.begin(), near.end(), [&](const Suggestion& candidate) {
        return counts_.count(candidate.text) >= fewestTimesWritten &&
               SuggestionRanker::slipCost(lowered, candidate.text) <= oneSlip;
    });
}

// "alot", "infront", "aswell": two listed words that the counted prose writes apart far more often
// than as one, and far more often together than chance would have it ("theat" is no "the at",
// "howto" no "how to").
std::vector<std::pair<std::string_view, std::string_view>>
SpellChecker::wordsRunTogether(std::string_view lowered) {
    constexpr std::uint32_t fewestTimesApart = 5;
    constexpr std::uint32_t farMoreOften = 20;
    constexpr double belongTogether = 0.75;
    auto isListed = [&](std::string_view part) {
        return (part.size() > 1 || part == "a" || part == "i") && isListedEnglish(part);
    };
    SuggestionRanker ranker(&english_, &counts_);
    std::uint32_t together = counts_.count(lowered);
    std::vector<std::pair<std::string_view, std::string_view>> splits;
    for (std::size_t at = 1; at < lowered.size(); ++at) {
        std::string_view first = lowered.substr(0, at);
        std::string_view second = lowered.substr(at);
        if (!isListed(first) || !isListed(second))
            continue;
        std::uint32_t apart = counts_.pairCount(first, second);
        if (apart >= fewestTimesApart && apart >= farMoreOften * together &&
            ranker.association(first, second) >= belongTogether)
            splits.emplace_back(first, second);
    }
    return splits;
}

std::optional<Suggestion> SpellChecker::suggestEnglish(std::string_view word,
                                                       SuggestionRanker::Context around) {
    std::string lowered = textcase::lower(word);
    if (std::optional<std::string> capital = english_.capitalisedForm(lowered))
        return Suggestion{textcase::inCaseOf(*capital, word), 0};
    // A word typed without vowels is only ever one with its vowels left out; two letters are an
    // abbreviation ("tm").
    constexpr std::size_t shortestWithoutVowels = 3;
    if (lowered.size() < shortestWithoutVowels && lowered.find_first_of("aeiouy") == std::string::npos)
        return std::nullopt;
    std::vector<Suggestion> candidates = englishCandidates(lowered);
    std::array<std::string, 4> words{textcase::lower(around.previous), textcase::lower(around.next),
                                     textcase::lower(around.beforePrevious),
                                     textcase::lower(around.afterNext)};
    SuggestionRanker::Context context{words[0], words[1], words[2], words[3]};
    SuggestionRanker ranker(&english_, &counts_, &languageModel());
    // "cooool", "loooong", "ahhh": a letter held down stands for a double or a single one, more
    // letters away than the candidates reach.
    for (const std::string& shortened : {withRunsOf(lowered, 2), withRunsOf(lowered, 1)})
        if (shortened != lowered && isCorrect("en", shortened) &&
            std::none_of(candidates.begin(), candidates.end(),
                         [&](const Suggestion& candidate) { return candidate.text == shortened; }))
            candidates.push_back(Suggestion{shortened, ranker.score(lowered, shortened)});
    std::erase_if(candidates,
                  [&](const Suggestion& candidate) { return !isVowelsLeftOut(lowered, candidate.text); });
    if (candidates.empty())
        return std::nullopt;
    std::vector<std::string_view> texts;
    for (const Suggestion& candidate : candidates)
        texts.push_back(candidate.text);
    std::vector<double> bonuses = ranker.contextBonuses(texts, context);
    std::vector<double> totals;
    for (std::size_t index = 0; index < candidates.size(); ++index)
        totals.push_back(candidates[index].cost - bonuses[index]);
    weighVariantsAlike(lowered, candidates, totals);
    std::size_t chosen =
        static_cast<std::size_t>(std::min_element(totals.begin(), totals.end()) - totals.begin());
    const Suggestion& best = candidates[chosen];
    std::string text = english_.capitalisedForm(best.text).value_or(best.text);
    return Suggestion{textcase::inCaseOf(text, word), best.cost};
}

// The lists, the counted prose and the model are mostly American: "favorite" would always win over
// "favourite". A typed word plainly closer to one of a word's spellings in two variants tells the
// writer's variant: that spelling is weighed as the other ("favourit" is "favourite", "orgonised"
// "organised"; "centure", as close to "centre" as to "center", is left to the ranking).
void SpellChecker::weighVariantsAlike(const std::string& lowered, const std::vector<Suggestion>& candidates,
                                      std::vector<double>& totals) {
    constexpr double plainlyCloser = 0.3;
    // Whether American spells it so; none for a spelling of every variant, which needs no slip.
    std::vector<std::optional<bool>> american;
    std::vector<double> slips;
    for (const Suggestion& candidate : candidates) {
        std::optional<EnglishLexicon::Entry> entry = english_.find(candidate.text);
        bool regional = entry && !(entry->variants & EnglishLexicon::common);
        american.push_back(regional ? std::optional<bool>(entry->variants & EnglishLexicon::american)
                                    : std::nullopt);
        slips.push_back(regional ? SuggestionRanker::slipCost(lowered, candidate.text) : 0);
    }
    std::vector<double> weighed = totals;
    for (std::size_t one = 0; one < candidates.size(); ++one)
        for (std::size_t other = 0; other < candidates.size(); ++other)
            if (american[one] && american[other] && *american[one] != *american[other] &&
                slips[one] + plainlyCloser <= slips[other] &&
                SuggestionRanker::slipCost(candidates[one].text, candidates[other].text) <=
                    SuggestionRanker::likelySlip)
                weighed[one] = std::min(weighed[one], slips[one] + totals[other] - slips[other]);
    totals = std::move(weighed);
}

// "elxse's": the possessive of a misspelled word is that of its correction, where the lists hold
// no likely slip of the whole ("else's").
std::optional<Suggestion> SpellChecker::suggestPossessive(std::string_view word,
                                                          SuggestionRanker::Context around) {
    constexpr std::size_t shortestStem = 2;
    for (std::string_view ending : {std::string_view("'s"), std::string_view("’s")}) {
        if (word.size() < ending.size() + shortestStem || !word.ends_with(ending))
            continue;
        std::string_view stem = word.substr(0, word.size() - ending.size());
        if (isCorrect("en", stem))
            return std::nullopt;
        std::optional<Suggestion> suggestion = stem.find('-') == std::string_view::npos
                                                   ? suggestEnglish(stem, around)
                                                   : suggestHyphenated(stem, around);
        if (suggestion)
            suggestion->text += ending;
        return suggestion;
    }
    return std::nullopt;
}

std::optional<Suggestion> SpellChecker::suggest(std::string_view code, std::string_view word,
                                                SuggestionRanker::Context around) {
    Language* language = find(code);
    const nuspell::Dictionary* loaded = language ? dictionary(*language) : nullptr;
    if (!loaded || word.size() > maxWordBytes ||
        unicode::graphemeCount(word, maxSuggestedLength) > maxSuggestedLength)
        return std::nullopt;
    // An English word's answer depends on its neighbours; its candidates are cached.
    if (code == "en") {
        std::optional<Suggestion> whole = word.find('-') == std::string_view::npos
                                              ? suggestEnglish(word, around)
                                              : suggestHyphenated(word, around);
        if (whole && whole->cost <= SuggestionRanker::likelySlip)
            return whole;
        std::optional<Suggestion> possessive = suggestPossessive(word, around);
        return possessive ? possessive : whole;
    }
    std::string key(word);
    if (std::optional<std::optional<Suggestion>> cached = language->suggested.find(key))
        return *cached;
    // The engine ranks a capitalised word's suggestions poorly ("Teh" gives "Eh" before
    // "The"); asking for the lower-case word and writing the answer capitalised does better.
    // German capitalises its nouns, so there the word is asked as written.
    std::vector<std::string> candidates;
    bool lowerFirst = code != "de" && textcase::caseOf(word) == textcase::WordCase::capitalized;
    loaded->suggest(lowerFirst ? textcase::lower(word) : std::string(word), candidates);
    if (code == "vi")
        keepCloseSyllables(word, candidates);
    std::optional<Suggestion> best = rank(word, std::move(candidates));
    language->suggested.insert(key, best);
    return best;
}

const EnglishLanguageModel& SpellChecker::languageModel() {
    std::call_once(modelLoaded_, [this] {
        try {
            model_ = EnglishLanguageModel(modelFile_);
            log::line("read the English language model " + modelFile_.string());
        } catch (const std::exception& error) {
            log::line(std::string("ranking English suggestions without a language model: ") + error.what());
        }
    });
    return model_;
}

void SpellChecker::load(std::string_view code) {
    // The English lists and the English dictionary load side by side.
    std::future<void> lists;
    if (code == "en")
        lists = std::async(std::launch::async, [this] {
            english_.load();
            languageModel();
        });
    serves(code);
    if (lists.valid())
        lists.get();
    if (Language* language = find(code))
        language->attempted.store(true);
}

bool SpellChecker::isLoaded(std::string_view code) {
    Language* language = find(code);
    return language && language->attempted.load();
}

void SpellChecker::loadAll() {
    for (const std::string& code : availableLanguages())
        load(code);
}

} // namespace clarivo::service
