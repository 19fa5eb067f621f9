#include "service/OfflineBackend.h"

#include "service/Explanations.h"
#include "service/GrammarRules.h"
#include "service/LanguageDetector.h"
#include "service/Log.h"
#include "service/SuggestionRanker.h"
#include "service/TextCase.h"
#include "service/TextRules.h"
#include "service/VietnameseSyllables.h"
#include "service/VietnameseTones.h"
#include "service/WordScanner.h"

#include "core/Unicode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <malloc.h>
#include <optional>
#include <vector>

namespace clarivo::service {
namespace {

// A replacement of bytes [begin, end) of the text, and the fix it shows as.
struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string replacement;
    Fix fix;
};

// Edits (insertions, deletions, substitutions, swaps of neighbours) between two texts, by UTF-16 unit.
std::size_t editDistance(std::u16string_view a, std::u16string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// A suggestion this close to the word shows the word was a slip rather than something the
// dictionary cannot read: one edit, or one per four characters of a longer word.
bool isCloseSuggestion(std::string_view word, std::string_view suggestion) {
    std::u16string from = unicode::toUtf16(textcase::lower(word));
    std::u16string to = unicode::toUtf16(textcase::lower(suggestion));
    return editDistance(from, to) <= std::max<std::size_t>(1, from.size() / 4);
}

// Words that make the next capitalised word a name: "Mr Bingley", "Miss Bennet".
constexpr std::array<std::string_view, 12> titles{"Mr",   "Mrs",  "Ms",   "Miss",   "Dr",    "Sir",
                                                  "Lady", "Lord", "Prof", "Mister", "Madam", "Saint"};

// One pass over one text.
class Checker {
public:
    Checker(SpellChecker& spelling, const grammar::GrammarRules& grammar,
            const VietnameseSyllables& syllables, WorkPool& pool, std::string_view text, std::string language,
            const Explanations& explain)
        : spelling_(spelling), grammar_(grammar), syllables_(syllables), pool_(pool), text_(text),
          language_(std::move(language)), explain_(explain), words_(scanWords(text)),
          editOfWord_(words_.size()), contracted_(contractionsOf()),
          writtenWithoutMarks_(isVietnamese() && !vietnamese::hasVietnameseMarks(text)),
          startsWithCapital_(!words_.empty() && !textcase::startsLower(wordAt(0))) {}

    // Stops between words once the deadline has passed.
    BackendResult run(const WorkDeadline& deadline) {
        std::vector<bool> repeated = markRepetitions();
        if (isEnglish())
            joinSplitWords(repeated);
        if (!prefetchSuggestions(repeated, deadline))
            return BackendFailure::timeout;
        for (std::size_t index = 0; index < words_.size(); ++index) {
            if (deadline.passed())
                return BackendFailure::timeout;
            if (!repeated[index] && !editOfWord_[index])
                checkWord(index);
        }
        if (isEnglish()) {
            applyGrammar(repeated);
            noteMixedVariants();
        }
        for (const rules::Range& run : rules::doubledSpaces(text_))
            addSpaceEdit(run);
        return answer();
    }

private:
    bool isEnglish() const { return language_ == "en"; }
    bool isVietnamese() const { return language_ == "vi"; }

    std::string_view wordAt(std::size_t index) const { return words_[index].in(text_); }
    bool inCapitals(std::size_t index) const {
        return textcase::caseOf(wordAt(index)) == textcase::WordCase::upper;
    }

    // Names are made of a repeated word ("Bora Bora", "The Aged Aged Man"), and a term in capitals
    // is followed by its gloss ("NAME Name of the group"); a typed-twice slip is seldom
    // capitalised twice inside a sentence, nor in capitals once. A slip doubles a word; three or
    // more in a row are a sound or a chant ("dump dump dump").
    bool isRepeatedOnPurpose(std::size_t index) const {
        auto capitalised = [&](std::size_t at) { return !textcase::startsLower(wordAt(at)); };
        return (!words_[index - 1].startsSentence && capitalised(index - 1) && capitalised(index)) ||
               inCapitals(index - 1) != inCapitals(index) || repeatsPrevious(index - 1) ||
               repeatsPrevious(index + 1);
    }

    // Whether the word at `at` is the one before it again, with only spaces between them.
    bool repeatsPrevious(std::size_t at) const {
        return at >= 1 && at < words_.size() && isSpaceOnlyBetween(at - 1, at) &&
               textcase::lower(wordAt(at)) == textcase::lower(wordAt(at - 1));
    }

    bool isSpaceOnlyBetween(std::size_t first, std::size_t second) const {
        std::string_view between = text_.substr(words_[first].end, words_[second].begin - words_[first].end);
        return between.find_first_not_of(' ') == std::string_view::npos;
    }

    // Marks the second of two equal words with only spaces between them, and adds its removal.
    std::vector<bool> markRepetitions() {
        std::vector<bool> repeated(words_.size(), false);
        for (std::size_t index = 1; index < words_.size(); ++index) {
            const Word& previous = words_[index - 1];
            const Word& current = words_[index];
            if (!repeatsPrevious(index) || isRepeatedOnPurpose(index) ||
                !grammar_.repetitionIsMistake(language_, textcase::lower(wordAt(index))))
                continue;
            repeated[index] = true;
            std::string_view both = text_.substr(previous.begin, current.end - previous.begin);
            edits_.push_back(Edit{previous.end, current.end, "",
                                  Fix{std::string(both), std::string(wordAt(index - 1)),
                                      explain_.why(FixReason::repeatedWord)}});
        }
        return repeated;
    }

    // "to gether", "ver y": a word typed in two parts is the word. The first part's edit takes in the
    // second, which is then passed over like a repetition.
    void joinSplitWords(std::vector<bool>& repeated) {
        for (std::size_t index = 1; index < words_.size(); ++index) {
            const Word& previous = words_[index - 1];
            const Word& current = words_[index];
            std::string_view first = wordAt(index - 1);
            std::string_view second = wordAt(index);
            if (repeated[index - 1] || repeated[index] || editOfWord_[index - 1] ||
                text_.substr(previous.end, current.begin - previous.end) != " " ||
                !textcase::startsLower(second) || isLeftAlone(index - 1, first) ||
                !spelling_.isWordTypedInTwo(first, second))
                continue;
            std::string joined = std::string(first) + std::string(second);
            if (previous.startsSentence)
                joined = textcase::capitalizeFirst(joined);
            repeated[index] = true;
            editOfWord_[index - 1] = edits_.size();
            edits_.push_back(Edit{previous.begin, current.end, joined,
                                  Fix{std::string(text_.substr(previous.begin, current.end - previous.begin)),
                                      joined, explain_.why(FixReason::spelling)}});
        }
    }

    // The dictionary's searches for the misspelled words of one text run side by side on the
    // pool; the checks below then find them in the spelling cache. False when the deadline
    // passed before all were done.
    bool prefetchSuggestions(const std::vector<bool>& repeated, const WorkDeadline& deadline) {
        std::vector<std::function<void()>> searches;
        for (std::size_t index = 0;
             index < words_.size() && searches.size() < OfflineBackend::maxSuggestionsPerRequest; ++index) {
            std::string_view word = wordAt(index);
            if (!repeated[index] && !editOfWord_[index] && !spelling_.isCorrect(language_, word) &&
                !hasOwnSuggestion(word) && !isLeftAlone(index, word))
                searches.emplace_back([this, word] { spelling_.suggest(language_, word); });
        }
        if (searches.size() < 2)
            return true;
        return pool_.runAll(std::move(searches), deadline);
    }

    // A Vietnamese syllable's suggestion comes from the syllable counts, without a search.
    bool hasOwnSuggestion(std::string_view word) const {
        return isVietnamese() && word.find('-') == std::string_view::npos;
    }

    void checkWord(std::size_t index) {
        const Word& word = words_[index];
        std::string_view original = word.in(text_);
        std::optional<std::string> replacement;
        std::optional<FixReason> reason;
        auto use = [&](std::string text, FixReason why) {
            replacement = std::move(text);
            reason = why;
        };
        std::string lowered = textcase::lower(original);
        std::optional<std::string> past = isEnglish() ? grammar_.irregularPast(lowered) : std::nullopt;
        std::optional<std::string> base =
            past && wantsBaseForm(index) ? baseOfRegularPast(lowered) : std::nullopt;
        std::optional<std::string> pronoun = isEnglish() && !namesALetter(index) && !isQuotedAlone(index)
                                                 ? rules::pronounI(original)
                                                 : std::nullopt;
        ++checkedWords_;
        if (base) {
            use(textcase::inCaseOf(*base, original), FixReason::baseForm);
        } else if (past) {
            use(textcase::inCaseOf(*past, original), FixReason::irregularPast);
        } else if (pronoun) {
            use(*pronoun, FixReason::pronounI);
        } else if (const std::optional<std::string>& contraction = contracted_[index]) {
            // The table holds no form that is a word of its own, though the dictionary takes a few
            // for plurals ("hes", "whats").
            use(*contraction, FixReason::contraction);
        } else if (!spelling_.isCorrect(language_, original)) {
            if (isLeftAlone(index, original)) {
                // Written as its writer meant it, capital or not.
                --checkedWords_;
                return;
            } else {
                std::optional<Suggestion> suggestion = suggestionFor(index);
                if (suggestion && word.startsSentence && looksLikeName(original, *suggestion)) {
                    --checkedWords_;
                    return;
                }
                // An English word with no likely slip is more often a term the lists lack
                // ("dmesg", "debconf") than a mistake: a guess would change what is right.
                if (suggestion && isEnglish() && suggestion->cost > spelling_.likeliestSlipCost(lowered))
                    suggestion.reset();
                // A slip with a close suggestion does not make the text unclear.
                if (!suggestion || !isCloseSuggestion(original, suggestion->text))
                    ++unknownWords_;
                // "monday": a word every writer capitalises, written in lower case. Not a symbol
                // or an abbreviation of two letters: "the os module" is no "Os" (osmium).
                bool onlyCapitalised = suggestion && textcase::lower(suggestion->text) == lowered;
                constexpr std::size_t longestSymbol = 2;
                if (onlyCapitalised && lowered.size() <= longestSymbol)
                    suggestion.reset();
                if (suggestion)
                    use(std::move(suggestion->text),
                        onlyCapitalised ? FixReason::capitalisedWord : FixReason::spelling);
            }
        }
        std::string result = replacement.value_or(std::string(original));
        if (takesSentenceCapital(index) && textcase::startsLower(result) &&
            !(isEnglish() && spelling_.isLowerCaseTerm(result))) {
            result = textcase::capitalizeFirst(result);
            if (!reason)
                reason = FixReason::sentenceCapital;
        }
        if (result != original) {
            editOfWord_[index] = edits_.size();
            edits_.push_back(Edit{word.begin, word.end, result,
                                  Fix{std::string(original), result, explain_.why(*reason)}});
        }
    }

    // A writer who opens the text with a capital knows the convention: a sentence after it begun in
    // lower case is meant so ("in command. command can be", "stardate 4211.8").
    bool takesSentenceCapital(std::size_t index) const {
        bool meantLower = index > 0 && startsWithCapital_ && textcase::startsLower(wordAt(index));
        return words_[index].startsSentence && !meantLower;
    }

    // Words the dictionary does not know that are still no mistake: names and brands inside a
    // sentence ("Kowalczyk", "macOS", "NASA"), and inside Vietnamese text English words,
    // whatever no Vietnamese syllable is spelled like ("dh", ".deb", "fakeroot") and every word
    // of a text typed without marks. A word joined to a name is still checked ("Qt-dirived").
    // German writes every noun with a capital, so there a capitalised word is checked like any.
    bool isLeftAlone(std::size_t index, std::string_view original) const {
        textcase::WordCase wordCase = textcase::caseOf(original);
        bool joinedToName =
            wordCase != textcase::WordCase::lower && isEnglish() && spelling_.hasWrongLowerCasePart(original);
        if (!joinedToName &&
            (wordCase == textcase::WordCase::mixed ||
             (wordCase == textcase::WordCase::upper && isAcronymOrConstant(index, original))))
            return true;
        if (isVietnamese() && (writtenWithoutMarks_ || isForeignToVietnamese(index, original)))
            return true;
        if (isEnglish() && (isFormOfVerseOrSpeech(index, original) || isInBorrowedPhrase(index) ||
                            namesALetter(index) || isQuotedAlone(index)))
            return true;
        bool capitalised = wordCase == textcase::WordCase::capitalized;
        if (!capitalised || joinedToName || language_ == "de")
            return false;
        if (!words_[index].startsSentence)
            return !(isEnglish() && spelling_.isSlipOfCapitalisedWord(original));
        return recursAsName(index, original) || startsFullName(index) ||
               (index > 0 && std::find(titles.begin(), titles.end(), wordAt(index - 1)) != titles.end());
    }

    // A word alone between double quotes is named, not used: the root "mal" ("bad"), known as
    // “dunder” names.
    bool isQuotedAlone(std::size_t index) const {
        const Word& word = words_[index];
        std::string_view before = text_.substr(0, word.begin);
        std::string_view after = text_.substr(word.end);
        return (before.ends_with('"') && after.starts_with('"')) ||
               (before.ends_with("“") && after.starts_with("”"));
    }

    // "can becomed", "to buyed": after a modal or "to" the base form is meant, not the past.
    bool wantsBaseForm(std::size_t index) const {
        std::string before = textcase::lower(neighbour(index, -1));
        return before == "to" || grammar_.sets().modal.contains(before);
    }

    // The verb a regular-looking past was made from: "becomed" of "become", "buyed" of "buy",
    // "runned" of "run".
    std::optional<std::string> baseOfRegularPast(const std::string& lowered) const {
        if (!lowered.ends_with("ed"))
            return std::nullopt;
        std::string stem = lowered.substr(0, lowered.size() - 2);
        bool doubled = stem.size() > 2 && stem.back() == stem[stem.size() - 2];
        for (std::string base :
             {stem + "e", stem, doubled ? stem.substr(0, stem.size() - 1) : std::string()}) {
            if (!base.empty() && spelling_.isCorrect(language_, base))
                return base;
        }
        return std::nullopt;
    }

    // "the i field", "whose i value": after an article or a possessive a lone "i" is a letter or
    // a variable, not the writer.
    bool namesALetter(std::size_t index) const {
        constexpr std::array<std::string_view, 5> determiners{"the", "a", "an", "whose", "its"};
        if (wordAt(index) != "i")
            return false;
        std::string before = textcase::lower(neighbour(index, -1));
        return std::find(determiners.begin(), determiners.end(), before) != determiners.end();
    }

    // What the lists leave out of old and spoken English: "'tis" and "'twas" for "it is" and "it
    // was", a "g" dropped before an apostrophe ("nothin'"), a letter that an apostrophe stands for
    // ("ev'ry", "heav'n", "o'er", "'fraid"), and the second person after "thou" ("thou knowest",
    // "thou camest").
    bool isFormOfVerseOrSpeech(std::size_t index, std::string_view original) const {
        constexpr std::array<std::string_view, 5> elidedAfterIt{"is", "was", "were", "will", "would"};
        const Word& word = words_[index];
        std::string lowered = textcase::lower(original);
        std::string_view before = text_.substr(0, word.begin);
        std::string_view after = text_.substr(word.end);
        bool apostropheBefore = before.ends_with('\'') || before.ends_with("’");
        bool apostropheAfter = after.starts_with('\'') || after.starts_with("’");
        auto isEnglishWord = [&](std::string_view text) { return spelling_.isCorrect("en", text); };
        if (apostropheBefore && lowered.starts_with('t') &&
            std::find(elidedAfterIt.begin(), elidedAfterIt.end(), std::string_view(lowered).substr(1)) !=
                elidedAfterIt.end())
            return true;
        if (apostropheAfter && lowered.ends_with("in") && isEnglishWord(lowered + "g"))
            return true;
        if (isLetterElided(lowered, apostropheBefore && !apostropheAfter))
            return true;
        auto without = [&](std::size_t letters) {
            return std::string_view(lowered).substr(0, lowered.size() - std::min(letters, lowered.size()));
        };
        bool besideThou =
            textcase::lower(neighbour(index, -1)) == "thou" || textcase::lower(neighbour(index, 1)) == "thou";
        return besideThou && lowered.ends_with("st") &&
               (isEnglishWord(without(2)) || isEnglishWord(without(3)));
    }

    // Whether an apostrophe inside the lower-case word, or one before it, stands for a letter of an
    // English word: "mem'ry" is "memory", "'partment" "apartment".
    bool isLetterElided(const std::string& lowered, bool apostropheBefore) const {
        std::size_t at = lowered.find_first_of("'\xE2");
        std::size_t width = at != std::string::npos && lowered[at] == '\'' ? 1 : 3;
        bool inside = at != std::string::npos && at > 0 && at + width < lowered.size() &&
                      (width == 1 || lowered.compare(at, width, "’") == 0);
        // A possessive's or a contraction's ending is no letter left out: "lient's" is "client's".
        constexpr std::array<std::string_view, 7> endings{"s", "d", "ll", "re", "ve", "m", "t"};
        if (inside && std::find(endings.begin(), endings.end(), lowered.substr(at + width)) != endings.end())
            return false;
        if (!inside && !apostropheBefore)
            return false;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            std::string restored =
                inside ? lowered.substr(0, at) + letter + lowered.substr(at + width) : letter + lowered;
            if (spelling_.isCorrect("en", restored))
                return true;
        }
        return false;
    }

    // "bona fide", "in vitro", "déjà vu": a word of a phrase that English borrowed whole, written
    // with the phrase's other words.
    bool isInBorrowedPhrase(std::size_t index) const {
        constexpr std::size_t longestPhrase = 4;
        std::size_t first = index - std::min(index, longestPhrase - 1);
        for (; first <= index; ++first) {
            std::string phrase = phraseWord(first);
            for (std::size_t at = first + 1; at < first + longestPhrase && !neighbour(at - 1, 1).empty();
                 ++at) {
                phrase += " " + phraseWord(at);
                if (at >= index && spelling_.isBorrowedEnglishPhrase(phrase))
                    return true;
            }
        }
        return false;
    }

    // As WordNet writes its phrases' words: lower case, without accents, with a straight apostrophe.
    std::string phraseWord(std::size_t index) const {
        return textcase::withStraightApostrophes(textcase::baseLetters(wordAt(index)));
    }

    // Acronyms are short. A longer word in capitals is a constant or a signal's name ("PGDATA",
    // "ACM SIGARCH") unless a neighbour is a word in capitals, where the writer typed words in
    // capitals ("THE LIBARY").
    bool isAcronymOrConstant(std::size_t index, std::string_view original) const {
        constexpr std::size_t longestAcronym = 5;
        auto wordInCapitals = [&](std::size_t at) {
            return at < words_.size() && unicode::graphemeCount(wordAt(at)) > 1 && inCapitals(at) &&
                   spelling_.isCorrect(language_, textcase::lower(wordAt(at)));
        };
        return unicode::graphemeCount(original) <= longestAcronym ||
               (!wordInCapitals(index - 1) && !wordInCapitals(index + 1));
    }

    // No syllable is spelled like it and it has no letter of Vietnamese alone (a slip in
    // "nhưnng" is still Vietnamese), or it is an English word written without marks that its
    // neighbours do not make Vietnamese.
    bool isForeignToVietnamese(std::size_t index, std::string_view word) const {
        if (!syllables_.couldBeSyllable(word))
            return !vietnamese::hasVietnameseOnlyLetter(word);
        return !vietnamese::hasVietnameseMarks(word) && spelling_.isCorrect("en", word) &&
               !syllables_.fitsBetween(word, neighbour(index, -1), neighbour(index, 1));
    }

    // "Frans Pop was": a first name, then a surname; "Becuase I" is none.
    bool startsFullName(std::size_t index) const {
        std::string_view next = neighbour(index, 1);
        return !next.empty() && textcase::caseOf(next) == textcase::WordCase::capitalized &&
               !rules::pronounI(textcase::lower(next));
    }

    bool recursAsName(std::size_t index, std::string_view original) const {
        for (std::size_t other = 0; other < words_.size(); ++other)
            if (other != index && wordAt(other) == original)
                return true;
        return false;
    }

    // A capitalised unknown word at a sentence start whose best suggestion is no likely slip is
    // taken for a name ("Bingley" is not "Bingle"), and so is a possessive whose suggestion's the
    // prose never writes ("Pohl's law" is not "Pool's law"; "Todya's" is "Today's").
    bool looksLikeName(std::string_view original, const Suggestion& suggestion) const {
        constexpr double likelySlip = 1.3;
        constexpr std::uint32_t fewestTimesWritten = 2;
        bool possessive = original.ends_with("'s") || original.ends_with("’s");
        return isEnglish() && textcase::caseOf(original) == textcase::WordCase::capitalized &&
               (suggestion.cost > likelySlip || (possessive && spelling_.timesWritten(textcase::lower(
                                                                   suggestion.text)) < fewestTimesWritten));
    }

    std::optional<Suggestion> suggestionFor(std::size_t index) {
        std::string_view word = wordAt(index);
        if (hasOwnSuggestion(word))
            return syllables_.suggest(word, neighbour(index, -1), neighbour(index, 1));
        if (suggestionsAsked_ >= OfflineBackend::maxSuggestionsPerRequest)
            return std::nullopt;
        ++suggestionsAsked_;
        return spelling_.suggest(language_, word, neighbours(index));
    }

    // The two words either side that only spaces separate from it; a sentence's first word follows
    // its start.
    SuggestionRanker::Context neighbours(std::size_t index) const {
        SuggestionRanker::Context around{contextWord(index, -1), contextWord(index, 1), {}, {}};
        if (words_[index].startsSentence)
            around.previous = EnglishLanguageModel::sentenceStart;
        else if (!around.previous.empty())
            around.beforePrevious = contextWord(index - 1, -1);
        if (!around.next.empty())
            around.afterNext = contextWord(index + 1, 1);
        return around;
    }

    // A neighbour as its writer meant it: "didnt" is "didn't" ("I didnt kwon where" is "know").
    std::string_view contextWord(std::size_t index, int step) const {
        std::string_view word = neighbour(index, step);
        if (word.empty())
            return word;
        const std::optional<std::string>& contracted = contracted_[index + static_cast<std::size_t>(step)];
        return contracted ? std::string_view(*contracted) : word;
    }

    std::vector<std::optional<std::string>> contractionsOf() const {
        std::vector<std::optional<std::string>> contracted(words_.size());
        for (std::size_t index = 0; isEnglish() && index < words_.size(); ++index)
            contracted[index] = grammar_.contraction(wordAt(index));
        return contracted;
    }

    // The word `step` words away when only spaces separate the two, otherwise none.
    std::string_view neighbour(std::size_t index, int step) const {
        std::size_t other = index + static_cast<std::size_t>(step);
        if (other >= words_.size())
            return {};
        return isSpaceOnlyBetween(std::min(index, other), std::max(index, other)) ? wordAt(other)
                                                                                  : std::string_view{};
    }

    static constexpr std::size_t passedOver = std::numeric_limits<std::size_t>::max();

    // What the words leave out between two of them (a path, an address, a number, code) stands in
    // the sentence all the same: "send it to /usr/bin." does not end at "to". Each such run is a
    // token of its own that no rule changes; the gap before the next word is returned.
    std::string_view addPassedOver(std::vector<grammar::Token>& tokens, std::vector<std::size_t>& wordOfToken,
                                   std::size_t from, std::size_t to) const {
        std::string_view gap = text_.substr(from, to - from);
        std::size_t start = 0;
        for (std::size_t at = 0; at < gap.size();) {
            std::size_t begin = gap.find_first_not_of(" \t\r\n", at);
            if (begin == std::string_view::npos)
                break;
            std::size_t end = std::min(gap.find_first_of(" \t\r\n", begin), gap.size());
            std::string_view run = gap.substr(begin, end - begin);
            if (std::any_of(run.begin(), run.end(),
                            [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
                tokens.push_back(grammar::Token{std::string(run), gap.substr(start, begin - start), false});
                wordOfToken.push_back(passedOver);
                start = end;
            }
            at = end;
        }
        return gap.substr(start);
    }

    // Rules over neighbouring words, on the text as the spelling fixes leave it.
    void applyGrammar(const std::vector<bool>& repeated) {
        std::vector<grammar::Token> tokens;
        std::vector<std::size_t> wordOfToken;
        std::size_t previousEnd = 0;
        for (std::size_t index = 0; index < words_.size(); ++index) {
            if (repeated[index]) {
                previousEnd = words_[index].end;
                continue;
            }
            std::string_view gap = addPassedOver(tokens, wordOfToken, previousEnd, words_[index].begin);
            std::string current =
                editOfWord_[index] ? edits_[*editOfWord_[index]].replacement : std::string(wordAt(index));
            tokens.push_back(grammar::Token{std::move(current), gap, words_[index].startsSentence});
            wordOfToken.push_back(index);
            previousEnd = words_[index].end;
        }
        addPassedOver(tokens, wordOfToken, previousEnd, text_.size());
        grammar::WordClasses classes{
            [this](std::string_view word) { return spelling_.isCorrect(language_, word); },
            [this](std::string_view word) { return spelling_.isOnlyEnglishNoun(word); },
            [this](std::string_view word) { return spelling_.isEnglishNounNotModifier(word); },
            [this](std::string_view word) { return spelling_.isOnlyEnglishModifier(word); },
            [this](std::string_view word) { return spelling_.isMostlyEnglishModifier(word); },
            [this](std::string_view word) { return spelling_.isEnglishModifier(word); },
            [this](std::string_view word) { return isEnglish() && spelling_.isSaidByFirstLetter(word); },
            [this](std::string_view word) { return isEnglish() && spelling_.opensLikeFewWords(word); },
            [this](std::string_view word) { return spelling_.isEnglishVerb(word); },
        };
        for (const grammar::Change& change : grammar_.check(tokens, classes)) {
            std::size_t index = wordOfToken[change.index];
            if (index == passedOver)
                continue;
            std::string replacement = change.replacement;
            if (takesSentenceCapital(index))
                replacement = textcase::capitalizeFirst(replacement);
            std::string before = textcase::lower(wordAt(index));
            addRuleLine(change.reason == FixReason::confusable
                            ? explain_.confusedPair(before, textcase::lower(change.replacement))
                            : explain_.rule(change.reason));
            if (editOfWord_[index]) {
                Edit& edit = edits_[*editOfWord_[index]];
                edit.replacement = replacement;
                edit.fix.to = replacement;
                edit.fix.why = explain_.why(change.reason);
                continue;
            }
            editOfWord_[index] = edits_.size();
            edits_.push_back(Edit{words_[index].begin, words_[index].end, replacement,
                                  Fix{std::string(wordAt(index)), replacement, explain_.why(change.reason)}});
        }
    }

    void addRuleLine(std::string line) {
        if (!line.empty() && std::find(ruleLines_.begin(), ruleLines_.end(), line) == ruleLines_.end())
            ruleLines_.push_back(std::move(line));
    }

    // Both variants are accepted; a text that mixes them is told so, once.
    void noteMixedVariants() {
        std::optional<std::string> american;
        std::optional<std::string> british;
        for (std::size_t index = 0; index < words_.size(); ++index) {
            std::string lowered = textcase::lower(wordAt(index));
            std::optional<EnglishLexicon::Variant> variant = spelling_.englishVariant(lowered);
            std::optional<std::string>& first = variant == EnglishLexicon::american ? american : british;
            if (variant && !first)
                first = std::string(wordAt(index));
        }
        if (american && british)
            addRuleLine(explain_.mixedVariants(*american, *british));
    }

    void addSpaceEdit(const rules::Range& run) {
        auto wordBefore =
            std::find_if(words_.rbegin(), words_.rend(), [&](const Word& w) { return w.end <= run.begin; });
        auto wordAfter =
            std::find_if(words_.begin(), words_.end(), [&](const Word& w) { return w.begin >= run.end; });
        std::size_t shownBegin = wordBefore != words_.rend() ? wordBefore->begin : run.begin;
        std::size_t shownEnd = wordAfter != words_.end() ? wordAfter->end : run.end;
        std::string before(text_.substr(shownBegin, run.begin - shownBegin));
        std::string after(text_.substr(run.end, shownEnd - run.end));
        edits_.push_back(Edit{run.begin, run.end, " ",
                              Fix{before + std::string(run.end - run.begin, ' ') + after,
                                  before + " " + after, explain_.why(FixReason::doubledSpace)}});
    }

    bool mostWordsUnknown() const {
        if (checkedWords_ == 0)
            return false;
        if (checkedWords_ == 1)
            return unknownWords_ == 1 && edits_.empty();
        return unknownWords_ * 2 > checkedWords_;
    }

    CorrectResponse answer() {
        CorrectResponse response;
        response.detectedLanguage = language_;
        response.targetLanguage = language_;
        if (mostWordsUnknown()) {
            response.status = ResultStatus::unclear;
            response.explanation = explain_.tooManyUnknownWords();
            return response;
        }
        if (edits_.empty()) {
            response.status = ResultStatus::unchanged;
            response.suggestion = std::string(text_);
            response.explanation = withRuleLines(explain_.noMistakes());
            return response;
        }
        std::sort(edits_.begin(), edits_.end(),
                  [](const Edit& a, const Edit& b) { return a.begin < b.begin; });
        std::string corrected;
        std::size_t position = 0;
        for (Edit& edit : edits_) {
            if (edit.begin < position)
                continue; // overlaps an earlier edit
            corrected.append(text_.substr(position, edit.begin - position)).append(edit.replacement);
            position = edit.end;
            response.fixes.push_back(std::move(edit.fix));
        }
        corrected.append(text_.substr(position));
        response.status = ResultStatus::corrected;
        response.suggestion = std::move(corrected);
        response.explanation = withRuleLines(explain_.summary(response.fixes.size()));
        return response;
    }

    std::string withRuleLines(std::string explanation) const {
        for (const std::string& line : ruleLines_)
            explanation += " " + line;
        return explanation;
    }

    SpellChecker& spelling_;
    const grammar::GrammarRules& grammar_;
    const VietnameseSyllables& syllables_;
    WorkPool& pool_;
    std::string_view text_;
    std::string language_;
    const Explanations& explain_;
    std::vector<Word> words_;
    std::vector<std::optional<std::size_t>> editOfWord_;
    std::vector<std::optional<std::string>> contracted_;
    std::vector<Edit> edits_;
    std::vector<std::string> ruleLines_;
    std::size_t checkedWords_ = 0;
    std::size_t unknownWords_ = 0;
    std::size_t suggestionsAsked_ = 0;
    // Vietnamese typed without any mark: marking one word would leave the others bare.
    bool writtenWithoutMarks_;
    // Whether the text's first word starts with a capital.
    bool startsWithCapital_;
};

// Languages written in Latin letters without Vietnamese ones, where a short text may be in
// any of them.
constexpr std::array<std::string_view, 4> latinLanguages{"en", "es", "fr", "de"};

WordSet unionOf(const WordSet& one, const WordSet& other) {
    std::vector<std::string> words = one.words();
    words.insert(words.end(), other.words().begin(), other.words().end());
    return WordSet(std::move(words));
}

// Beyond these, a request's searches run on its own thread.
constexpr unsigned suggestionThreads = 4;
constexpr std::size_t queuedSuggestions = 4 * suggestionThreads;

} // namespace

std::filesystem::path OfflineBackend::defaultDataDirectory() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    std::filesystem::path installed = (program.parent_path() / CLARIVO_DATA_FROM_SERVICE).lexically_normal();
    if (!error && std::filesystem::is_directory(installed, error))
        return installed;
    return CLARIVO_SOURCE_DATA_DIR;
}

OfflineBackend::OfflineBackend(std::filesystem::path dictionaryDirectory, std::filesystem::path englishLists,
                               const std::filesystem::path& dataDirectory)
    : syllables_(dictionaryDirectory / "vi_VN.dic", dataDirectory / VietnameseSyllables::countsFile),
      tables_(dataDirectory), grammar_(tables_),
      spelling_(std::move(dictionaryDirectory), std::move(englishLists),
                tables_.set("english-common-words.tsv", "function-words"),
                tables_.set("english-common-words.tsv", "word-prefixes"),
                EnglishWordCounts(dataDirectory / EnglishWordCounts::countsFile),
                // The words of chat are, like the manuals' terms, lower-case words the lists lack.
                unionOf(tables_.set("english-terms.tsv", "terms"), tables_.set("english-chat.tsv", "chat"))),
      served_(spelling_.availableLanguages()), suggestions_(suggestionThreads, queuedSuggestions),
      loader_([this] { loadAll(); }) {}

OfflineBackend::~OfflineBackend() {
    loader_.join();
}

void OfflineBackend::loadAll() {
    for (const std::string& code : served_) {
        spelling_.load(code);
        std::lock_guard lock(loading_);
        loaded_.notify_all();
    }
    // Reading the dictionaries leaves many freed pages behind in the heap; give them back.
    malloc_trim(0);
    log::line("every dictionary loaded");
}

bool OfflineBackend::offers(std::string_view language) const {
    return std::find(served_.begin(), served_.end(), language) != served_.end();
}

bool OfflineBackend::ready(std::string_view language) {
    return offers(language) && spelling_.isLoaded(language) && spelling_.serves(language);
}

bool OfflineBackend::awaitDictionary(std::string_view language, const WorkDeadline& deadline) {
    if (!offers(language))
        return true;
    std::unique_lock lock(loading_);
    return loaded_.wait_for(lock, deadline.left(), [&] { return spelling_.isLoaded(language); });
}

bool OfflineBackend::awaitEveryDictionary(const WorkDeadline& deadline) {
    return std::all_of(served_.begin(), served_.end(),
                       [&](const std::string& language) { return awaitDictionary(language, deadline); });
}

std::size_t OfflineBackend::knownWords(std::string_view language, std::string_view text,
                                       const std::vector<Word>& words) {
    if (!ready(language))
        return 0;
    return static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const Word& word) {
        std::string_view written = word.in(text);
        // Vietnamese typed without its marks is still Vietnamese.
        return spelling_.isCorrect(language, written) ||
               (language == "vi" && !vietnamese::hasVietnameseMarks(written) &&
                syllables_.couldBeSyllable(written));
    }));
}

