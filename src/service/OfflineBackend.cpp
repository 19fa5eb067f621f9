#include "service/OfflineBackend.h"

#include "service/Explanations.h"
#include "service/LanguageDetector.h"
#include "service/TextCase.h"
#include "service/TextRules.h"
#include "service/WordScanner.h"

#include "core/Unicode.h"

#include <algorithm>
#include <array>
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

// One pass over one text.
class Checker {
public:
    Checker(SpellChecker& spelling, std::string_view text, std::string language, const Explanations& explain)
        : spelling_(spelling), text_(text), language_(std::move(language)), explain_(explain),
          words_(scanWords(text)) {}

    // Stops between words once the deadline has passed.
    BackendResult run(const WorkDeadline& deadline) {
        std::vector<bool> repeated = markRepetitions();
        for (std::size_t index = 0; index < words_.size(); ++index) {
            if (deadline.passed())
                return BackendFailure::timeout;
            if (!repeated[index])
                checkWord(words_[index]);
        }
        for (const rules::Range& run : rules::doubledSpaces(text_))
            addSpaceEdit(run);
        return answer();
    }

private:
    bool isEnglish() const { return language_ == "en"; }

    std::string_view wordAt(std::size_t index) const { return words_[index].in(text_); }

    // Marks the second of two equal words with only spaces between them, and adds its removal.
    std::vector<bool> markRepetitions() {
        std::vector<bool> repeated(words_.size(), false);
        for (std::size_t index = 1; index < words_.size(); ++index) {
            const Word& previous = words_[index - 1];
            const Word& current = words_[index];
            std::string_view between = text_.substr(previous.end, current.begin - previous.end);
            std::string lowered = textcase::lower(wordAt(index));
            if (between.find_first_not_of(' ') != std::string_view::npos ||
                lowered != textcase::lower(wordAt(index - 1)) ||
                !rules::repetitionIsMistake(language_, lowered))
                continue;
            repeated[index] = true;
            std::string_view both = text_.substr(previous.begin, current.end - previous.begin);
            edits_.push_back(Edit{previous.end, current.end, "",
                                  Fix{std::string(both), std::string(wordAt(index - 1)),
                                      explain_.why(FixReason::repeatedWord)}});
        }
        return repeated;
    }

    void checkWord(const Word& word) {
        std::string_view original = word.in(text_);
        std::optional<std::string> replacement;
        std::optional<FixReason> reason;
        auto use = [&](std::string text, FixReason why) {
            replacement = std::move(text);
            reason = why;
        };
        std::string lowered = textcase::lower(original);
        std::optional<std::string_view> past = isEnglish() ? rules::irregularPast(lowered) : std::nullopt;
        std::optional<std::string> pronoun = isEnglish() ? rules::pronounI(original) : std::nullopt;
        ++checkedWords_;
        if (past) {
            use(textcase::inCaseOf(*past, original), FixReason::irregularPast);
        } else if (pronoun) {
            use(*pronoun, FixReason::pronounI);
        } else if (!spelling_.isCorrect(language_, original)) {
            if (looksLikeName(word, original)) {
                --checkedWords_;
            } else {
                std::optional<std::string> suggestion = suggestionFor(original);
                // A slip with a close suggestion does not make the text unclear.
                if (!suggestion || !isCloseSuggestion(original, *suggestion))
                    ++unknownWords_;
                if (suggestion)
                    use(std::move(*suggestion), FixReason::spelling);
            }
        }
        std::string result = replacement.value_or(std::string(original));
        if (word.startsSentence && textcase::startsLower(result)) {
            result = textcase::capitalizeFirst(result);
            if (!reason)
                reason = FixReason::sentenceCapital;
        }
        if (result != original)
            edits_.push_back(Edit{word.begin, word.end, result,
                                  Fix{std::string(original), result, explain_.why(*reason)}});
    }

