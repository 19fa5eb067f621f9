#include "service/SuggestionRanker.h"

#include "core/Unicode.h"
#include "service/SoundKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace clarivo::service {
namespace {

// Per tenfold of how often a candidate is written.
constexpr double usageWeight = 0.2;
// Per tenfold of how much likelier a neighbour makes it.
constexpr double contextWeight = 1.0;
// Per tenfold of how much likelier the language model finds the candidate between its neighbours.
constexpr double modelWeight = 0.5;
// A pair must be seen this many times as often as chance would have it to make its words twice
// as likely together.
constexpr double pairSmoothing = 2.0;
// Sightings of any pair put down to chance, however rare its words: without them the two
// sightings of "just let" would count about as much as the dozens of "just like".
constexpr double pairsByChance = 1.0;
// Off the cost of a candidate said like the typed word: writers spell by ear ("haf", "vacashon").
constexpr double byEarDiscount = 0.5;
// A space left out or put in.
constexpr double spaceSlip = 0.5;

constexpr std::array<std::string_view, 3> keyboardRows{"qwertyuiop", "asdfghjkl", "zxcvbnm"};

bool isVowel(char16_t c) {
    return std::u16string_view(u"aeiouy").find(c) != std::u16string_view::npos;
}

// Letters that stand for the same sound.
bool soundAlike(char16_t a, char16_t b) {
    constexpr std::array<std::u16string_view, 9> groups{u"ck", u"cs", u"sz", u"iy", u"gk",
                                                        u"gj", u"bp", u"dt", u"vw"};
    return std::any_of(groups.begin(), groups.end(), [&](std::u16string_view group) {
        return group.find(a) != std::u16string_view::npos && group.find(b) != std::u16string_view::npos;
    });
}

// The "e" of a closing "-ed" said without a vowel: "killed", "cleaned", but not "wanted".
bool isSilentEOfEd(std::u16string_view word, std::size_t at) {
    return word[at] == u'e' && at + 2 == word.size() && word[at + 1] == u'd' && at > 0 &&
           !isVowel(word[at - 1]) && word[at - 1] != u'd' && word[at - 1] != u't';
}

bool isSilent(std::u16string_view word, std::size_t at) {
    char16_t letter = word[at];
    char16_t before = at > 0 ? word[at - 1] : u'\0';
    char16_t after = at + 1 < word.size() ? word[at + 1] : u'\0';
    bool last = at + 1 == word.size();
    return (letter == u'e' && after == u'd' && at + 2 == word.size()) ||
           (letter == u'e' && last && at > 0 && !isVowel(before)) ||
           (letter == u'b' && before == u'm' && last) || (letter == u'k' && at == 0 && after == u'n') ||
           (letter == u'w' && at == 0 && after == u'r') ||
           (letter == u't' && word.substr(at + 1).starts_with(u"ch"));
}

// Spellings of one sound that writers put for one another: "f" for "ph", "countrie" for "country" and
// "babys" for "babies", "owt" for "out", "reddy" and "saled" for "ready" and "sailed". Those who do not say
// an "r" after a vowel write one to lengthen it: "farst" and "sor" for "fast" and "saw".
struct Respelling {
    std::u16string_view typed;
    std::u16string_view meant;
    double cost;
};
constexpr std::array<Respelling, 15> respellings{{{u"f", u"ph", 0.5},
                                                  {u"u", u"oo", 0.5},
                                                  {u"ie", u"y", 0.4},
                                                  {u"y", u"ie", 0.4},
                                                  {u"o", u"ou", 0.5},
                                                  {u"u", u"ou", 0.5},
                                                  {u"ow", u"ou", 0.5},
                                                  {u"oo", u"ou", 0.5},
                                                  {u"ou", u"oo", 0.5},
                                                  {u"e", u"ea", 0.5},
                                                  {u"a", u"ai", 0.5},
                                                  {u"ar", u"a", 0.5},
                                                  {u"ar", u"al", 0.5},
                                                  {u"or", u"au", 0.5},
                                                  {u"or", u"aw", 0.5}}};

// Whether `typed` is `meant` with its first letter moved to the end or its last to the front.
bool isLetterMoved(std::u16string_view typed, std::u16string_view meant) {
    if (typed == meant)
        return false;
    auto rotated = [](std::u16string_view from, std::u16string_view to) {
        return from.substr(1) == to.substr(0, 2) && from[0] == to[2];
    };
    return rotated(typed, meant) || rotated(meant, typed);
}

// "c", "s" or "t" before "i" and a vowel, all said "sh": "-cian", "-sion", "-tion".
bool saysSh(std::u16string_view word, std::size_t at) {
    return std::u16string_view(u"cst").find(word[at]) != std::u16string_view::npos && at + 2 < word.size() &&
           word[at + 1] == u'i' && isVowel(word[at + 2]);
}

double substitutionCost(char16_t typed, char16_t meant) {
    if (typed == meant)
        return 0;
    // A vowel for the key beside it ("wull" for "will") is a slip of the finger and of the ear.
    if (isVowel(typed) && isVowel(meant))
        return SuggestionRanker::areNeighbourKeys(typed, meant) ? 0.5 : 0.6;
    if (soundAlike(typed, meant))
        return 0.6;
    if (SuggestionRanker::areNeighbourKeys(typed, meant))
        return 0.8;
    return 1.2;
}

} // namespace