// Vietnamese typed without its marks looks like many languages; its syllables tell: most words
// could be syllables, and some of those are no English word ("I go to an inn" is not Vietnamese,
// "Vui long doc Lintian User's Manual" is).
bool OfflineBackend::looksVietnamese(std::string_view text, const std::vector<Word>& words) {
    if (words.empty() || !ready("vi"))
        return false;
    bool english = ready("en");
    bool someNotEnglish = std::any_of(words.begin(), words.end(), [&](const Word& word) {
        std::string_view written = word.in(text);
        return !(english && spelling_.isCorrect("en", written)) &&
               (spelling_.isCorrect("vi", written) || syllables_.couldBeSyllable(written));
    });
    return someNotEnglish && knownWords("vi", text, words) * 4 >= words.size() * 3;
}

// A guess from the script alone is checked against the dictionaries of the other Latin
// languages: the one that knows the most words wins, the guess on a tie.
std::string OfflineBackend::language(std::string_view text, std::string_view hint) {
    std::vector<Word> words = scanWords(text);
    if (hint == "vi" && looksVietnamese(text, words))
        return "vi";
    Detection detection = detectLanguage(text, hint);
    auto isLatin = [](std::string_view code) {
        return std::find(latinLanguages.begin(), latinLanguages.end(), code) != latinLanguages.end();
    };
    if (detection.reliable && offers(detection.language))
        return detection.language;
    // A short text may look like a language that is not served ("I met Kowalczyk" as Polish);
    // a served Latin language that knows most of its words is a better answer.
    std::string best = !detection.reliable ? detection.language : isLatin(hint) ? std::string(hint) : "en";
    if (!isLatin(best) || !offers(best))
        return detection.language;
    std::size_t bestKnown = knownWords(best, text, words);
    for (std::string_view candidate : latinLanguages) {
        if (bestKnown == words.size())
            break;
        if (candidate == detection.language)
            continue;
        std::size_t known = knownWords(candidate, text, words);
        if (known > bestKnown) {
            best = std::string(candidate);
            bestKnown = known;
        }
    }
    if (detection.reliable && bestKnown * 2 <= words.size())
        return detection.language;
    return best;
}

BackendResult OfflineBackend::correct(const CorrectRequest& request, const WorkDeadline& deadline) {
    Explanations explain(request.explainLanguage);
    // Checks that come while the dictionaries load wait for theirs; none loads one itself.
    if (!awaitDictionary(request.targetLanguage, deadline))
        return BackendFailure::timeout;
    std::string language = this->language(request.text, request.targetLanguage);
    if (!awaitDictionary(language, deadline))
        return BackendFailure::timeout;
    if (language.empty() || !ready(language)) {
        CorrectResponse response;
        response.status = ResultStatus::unclear;
        response.explanation = explain.unsupportedLanguage();
        if (!language.empty())
            response.detectedLanguage = language;
        return response;
    }
    return Checker(spelling_, grammar_, syllables_, suggestions_, request.text, language, explain)
        .run(deadline);
}

RemoteConfig OfflineBackend::config() const {
    const RemoteConfig& fallback = RemoteConfig::fallback();
    RemoteConfig served;
    for (const std::string& code : served_)
        if (const LanguageInfo* language = fallback.language(code))
            served.targetLanguages.push_back(*language);
    served.explainLanguages.assign(std::begin(Explanations::languages), std::end(Explanations::languages));
    return served;
}

} // namespace clarivo::service