    // An unknown word with a capital inside a sentence is most likely a name. German writes
    // every noun with a capital, so there it is checked like any word.
    bool looksLikeName(const Word& word, std::string_view original) const {
        return !word.startsSentence && language_ != "de" && !textcase::startsLower(original);
    }

    std::optional<std::string> suggestionFor(std::string_view word) {
        if (suggestionsAsked_ >= OfflineBackend::maxSuggestionsPerRequest)
            return std::nullopt;
        ++suggestionsAsked_;
        return spelling_.suggest(language_, word);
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
            response.explanation = explain_.noMistakes();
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
        response.explanation = explain_.summary(response.fixes.size());
        return response;
    }

    SpellChecker& spelling_;
    std::string_view text_;
    std::string language_;
    const Explanations& explain_;
    std::vector<Word> words_;
    std::vector<Edit> edits_;
    std::size_t checkedWords_ = 0;
    std::size_t unknownWords_ = 0;
    std::size_t suggestionsAsked_ = 0;
};

// Languages written in Latin letters without Vietnamese ones, where a short text may be in
// any of them.
constexpr std::array<std::string_view, 4> latinLanguages{"en", "es", "fr", "de"};

std::size_t knownWords(SpellChecker& spelling, std::string_view language, std::string_view text,
                       const std::vector<Word>& words) {
    return static_cast<std::size_t>(std::count_if(words.begin(), words.end(), [&](const Word& word) {
        return spelling.isCorrect(language, word.in(text));
    }));
}

} // namespace

// A guess from the script alone is checked against the dictionaries of the other Latin
// languages: the one that knows the most words wins, the guess on a tie.
std::string OfflineBackend::language(std::string_view text, std::string_view hint) {
    Detection detection = detectLanguage(text, hint);
    auto isLatin = [](std::string_view code) {
        return std::find(latinLanguages.begin(), latinLanguages.end(), code) != latinLanguages.end();
    };
    if (detection.reliable && spelling_.serves(detection.language))
        return detection.language;
    std::vector<Word> words = scanWords(text);
    // A short text may look like a language that is not served ("I met Kowalczyk" as Polish);
    // a served Latin language that knows most of its words is a better answer.
    std::string best = !detection.reliable ? detection.language : isLatin(hint) ? std::string(hint) : "en";
    if (!isLatin(best) || !spelling_.serves(best))
        return detection.language;
    std::size_t bestKnown = knownWords(spelling_, best, text, words);
    for (std::string_view candidate : latinLanguages) {
        if (bestKnown == words.size())
            break;
        if (candidate == detection.language || !spelling_.serves(candidate))
            continue;
        std::size_t known = knownWords(spelling_, candidate, text, words);
        if (known > bestKnown) {
            best = std::string(candidate);
            bestKnown = known;
        }
    }
    if (detection.reliable && bestKnown * 2 <= words.size())
        return detection.language;
    return best;
}

OfflineBackend::OfflineBackend(std::filesystem::path dictionaryDirectory)
    : spelling_(std::move(dictionaryDirectory)) {}

BackendResult OfflineBackend::correct(const CorrectRequest& request, const WorkDeadline& deadline) {
    Explanations explain(request.explainLanguage);
    std::string language = this->language(request.text, request.targetLanguage);
    if (language.empty() || !spelling_.serves(language)) {
        CorrectResponse response;
        response.status = ResultStatus::unclear;
        response.explanation = explain.unsupportedLanguage();
        if (!language.empty())
            response.detectedLanguage = language;
        return response;
    }
    return Checker(spelling_, request.text, language, explain).run(deadline);
}

RemoteConfig OfflineBackend::config() const {
    const RemoteConfig& fallback = RemoteConfig::fallback();
    RemoteConfig served;
    for (const std::string& code : spelling_.availableLanguages())
        if (const LanguageInfo* language = fallback.language(code))
            served.targetLanguages.push_back(*language);
    served.explainLanguages.assign(std::begin(Explanations::languages), std::end(Explanations::languages));
    return served;
}

} // namespace clarivo::service