bool SuggestionRanker::areNeighbourKeys(char16_t a, char16_t b) {
    int rowA = -1, rowB = -1, columnA = 0, columnB = 0;
    for (int row = 0; row < 3; ++row) {
        std::size_t at = keyboardRows[static_cast<std::size_t>(row)].find(static_cast<char>(a));
        std::size_t bt = keyboardRows[static_cast<std::size_t>(row)].find(static_cast<char>(b));
        if (a < 128 && at != std::string_view::npos) {
            rowA = row;
            columnA = static_cast<int>(at);
        }
        if (b < 128 && bt != std::string_view::npos) {
            rowB = row;
            columnB = static_cast<int>(bt);
        }
    }
    if (rowA < 0 || rowB < 0 || std::abs(rowA - rowB) > 1)
        return false;
    // Each row sits half a key right of the one above: "w" touches "a" and "s".
    int offset = columnB - columnA;
    if (rowA == rowB)
        return std::abs(offset) == 1;
    return rowB > rowA ? (offset == -1 || offset == 0) : (offset == 0 || offset == 1);
}

double SuggestionRanker::slipCost(std::string_view typedText, std::string_view meantText) {
    std::u16string typed = unicode::toUtf16(typedText);
    std::u16string meant = unicode::toUtf16(meantText);
    std::size_t n = typed.size();
    std::size_t m = meant.size();
    std::vector<std::vector<double>> d(n + 1, std::vector<double>(m + 1));
    // A letter typed twice, or one of a double typed once, is a cheap slip.
    auto extraCost = [&](std::size_t i) { // typed[i-1] is extra
        if (i >= 2 && typed[i - 1] == typed[i - 2])
            return 0.4;
        // "wh" for "w", "th" for "t".
        if (i >= 2 && typed[i - 1] == u'h' &&
            std::u16string_view(u"tswcgp").find(typed[i - 2]) != std::u16string_view::npos)
            return 0.7;
        // A silent "e" kept before an ending ("careing", "loveable") or added to a word that
        // ends in a consonant ("minde", "yeare"), also before its "s" ("detailes", "performes").
        std::u16string_view rest = std::u16string_view(typed).substr(i);
        bool silentEnd = (rest.empty() || rest == u"s") && i >= 2 && !isVowel(typed[i - 2]);
        if (typed[i - 1] == u'e' && (silentEnd || rest.starts_with(u"ing") || rest.starts_with(u"able")))
            return 0.5;
        return 1.0;
    };
    auto missingCost = [&](std::size_t j) { // meant[j-1] is missing
        bool doubled = (j >= 2 && meant[j - 1] == meant[j - 2]) || (j < m && meant[j - 1] == meant[j]);
        if (doubled)
            return 0.4;
        // "t" for "th", "w" for "wh": the "h" of a digraph is often left out.
        if (meant[j - 1] == u'h' && j >= 2 &&
            std::u16string_view(u"tswcgp").find(meant[j - 2]) != std::u16string_view::npos)
            return 0.7;
        // Letters not heard: the "e" of "-ed" (the least where no vowel is said: "cleand") and of "have",
        // the "b" of "dumb", the "k" of "knife", the "w" of "write", the "t" of "watch".
        if (isSilentEOfEd(meant, j - 1))
            return 0.3;
        if (isSilent(meant, j - 1))
            return 0.5;
        return isVowel(meant[j - 1]) ? 0.8 : 0.9;
    };
    for (std::size_t i = 1; i <= n; ++i)
        d[i][0] = d[i - 1][0] + extraCost(i);
    for (std::size_t j = 1; j <= m; ++j)
        d[0][j] = d[0][j - 1] + missingCost(j);
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            d[i][j] = std::min({d[i - 1][j] + extraCost(i), d[i][j - 1] + missingCost(j),
                                d[i - 1][j - 1] + substitutionCost(typed[i - 1], meant[j - 1])});
            if (saysSh(typed, i - 1) && saysSh(meant, j - 1))
                d[i][j] = std::min(d[i][j], d[i - 1][j - 1] + 0.5);
            if (i > 1 && j > 1 && typed[i - 1] == meant[j - 2] && typed[i - 2] == meant[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 0.6);
            // A letter moved past two others: "tish" for "this", "recieve" for "receive".
            if (i > 2 && j > 2 &&
                isLetterMoved(std::u16string_view(typed).substr(i - 3, 3),
                              std::u16string_view(meant).substr(j - 3, 3)))
                d[i][j] = std::min(d[i][j], d[i - 3][j - 3] + 0.8);
            // Another spelling of the same sound: "f" for "ph", "countrie" for "country".
            for (const Respelling& respelling : respellings)
                if (std::u16string_view(typed).substr(0, i).ends_with(respelling.typed) &&
                    std::u16string_view(meant).substr(0, j).ends_with(respelling.meant))
                    d[i][j] = std::min(d[i][j], d[i - respelling.typed.size()][j - respelling.meant.size()] +
                                                    respelling.cost);
        }
    }
    // The first letter is seldom the one mistyped.
    double first = !typed.empty() && !meant.empty() && typed[0] != meant[0] ? 0.4 : 0;
    return d[n][m] + first;
}

