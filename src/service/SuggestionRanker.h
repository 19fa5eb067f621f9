#pragma once

#include "service/EnglishLanguageModel.h"
#include "service/EnglishLexicon.h"
#include "service/EnglishWordCounts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// Picks the replacement a writer most likely meant: the candidate whose difference from the
// typed word is the likeliest slip (a neighbouring key, two letters swapped, a doubled or
// dropped letter, a vowel for a vowel, a sound spelled another way, a word spelled as it is said),
// weighed by how common the candidate is and how often it is written beside the words around it.
class SuggestionRanker {
public:
    // The cost of typing `typed` when `meant` was meant, both in lower case: 0 for the same
    // word, about 1 for one unlikely edit, less for the usual slips.
    static double slipCost(std::string_view typed, std::string_view meant);
    // Up to this score a candidate is a likely slip; past it, a guess.
    static constexpr double likelySlip = 2.0;
    // Whether the two keys touch on a QWERTY keyboard.
    static bool areNeighbourKeys(char16_t a, char16_t b);

    // The two words either side of the typed one, in lower case; empty where there is none.
    struct Context {
        std::string_view previous;
        std::string_view next;
        std::string_view beforePrevious;
        std::string_view afterNext;
    };

    // `lexicon` gives the levels and `counts` how often each word is written; without them
    // every candidate is as common. `model`, where there is one, tells how likely a candidate is
    // between its neighbours.
    explicit SuggestionRanker(EnglishLexicon* lexicon, const EnglishWordCounts* counts,
                              const EnglishLanguageModel* model = nullptr)
        : lexicon_(lexicon), counts_(counts), model_(model) {}

    // Without the neighbours.
    double score(std::string_view typed, std::string_view candidate) const;
    // Of two words run together ("alot" for "a lot"): a missed space, and the rarer word.
    double splitScore(std::string_view first, std::string_view second) const;
    // Of a word typed in two parts ("to gether" for "together"): a stray space, and the word.
    double joinScore(std::string_view joined) const;
    // How much likelier the neighbours make each candidate: 0 for one never seen beside them. A
    // candidate the model lacks fits no better than the worst fit of those it knows, or a rare word
    // would escape what the model says against its rivals ("go vacuumed my" for "go vacume my").
    std::vector<double> contextBonuses(const std::vector<std::string_view>& candidates,
                                       Context context) const;

    // How much more often `first` is written just before `second` than chance would have it, on a
    // log scale: 0 for a pair never seen, 1 for one seen often and about twenty times as often.
    double association(std::string_view first, std::string_view second) const;

private:
    double rarity(std::string_view candidate) const;
    std::optional<double> modelGain(std::string_view candidate, Context context) const;
    static std::vector<double> sharedWithOtherForms(const std::vector<std::string_view>& candidates,
                                                    const std::vector<double>& bonuses);
    static bool isOtherFormOf(std::string_view word, std::string_view other);

    EnglishLexicon* lexicon_;
    const EnglishWordCounts* counts_;
    const EnglishLanguageModel* model_;
};

} // namespace clarivo::service