double SuggestionRanker::rarity(std::string_view candidate) const {
    if (!lexicon_)
        return 0;
    std::optional<std::uint8_t> level = lexicon_->levelOf(candidate);
    // A word only the dictionary knows is rarer than any in the lists.
    double steps = level ? (*level - 10) / 10.0 : 8.0;
    // A word written often is likelier meant: "good" over "god" for "gud". Technical prose and
    // WordNet's tagged general prose each miss words the other has ("forest", "install"), and
    // WordNet ranks all function words alike: the mean of the logarithms of both counts.
    double written = counts_ ? counts_->count(candidate) : 0;
    double usage = (std::log10(1.0 + written) + std::log10(1.0 + lexicon_->usage(candidate))) / 2;
    return 0.18 * steps - usageWeight * usage;
}

// How much more often the two words are written together than two words as common would be
// by chance, smoothed so that a pair seen once or twice counts little: log10(1 + n(ab) / (k E(ab) + c)).
double SuggestionRanker::association(std::string_view first, std::string_view second) const {
    if (!counts_ || first.empty() || second.empty())
        return 0;
    std::uint32_t together = counts_->pairCount(first, second);
    if (together == 0)
        return 0;
    double expected = (counts_->count(first) + 1.0) * (counts_->count(second) + 1.0) /
                      static_cast<double>(counts_->total());
    return std::log10(1.0 + together / (pairSmoothing * expected + pairsByChance));
}

// A candidate of two words ("a lot" for "alot") meets the previous word with its first and the next
// with its last.
std::vector<double> SuggestionRanker::contextBonuses(const std::vector<std::string_view>& candidates,
                                                     Context context) const {
    std::vector<std::optional<double>> gains;
    for (std::string_view candidate : candidates)
        gains.push_back(modelGain(candidate, context));
    std::optional<double> worstKnown;
    for (const std::optional<double>& gain : gains)
        if (gain && (!worstKnown || *gain < *worstKnown))
            worstKnown = gain;
    std::vector<double> bonuses;
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        std::string_view candidate = candidates[index];
        std::string_view first = candidate.substr(0, candidate.find(' '));
        std::string_view last = candidate.substr(candidate.rfind(' ') + 1);
        // The counted pairs are the manuals' phrases ("data structures", "detection algorithms"):
        // however often a pair is written, it adds no more than about one likely slip.
        double before = association(context.previous, first);
        double after = association(last, context.next);
        double pairs = std::tanh(contextWeight * (before + after));
        // The model learnt from other prose: where the manuals write the candidate between both its
        // neighbours ("to false to"), the model's doubt is no evidence against it.
        double gain = gains[index].value_or(worstKnown.value_or(0));
        if (before > 0 && after > 0)
            gain = std::max(gain, 0.0);
        bonuses.push_back(pairs + modelWeight * gain);
    }
    return sharedWithOtherForms(candidates, bonuses);
}

// "Python ytpes" is "types", though the manuals write "Python type" more often: the ending typed tells
// the form of a word better than the counts of its neighbours do. A form the neighbours favour less
// gets half the way to the bonus of the other.
std::vector<double> SuggestionRanker::sharedWithOtherForms(const std::vector<std::string_view>& candidates,
                                                           const std::vector<double>& bonuses) {
    constexpr double formShare = 0.5;
    std::vector<double> shared = bonuses;
    for (std::size_t index = 0; index < candidates.size(); ++index)
        for (std::size_t other = 0; other < candidates.size(); ++other)
            if (isOtherFormOf(candidates[index], candidates[other]) && bonuses[other] > shared[index])
                shared[index] = bonuses[index] + formShare * (bonuses[other] - bonuses[index]);
    return shared;
}

// The plural, the possessive or the past, or the "-ing" form of the other ("archive", "archives").
// A short word has forms too unlike in use ("one", "ones").
bool SuggestionRanker::isOtherFormOf(std::string_view word, std::string_view other) {
    constexpr std::size_t shortestBase = 4;
    constexpr std::array<std::string_view, 6> endings{"s", "es", "'s", "d", "ed", "ing"};
    if (word.size() > other.size())
        std::swap(word, other);
    if (word.size() < shortestBase || !other.starts_with(word))
        return false;
    std::string_view ending = other.substr(word.size());
    return std::find(endings.begin(), endings.end(), ending) != endings.end();
}

// log10 of how much likelier the model finds the candidate's words after the two words before them
// than on their own, and the two words after it after them than without them; none for a candidate
// the model does not know.
std::optional<double> SuggestionRanker::modelGain(std::string_view candidate, Context context) const {
    if (!model_)
        return std::nullopt;
    auto gainOf = [&](std::string_view word, std::string_view previous, std::string_view beforePrevious,
                      std::string_view baseline) -> std::optional<double> {
        std::optional<double> inContext = model_->logProbability(word, previous, beforePrevious);
        std::optional<double> without = model_->logProbability(word, baseline);
        if (!inContext || !without)
            return std::nullopt;
        return *inContext - *without;
    };
    double gain = 0;
    std::string_view previous = context.previous;
    std::string_view beforePrevious = context.beforePrevious;
    for (std::size_t start = 0; start <= candidate.size();) {
        std::size_t end = std::min(candidate.find(' ', start), candidate.size());
        std::string_view word = candidate.substr(start, end - start);
        std::optional<double> wordGain = gainOf(word, previous, beforePrevious, {});
        if (!wordGain)
            return std::nullopt;
        gain += *wordGain;
        beforePrevious = previous;
        previous = word;
        start = end + 1;
    }
    if (std::optional<double> nextGain = gainOf(context.next, previous, beforePrevious, {})) {
        gain += *nextGain;
        if (std::optional<double> afterGain = gainOf(context.afterNext, context.next, previous, context.next))
            gain += *afterGain;
    }
    return gain;
}

double SuggestionRanker::score(std::string_view typed, std::string_view candidate) const {
    bool split = candidate.find_first_of(" -") != std::string_view::npos &&
                 typed.find_first_of(" -") == std::string_view::npos;
    double byEar = soundkey::isSpelledByEar(typed, candidate) ? byEarDiscount : 0;
    return slipCost(typed, candidate) - byEar + rarity(candidate) + (split ? 0.8 : 0);
}

double SuggestionRanker::splitScore(std::string_view first, std::string_view second) const {
    return spaceSlip + std::max(rarity(first), rarity(second));
}

double SuggestionRanker::joinScore(std::string_view joined) const {
    return spaceSlip + rarity(joined);
}

} // namespace clarivo::service
