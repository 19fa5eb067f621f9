#include "service/GrammarRules.h"

#include "service/TextCase.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace clarivo::service::grammar {
namespace {

bool startsWithAny(std::string_view word, const auto& prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](std::string_view prefix) { return word.starts_with(prefix); });
}

bool isAllCapitals(std::string_view word) {
    return word.size() >= 2 &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool opensWithTwoConsonants(std::string_view word) {
    auto isConsonant = [](char c) {
        return std::isalpha(static_cast<unsigned char>(c)) &&
               std::string_view("aeiouy").find(
                   static_cast<char>(std::tolower(static_cast<unsigned char>(c)))) == std::string_view::npos;
    };
    return word.size() >= 2 && isConsonant(word[0]) && isConsonant(word[1]);
}

// "NASA", "LIFO", "SATA", "RAID": capitals that begin with a consonant and a vowel and have another
// vowel soon after are said as a word by most ("a NASA rocket"), though some spell them out.
bool isSaidAsWord(std::string_view capitals) {
    constexpr std::size_t shortestWord = 4;
    auto isVowel = [](char letter) {
        return std::string_view("AEIOU").find(letter) != std::string_view::npos;
    };
    return capitals.size() >= shortestWord && !isVowel(capitals[0]) && isVowel(capitals[1]) &&
           (isVowel(capitals[2]) || isVowel(capitals[3]));
}

class Rules {
public:
    Rules(const GrammarRules& grammar, const std::vector<Token>& tokens, const WordClasses& classes)
        : grammar_(grammar), sets_(grammar.sets()), tokens_(tokens), classes_(classes) {
        for (const Token& token : tokens)
            // The rules' words are written with "'"; many editors type "’".
            lowered_.push_back(textcase::withStraightApostrophes(textcase::lower(token.text)));
    }

    std::vector<Change> run() {
        for (std::size_t index = 0; index < tokens_.size(); ++index) {
            article(index);
            confusable(index);
            agreement(index);
            pluralAgreement(index);
            haveAfterModal(index);
            baseAfterModal(index);
            participleAfterHave(index);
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
    // "they, too, receive", "apply it to yours, too.": a comma and nothing else before, and a
    // comma or the end of the sentence after.
    bool setOffByCommas(std::size_t index) const {
        auto isComma = [](std::string_view gap) {
            return gap.find(',') != std::string_view::npos &&
                   gap.find_first_not_of(", ") == std::string_view::npos;
        };
        bool endsSentence = index + 1 == tokens_.size() ||
                            tokens_[index + 1].before.find_first_of(".!?") != std::string_view::npos;
        return index > 0 && isComma(tokens_[index].before) &&
               (endsSentence || isComma(tokens_[index + 1].before));
    }

    // "taller", "happier", "bigger", "finer": an "-er" word whose stem describes. "reader" (though "well
    // read" describes) and "delimiter" are no comparatives.
    bool isComparative(std::string_view word) const {
        if (word.size() < 5 || !word.ends_with("er") || sets_.notComparative.contains(word) ||
            classes_.isOnlyNoun(word))
            return false;
        std::string stem(word.substr(0, word.size() - 2));
        if (stem.ends_with("i"))
            stem.back() = 'y';
        bool doubled = stem.size() > 2 && stem[stem.size() - 1] == stem[stem.size() - 2];
        return classes_.isModifier(stem) || classes_.isModifier(stem + "e") ||
               (doubled && classes_.isModifier(stem.substr(0, stem.size() - 1)));
    }

    // "better in math then in history": a comparative a few words back in the same clause.
    bool comparesInClause(std::size_t index) const {
        constexpr std::size_t reach = 5;
        if (index + 1 >= tokens_.size() || !joinedToNext(index) ||
            sets_.thenPrevious.contains(previous(index)))
            return false;
        for (std::size_t back = 2; back <= reach && back <= index; ++back) {
            if (!joinedToPrevious(index - back + 1))
                return false;
            std::string_view earlier = word(index - back);
            if (sets_.thanTwoPrevious.contains(earlier) || earlier == "better" || earlier == "worse")
                return true;
        }
        return false;
    }

    // "a galvanic affect", "the steadying affect": an article, then a word shaped like an
    // adjective, so a noun must follow.
    bool isAdjectiveAfterArticle(std::size_t index) const {
        if (index < 2 || !joinedToPrevious(index) || !joinedToPrevious(index - 1) ||
            !sets_.articles.contains(word(index - 2)))
            return false;
        std::string_view before = word(index - 1);
        return std::any_of(sets_.adjectiveEndings.words().begin(), sets_.adjectiveEndings.words().end(),
                           [&](const std::string& ending) {
                               return before.size() > ending.size() + 2 && before.ends_with(ending);
                           });
    }

    // "a bandwagon affect": after an article and a singular noun, "affect" is no verb of the noun,
    // which would take "affects", unless a verb before the article takes the noun for its own
    // ("does the change affect", "let the child affect").
    bool isAfterArticleAndNoun(std::size_t index) const {
        if (index < 2 || !joinedToPrevious(index) || !joinedToPrevious(index - 1) ||
            !sets_.articles.contains(word(index - 2)) || (index >= 3 && isNoSubjectAfter(word(index - 3))))
            return false;
        std::string_view before = word(index - 1);
        return !before.ends_with("s") && isBareWord(index - 1) && classes_.isOnlyNoun(before);
    }

    void change(std::size_t index, std::string_view replacement, FixReason reason) {
        changes_.push_back(Change{index, textcase::inCaseOf(replacement, tokens_[index].text), reason});
    }

    void article(std::size_t index) {
        std::string_view text = tokens_[index].text;
        bool lowerOrStart = textcase::startsLower(text) || tokens_[index].startsSentence;
        if ((word(index) != "a" && word(index) != "an") || !lowerOrStart || !joinedToNext(index))
            return;
        std::string_view next = tokens_[index + 1].text;
        // "between a and b", "A is for awk", "insert x in a in order": a letter that names
        // something, no article.
        std::string_view after = word(index + 1);
        if (after == "and" || after == "or" || sets_.beVerb.contains(after) ||
            sets_.auxiliaries.contains(after) || sets_.prepositions.contains(after))
            return;
        // Capitals that spell a word ("FILE", "LED") are said as the word by some and by their
        // letters by others.
        if (isAllCapitals(next) && next.size() > 1 && classes_.isWord(word(index + 1)))
            return;
        // "Nvidia", "Nguyen": a name that opens with sounds no English word does is said by its
        // first letter's name by some and as it is spelled by others.
        bool capitalised = !textcase::startsLower(next) && !isAllCapitals(next);
        if (capitalised && opensWithTwoConsonants(next) && classes_.opensLikeFewWords(next))
            return;
        std::optional<bool> an = textcase::startsLower(next) && classes_.isSaidByFirstLetter(next)
                                     ? grammar_.letterTakesAn(next[0])
                                     : grammar_.takesAn(next);
        if (an && *an != (word(index) == "an"))
            change(index, *an ? "an" : "a", FixReason::article);
    }

    // The word `step` places after `index` when only spaces separate them, otherwise none.
    std::string_view ahead(std::size_t index, std::size_t step) const {
        for (std::size_t at = index; at < index + step; ++at)
            if (!joinedToNext(at))
                return "";
        return word(index + step);
    }
    // Whether a mark or the end of the text follows the word.
    bool endsClause(std::size_t index) const {
        return index + 1 >= tokens_.size() ||
               tokens_[index + 1].before.find_first_of(".,;:!?") != std::string_view::npos;
    }
    bool endsSentence(std::size_t index) const {
        return index + 1 >= tokens_.size() ||
               tokens_[index + 1].before.find_first_of(".!?") != std::string_view::npos;
    }
    // "when its written", "but its his": the word opens the sentence, follows a mark or a
    // conjunction.
    bool startsClause(std::size_t index) const {
        return tokens_[index].startsSentence || !joinedToPrevious(index) ||
               sets_.itSubjectAfter.contains(previous(index));
    }
    // A lower-case word that is neither an article nor an "-ing" form.
    bool isBareWord(std::size_t index) const {
        return index < tokens_.size() && textcase::startsLower(tokens_[index].text) &&
               !sets_.articles.contains(word(index)) && !word(index).ends_with("ing");
    }
    bool isNoun(std::size_t index) const {
        return isBareWord(index) &&
               (classes_.isOnlyNoun(word(index)) || classes_.isNounNotModifier(word(index)));
    }
    // "good enough", "asleep;", "seriously for": a describing word with no noun after it to
    // describe, so nothing owned follows a possessive before it. Joined to more such words, it
    // still describes the noun after them: "their brilliant and ongoing contributions".
    bool isModifierEndingPhrase(std::size_t index, const IsWord& isModifier) const {
        std::string_view next = ahead(index, 1);
        return isBareWord(index) && word(index) != "own" && isModifier(word(index)) &&
               (endsClause(index) || sets_.prepositions.contains(next) ||
                (sets_.coordinators.contains(next) && !describesNounAhead(index + 2)) ||
                sets_.modifierClosers.contains(next));
    }
    bool describesNounAhead(std::size_t index) const {
        while (joinedToPrevious(index) && classes_.isModifier(word(index)) && !isNoun(index))
            ++index;
        return joinedToPrevious(index) && isNoun(index);
    }
    // No one owns a pronoun or a preposition, though WordNet counts "me", "he" and "at" as nouns.
    bool isPronounOrPreposition(std::string_view word) const {
        return sets_.subjectPronouns.contains(word) || sets_.objectPronouns.contains(word) ||
               sets_.relativePronouns.contains(word) || sets_.prepositions.contains(word);
    }
    // "lost there bones", "send there kids to", "of there respective owners": a noun, or a
    // describing word and a noun, after "there" is what someone owns, unless a verb before asks
    // whether it exists ("is there time") or "there" opens a clause whose verb follows ("and there
    // lies the", "there remains a").
    bool ownedAfterThere(std::size_t index) const {
        std::string_view before = previous(index);
        std::string_view next = ahead(index, 1);
        // "there may wait", "got there he", "here, there or yonder": WordNet's nouns "may", "he" and
        // "or" (a month, helium, a colour in heraldry) are no one's here.
        if (next.empty() || tokens_[index].startsSentence || isPronounOrPreposition(next) ||
            sets_.auxiliaries.contains(next) || sets_.coordinators.contains(next) ||
            (joinedToPrevious(index) &&
             (sets_.beVerb.contains(before) || sets_.auxiliaries.contains(before))))
            return false;
        if (isBareWord(index + 1) && classes_.isOnlyNoun(next))
            return true;
        if (startsClause(index) || sets_.articles.contains(ahead(index, 2)) || next.ends_with("ed"))
            return false;
        return isNoun(index + 1) ||
               (classes_.isOnlyModifier(next) && !ahead(index, 2).empty() && isNoun(index + 2));
    }
    // "children who's verbal skills", "the sea, who's gently awful stirrings": a describing word,
    // perhaps after an adverb, and then a noun it describes are owned.
    bool modifierThenNoun(std::size_t index) const {
        std::size_t modifier = index + 1;
        if (ahead(index, 1).ends_with("ly") && classes_.isOnlyModifier(ahead(index, 1)))
            ++modifier;
        std::string_view described = ahead(index, modifier - index);
        return isBareWord(modifier) && classes_.isOnlyModifier(described) && !described.ends_with("ly") &&
               !ahead(index, modifier - index + 1).empty() && isNoun(modifier + 1);
    }
    // "its true worth", "its only copy", "its very existence": a describing word, then what is owned,
    // which is no describing word, verb form or word that follows "it's" ("it's true that", "it's
    // only a", "it's not working").
    bool ownsAfterDescribingWord(std::size_t index) const {
        std::string_view owned = ahead(index, 2);
        return classes_.isModifier(ahead(index, 1)) && !owned.empty() && joinedToPrevious(index + 1) &&
               joinedToPrevious(index + 2) && isBareWord(index + 2) && classes_.isWord(owned) &&
               !classes_.isMostlyModifier(owned) && !classes_.isOnlyModifier(owned) &&
               !owned.ends_with("ed") && owned != "that" && owned != "to" &&
               !sets_.itIsNext.contains(owned) && !isPronounOrPreposition(owned) &&
               !sets_.auxiliaries.contains(owned) && !sets_.beVerb.contains(owned) &&
               !sets_.coordinators.contains(owned) && !sets_.possessives.contains(owned);
    }
    // "it's quaintness was": "it is" and a noun are no subject of the verb after them.
    bool ownerOfVerbAfter(std::size_t index) const {
        std::string_view after = ahead(index, 1);
        std::string_view verb = ahead(index, 2);
        return isBareWord(index + 1) && !after.ends_with("ed") && !after.ends_with("ly") &&
               !sets_.itIsNext.contains(after) && !classes_.isOnlyModifier(after) &&
               !classes_.isMostlyModifier(after) &&
               (sets_.beVerb.contains(verb) || sets_.auxiliaries.contains(verb));
    }
    // "from difficult to understand to completely opaque": the "to" of a range opened by "from"
    // a few words before it in the clause.
    bool endsRangeFrom(std::size_t index) const {
        constexpr std::size_t widestRange = 6;
        for (std::size_t at = index; at > 0 && index - at < widestRange && joinedToPrevious(at); --at)
            if (word(at - 1) == "from")
                return true;
        return false;
    }
    // "a file to print the output to.", "what it is a reference to.": a clause that ends in the "to"
    // its verb or noun takes, opened by an infinitive or a question word before it.
    bool strandsTo(std::size_t index) const {
        for (std::size_t at = index; at > 0 && !tokens_[at].startsSentence; --at) {
            std::string_view earlier = word(at - 1);
            if (earlier == "what" || earlier == "which" || earlier == "whom" || earlier == "where" ||
                (earlier == "to" && at < index && classes_.isVerb(word(at)) &&
                 !sets_.articles.contains(word(at))))
                return true;
        }
        return false;
    }
    // "written", "found": a participle of an irregular verb, its own or its past's form.
    bool isIrregularParticiple(std::string_view word) const {
        return sets_.pastParticiples.contains(word) || sets_.irregularPast.contains(word);
    }
    // "its written on", "its treated as", "its called.": a past participle closed by a preposition or
    // the clause's end describes nothing that is owned.
    bool isParticipleEndingPhrase(std::size_t index) const {
        std::string_view participle = ahead(index - 1, 1);
        std::string_view next = ahead(index, 1);
        std::string_view stem =
            participle.substr(0, participle.size() - std::min<std::size_t>(2, participle.size()));
        bool regular =
            participle.ends_with("ed") && (classes_.isVerb(stem) || classes_.isVerb(std::string(stem) + "e"));
        return isBareWord(index) && (regular || isIrregularParticiple(participle)) &&
               (endsClause(index) || sets_.prepositions.contains(next) || next == "as" || next == "to");
    }
    // "the fix is to close the file", "to slow it down": a verb with its object.
    bool isVerbWithObject(std::size_t index) const {
        std::string_view object = ahead(index, 1);
        return classes_.isVerb(word(index)) &&
               (sets_.articles.contains(object) || sets_.possessives.contains(object) ||
                sets_.objectPronouns.contains(object) ||
                (object.ends_with("ly") && !ahead(index, 2).empty()));
    }
    // "to slowly.", "his dream to.", "had to many": "to" where no verb can follow it; after "a
    // reason" or "the chance" a verb left out may.
    bool meansTooByItsPlace(std::size_t index) const {
        std::string_view before = previous(index);
        std::string_view after = ahead(index, 1);
        bool adverbEndingPhrase = after.ends_with("ly") && !endsRangeFrom(index) &&
                                  isModifierEndingPhrase(index + 1, classes_.isOnlyModifier);
        bool endsAfterOwnedNoun =
            endsSentence(index) && index >= 2 && joinedToPrevious(index) && joinedToPrevious(index - 1) &&
            (sets_.articles.contains(word(index - 2)) || sets_.possessives.contains(word(index - 2))) &&
            classes_.isNounNotModifier(before) && !sets_.infinitiveNouns.contains(before) &&
            !strandsTo(index);
        // "had too many", but "had to close": a word that may be a verb is the one "have to" needs.
        bool degreeAfterHave = joinedToPrevious(index) && sets_.haveVerb.contains(before) &&
                               sets_.tooNext.contains(after) && !classes_.isVerb(after);
        return adverbEndingPhrase || endsAfterOwnedNoun || degreeAfterHave;
    }

    void confusable(std::size_t index) {
        std::string_view current = word(index);
        std::string_view before = previous(index);
        std::string_view after = joinedToNext(index) ? word(index + 1) : "";
        auto to = [&](std::string_view replacement) { change(index, replacement, FixReason::confusable); };
        bool beVerbBefore = sets_.beVerb.contains(before) && joinedToPrevious(index);
        // "is there not", "will there not be": a question puts the verb before "there", never
        // before "they are".
        bool afterInvertedVerb =
            (beVerbBefore || sets_.auxiliaries.contains(before)) && joinedToPrevious(index);
        // "of it is", "to you are": after a preposition only a possessive fits.
        // "you're attention", "who's wife": "you are" and "who is" are not followed by a bare noun.
        // WordNet counts "a" only as a noun (the letter, the vitamin), yet it is the article; and
        // "shopping" only as a noun, yet after "you're" it is the verb going on.
        bool bareWordNext = !after.empty() && textcase::startsLower(tokens_[index + 1].text) &&
                            !sets_.articles.contains(after) && !after.ends_with("ing") &&
                            !isPronounOrPreposition(after);
        bool nounNext = bareWordNext && classes_.isOnlyNoun(after);
        // "state you're case", "the plane who's pilot fell": what follows "you are" or "who is"
        // is never a noun that is also a verb; a word that may describe is left alone.
        bool ownedNext = bareWordNext && !after.ends_with("ed") && classes_.isNounNotModifier(after);
        bool afterPreposition =
            sets_.prepositions.contains(before) && joinedToPrevious(index) && !after.empty();
        // "their will be", "their had been": a possessive is never followed by a verb.
        std::string_view afterNext = joinedToNext(index) && joinedToNext(index + 1) ? word(index + 2) : "";
        bool existentialVerbAfter =
            sets_.auxiliaries.contains(after) && (afterNext == "be" || afterNext == "been");
        // "sat their crocheting": where someone stays, then what they do.
        bool placeAfterStayVerb = sets_.stayVerbs.contains(before) && joinedToPrevious(index) &&
                                  after.size() > 4 && after.ends_with("ing");
        if ((current == "their" || current == "they're") &&
            (sets_.beVerb.contains(after) || (beVerbBefore && sets_.thereNext.contains(after)) ||
             existentialVerbAfter || placeAfterStayVerb ||
             (current == "their" && (endsClause(index) || sets_.prepositions.contains(after) ||
                                     sets_.coordinators.contains(after))))) {
            // "was their.", "lived their for", "are their but": a possessive never ends a clause
            // nor stands before a preposition or a conjunction.
            to("there");
        } else if (current == "their's" || current == "their’s") {
            // "theirs" has no apostrophe: "their's" is only ever "there's".
            to("there's");
        } else if ((current == "there" || current == "they're") && after == "own") {
            to("their");
        } else if (current == "there" && !existentialVerbAfter && ownedAfterThere(index)) {
            to("their");
        } else if (current == "they're" && afterPreposition) {
            to("their");
        } else if ((current == "their" || current == "there") && !afterInvertedVerb && !afterPreposition &&
                   (sets_.theyAreNext.contains(after) ||
                    (current == "their" && !after.empty() &&
                     ((after != "all" && isModifierEndingPhrase(index + 1, classes_.isOnlyModifier)) ||
                      isParticipleEndingPhrase(index + 1) || after == "too" || after == "also")))) {
            // No one's "too" or "also" follows a possessive, nor a participle that ends its phrase
            // ("their found to stand", "their forewarned of"); "they gave their all" is theirs.
            to("they're");
        } else if (current == "your" && sets_.youAreNext.contains(after)) {
            to("you're");
        } else if ((current == "you're" || current == "who's") &&
                   (after == "own" || afterPreposition || ownedNext || modifierThenNoun(index))) {
            to(current == "you're" ? "your" : "whose");
        } else if (current == "then" && joinedToPrevious(index) && joinedToNext(index) &&
                   (isComparative(before) || sets_.thanPrevious.contains(before) ||
                    (index >= 2 && sets_.thanTwoPrevious.contains(word(index - 2)) &&
                     joinedToPrevious(index - 1)) ||
                    comparesInClause(index))) {
            // Only with what is compared after it: "she ate more then." is about time.
            to("than");
        } else if (current == "than" &&
                   (sets_.thenPrevious.contains(before) || tokens_[index].startsSentence)) {
            to("then");
        } else if (current == "too" && joinedToNext(index) &&
                   (sets_.articles.contains(after) || sets_.possessives.contains(after))) {
            // "too" qualifies a describing word or a quantity, never an article or a possessive.
            to("to");
        } else if (current == "to" &&
                   ((joinedToNext(index) && sets_.tooPrevious.contains(before) &&
                     sets_.tooNext.contains(after) && !isVerbWithObject(index + 1)) ||
                    (after == "much" && !isComparative(ahead(index, 2)) &&
                     !sets_.thanTwoPrevious.contains(ahead(index, 2)) && !sets_.takesTo.contains(before)) ||
                    (sets_.modal.contains(after) && sets_.subjectPronouns.contains(before)) ||
                    setOffByCommas(index) || meansTooByItsPlace(index))) {
            // No verb after "to" is a modal ("you to can") and no object of "to" is "much", unless
            // "much" qualifies a comparison ("leads to much clearer tests", "to much more") or "to" is the
            // one a word before it takes ("led to much debate", "never amount to much"); a modal after a
            // clause that ends in "to" is the next verb ("the names map to may change"). "to" set off by
            // commas is "also".
            to("too");
        } else if (current == "loose" &&
                   (sets_.losePrevious.contains(before) || sets_.possessives.contains(after))) {
            to("lose");
        } else if (current == "lose" && sets_.loosePrevious.contains(before)) {
            to("loose");
        } else if (current == "effect" &&
                   (sets_.affectPrevious.contains(before) || sets_.objectPronouns.contains(after) ||
                    ((before == "which" || before == "who") && joinedToPrevious(index) && !after.empty()))) {
            // "which effect the result": after "which" or "who" the verb, never the noun; "that" may
            // point at the noun ("to that effect").
            to("affect");
        } else if (current == "affect" &&
                   (sets_.effectPrevious.contains(before) || sets_.effectNext.contains(after) ||
                    isAdjectiveAfterArticle(index) || isAfterArticleAndNoun(index))) {
            to("effect");
        } else if (current == "its" && !afterPreposition && !ownsAfterDescribingWord(index) &&
                   ahead(index, 2) != "own" &&
                   (sets_.itIsNext.contains(after) || sets_.prepositions.contains(after) ||
                    sets_.possessives.contains(after) || isParticipleEndingPhrase(index + 1) ||
                    (!after.empty() && startsClause(index) &&
                     isModifierEndingPhrase(index + 1, classes_.isMostlyModifier)))) {
            // A possessive is followed by what it owns, never by a preposition or another possessive
            // ("its in the lap", "its his"), nor at the start of a clause by a describing word that
            // ends the phrase ("when its written", "if its good enough"). Mostly describing words
            // count here, where the clause start keeps "did its best to" apart; after "their"
            // only words never tagged otherwise do ("did their best for").
            to("it's");
        } else if (current == "it's" && (after == "own" || afterPreposition ||
                                         (nounNext && joinedToPrevious(index) &&
                                          !opensClauseOfItsOwn(index) && !sets_.itIsNext.contains(after)) ||
                                         ownerOfVerbAfter(index))) {
            // Inside a clause "it's" + a noun is a possessive ("fits it's criteria"); at its start
            // the noun may be what it is ("It's noon.", "but it's life"), though after "and" or "or"
            // a noun is as likely owned ("the data and it's parity").
            to("its");
        } else if (current == "whose" && sets_.whoIsNext.contains(after)) {
            to("who's");
        } else if (current == "ill" && (startsClause(index) || opensAnswer(before)) && isBareVerb(after)) {
            // "ill check", "but ill be there", "ok ill go": "ill" that opens a clause before a verb
            // is "I'll"; the describing word goes before what it describes ("ill health", "ill
            // effects").
            change(index, "I'll", FixReason::contraction);
        }
    }

    // "ok", "sure", "I think": what a clause follows without a mark in chat.
    static bool opensAnswer(std::string_view word) {
        constexpr std::array<std::string_view, 9> openers{"ok",    "okay",  "yes",   "yeah", "sure",
                                                          "maybe", "think", "guess", "hope"};
        return std::find(openers.begin(), openers.end(), word) != openers.end();
    }

    // A verb in its base form that is no noun alone: "be", "check", "send"; not "will".
    bool isBareVerb(std::string_view word) const {
        return !word.empty() && word != "will" && classes_.isVerb(word) && !classes_.isOnlyNoun(word) &&
               !word.ends_with("s") && !word.ends_with("ed") && !word.ends_with("ing");
    }

    bool opensClauseOfItsOwn(std::size_t index) const {
        std::string_view before = previous(index);
        return sets_.itSubjectAfter.contains(before) && before != "and" && before != "or";
    }
    bool isNoSubjectAfter(std::string_view word) const {
        return sets_.notASubjectAfter.contains(word) || sets_.mandative.contains(word);
    }
    // "he", "she" or "it" as the subject of a verb in the present.
    bool isThirdPersonSubject(std::size_t index) const {
        std::string_view current = word(index);
        if (current != "he" && current != "she" && current != "it")
            return false;
        std::string_view before = previous(index);
        bool mandativeThat = before == "that" && index >= 2 && joinedToPrevious(index - 1) &&
                             sets_.mandative.contains(word(index - 2));
        if (isNoSubjectAfter(before) || mandativeThat)
            return false;
        if (current != "it")
            return true;
        // "it" is also an object: "let it go".
        return tokens_[index].startsSentence || !joinedToPrevious(index) ||
               sets_.itSubjectAfter.contains(before);
    }

    std::optional<std::string> thirdPersonOf(std::string_view verb) const {
        if (verb.size() < 2 || verb.ends_with("s") || verb.ends_with("ed") || verb.ends_with("ly") ||
            verb.ends_with("ing") || verb.find('\'') != std::string_view::npos ||
            sets_.notAVerb.contains(verb) || sets_.pastIsBase.contains(verb) ||
            sets_.irregularPast.contains(verb) || sets_.modal.contains(verb) ||
            classes_.isMostlyModifier(verb))
            return std::nullopt;
        if (verb == "have")
            return "has";
        if (verb == "do")
            return "does";
        if (verb == "are")
            return "is";
        if (verb == "don't")
            return "doesn't";
        return sFormOf(verb);
    }

    // "goes", "watches", "tries", "sings": the form a verb takes after "he", when both are words.
    std::optional<std::string> sFormOf(std::string_view verb) const {
        if (verb.size() < 2)
            return std::nullopt;
        std::string form(verb);
        bool sibilant = verb.ends_with("s") || verb.ends_with("x") || verb.ends_with("z") ||
                        verb.ends_with("ch") || verb.ends_with("sh") || verb.ends_with("o");
        bool consonantY = verb.ends_with("y") &&
                          std::string_view("aeiou").find(verb[verb.size() - 2]) == std::string_view::npos;
        if (sibilant)
            form += "es";
        else if (consonantY)
            form = form.substr(0, form.size() - 1) + "ies";
        else
            form += "s";
        if (!classes_.isWord(verb) || !classes_.isWord(form))
            return std::nullopt;
        return form;
    }

    void agreement(std::size_t index) {
        if (!joinedToNext(index))
            return;
        std::string_view verb = word(index + 1);
        // "it don't" is wrong wherever "it" stands; other verbs after an object "it" are not its verbs.
        bool itDont = word(index) == "it" && verb == "don't" && !isNoSubjectAfter(previous(index));
        if (!isThirdPersonSubject(index) && !itDont)
            return;
        std::optional<std::string> form = verb == "don't"    ? std::optional<std::string>("doesn't")
                                          : verb == "aren't" ? std::optional<std::string>("isn't")
                                                             : thirdPersonOf(verb);
        if (form && textcase::startsLower(tokens_[index + 1].text))
            change(index + 1, *form, FixReason::agreement);
    }

    // "we" and "they" are always subjects; "you" is not ("meeting you was a pleasure").
    void pluralAgreement(std::size_t index) {
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 8> pluralForms{{
            {"was", "were"},
            {"wasn't", "weren't"},
            {"is", "are"},
            {"isn't", "aren't"},
            {"has", "have"},
            {"hasn't", "haven't"},
            {"does", "do"},
            {"doesn't", "don't"},
        }};
        if ((word(index) != "we" && word(index) != "they") || !joinedToNext(index) ||
            !textcase::startsLower(tokens_[index + 1].text))
            return;
        auto found = std::find_if(pluralForms.begin(), pluralForms.end(),
                                  [&](const auto& form) { return form.first == word(index + 1); });
        if (found != pluralForms.end())
            change(index + 1, found->second, FixReason::pluralAgreement);
    }

    // "should of known": "of" sounds like the "'ve" of "should've"; only a participle tells it from
    // "of" that belongs to what follows.
    void haveAfterModal(std::size_t index) {
        if (word(index) != "of" || !sets_.haveModals.contains(previous(index)) || !joinedToPrevious(index) ||
            !joinedToNext(index) || !textcase::startsLower(tokens_[index].text))
            return;
        std::string_view next = word(index + 1);
        if (next.ends_with("ed") || isIrregularParticiple(next))
            change(index, "have", FixReason::modalHave);
    }

    // "he can sings", "they will goes": after a subject and a modal the verb takes its base form.
    void baseAfterModal(std::size_t index) {
        if (!sets_.modal.contains(word(index)) || !sets_.subjectPronouns.contains(previous(index)) ||
            !joinedToPrevious(index) || !joinedToNext(index) || !textcase::startsLower(tokens_[index].text) ||
            !textcase::startsLower(tokens_[index + 1].text))
            return;
        // The endings `sFormOf` writes, and what each replaced.
        constexpr std::array<std::pair<std::string_view, std::string_view>, 3> endings{
            {{"s", ""}, {"es", ""}, {"ies", "y"}}};
        std::string_view verb = word(index + 1);
        for (const auto& [ending, replaced] : endings) {
            if (verb.size() <= ending.size() || !verb.ends_with(ending))
                continue;
            std::string base =
                std::string(verb.substr(0, verb.size() - ending.size())) + std::string(replaced);
            if (classes_.isVerb(base) && !sets_.notAVerb.contains(base) && !classes_.isMostlyModifier(base) &&
                sFormOf(base) == verb) {
                change(index + 1, base, FixReason::baseForm);
                return;
            }
        }
    }

    // "had went", "have never wrote": the perfect joins "have" to the participle. An adverb may
    // stand between them.
    void participleAfterHave(std::size_t index) {
        static constexpr std::array<std::string_view, 4> haveForms{"have", "has", "had", "having"};
        static constexpr std::array<std::string_view, 8> between{"never", "already", "just", "always",
                                                                 "ever",  "not",     "also", "recently"};
        std::string_view current = word(index);
        bool have = std::find(haveForms.begin(), haveForms.end(), current) != haveForms.end() ||
                    current.ends_with("'ve") || current.ends_with("’ve");
        if (!have)
            return;
        std::size_t verb = index + 1;
        if (std::find(between.begin(), between.end(), ahead(index, 1)) != between.end())
            ++verb;
        if (ahead(index, verb - index).empty() || !textcase::startsLower(tokens_[verb].text))
            return;
        if (std::optional<std::string> participle = grammar_.participleOf(word(verb)))
            change(verb, *participle, FixReason::participle);
    }

    const GrammarRules& grammar_;
    const GrammarRules::Sets& sets_;
    const std::vector<Token>& tokens_;
    const WordClasses& classes_;
    std::vector<std::string> lowered_;
    std::vector<Change> changes_;
};

} // namespace

GrammarRules::GrammarRules(const RuleTables& tables) {
    constexpr std::string_view confusables = "english-confusables.tsv";
    constexpr std::string_view agreement = "english-agreement.tsv";
    constexpr std::string_view articles = "english-articles.tsv";
    sets_ = Sets{
        tables.set(confusables, "be-verb"),           tables.set(confusables, "there-next"),
        tables.set(confusables, "they-are-next"),     tables.set(confusables, "you-are-next"),
        tables.set(confusables, "than-previous"),     tables.set(confusables, "than-two-previous"),
        tables.set(confusables, "then-previous"),     tables.set(confusables, "too-previous"),
        tables.set(confusables, "too-next"),          tables.set(confusables, "lose-previous"),
        tables.set(confusables, "loose-previous"),    tables.set(confusables, "affect-previous"),
        tables.set(confusables, "effect-previous"),   tables.set(confusables, "it-is-next"),
        tables.set(confusables, "who-is-next"),       tables.set(confusables, "prepositions"),
        tables.set(confusables, "auxiliaries"),       tables.set(confusables, "stay-verbs"),
        tables.set(confusables, "articles"),          tables.set(confusables, "adjective-endings"),
        tables.set(confusables, "not-comparative"),   tables.set(confusables, "possessives"),
        tables.set(confusables, "object-pronouns"),   tables.set(confusables, "coordinators"),
        tables.set(confusables, "have-verb"),         tables.set(confusables, "effect-next"),
        tables.set(confusables, "modifier-closers"),  tables.set(agreement, "irregular-past"),
        tables.set(agreement, "past-is-base"),        tables.set(agreement, "modal"),
        tables.set(agreement, "not-a-verb"),          tables.set(agreement, "not-a-subject-after"),
        tables.set(agreement, "it-subject-after"),    tables.set(agreement, "have-modals"),
        tables.set(agreement, "past-participles"),    tables.set(confusables, "subject-pronouns"),
        tables.set(confusables, "infinitive-nouns"),  tables.set(confusables, "takes-to"),
        tables.set(confusables, "relative-pronouns"), tables.set(agreement, "mandative"),
    };
    consonantSounds_ = tables.set(articles, "consonant-sound").words();
    vowelSoundUn_ = tables.set(articles, "vowel-sound-un").words();
    silentH_ = tables.set(articles, "silent-h").words();
    vowelSoundLetters_ = tables.set(articles, "vowel-sound-letters");
    readPairs(tables, "english-contractions.tsv", contractions_);
    readPairs(tables, "english-irregular-pasts.tsv", irregularPasts_);
    readPairs(tables, "english-participles.tsv", participles_);
    for (const auto& [language, words] : tables.rows("repetitions.tsv"))
        for (const std::string& word : words)
            repetitions_.emplace_back(language + " " + word);
    std::sort(repetitions_.begin(), repetitions_.end());
}

void GrammarRules::readPairs(const RuleTables& tables, std::string_view file, Pairs& pairs) {
    for (const auto& [typed, meant] : tables.rows(file)) {
        if (meant.size() != 1)
            throw RuleTableError(std::string(file) + ": " + typed + " needs exactly one word beside it");
        pairs.emplace(typed, meant.front());
    }
}

std::optional<std::string> GrammarRules::pairOf(const Pairs& pairs, std::string_view word) {
    auto found = pairs.find(word);
    if (found == pairs.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::string> GrammarRules::irregularPast(std::string_view word) const {
    return pairOf(irregularPasts_, word);
}

std::optional<std::string> GrammarRules::participleOf(std::string_view past) const {
    return pairOf(participles_, past);
}

std::vector<Change> GrammarRules::check(const std::vector<Token>& tokens, const WordClasses& classes) const {
    return Rules(*this, tokens, classes).run();
}

std::optional<std::string> GrammarRules::contraction(std::string_view word) const {
    auto found = contractions_.find(textcase::lower(word));
    if (found == contractions_.end())
        return std::nullopt;
    std::string_view full = found->second;
    if (full.starts_with("I'"))
        return textcase::caseOf(word) == textcase::WordCase::upper ? textcase::upper(full)
                                                                   : std::string(full);
    return textcase::inCaseOf(full, word);
}

std::optional<bool> GrammarRules::takesAn(std::string_view word) const {
    if (word.empty() || !std::isalpha(static_cast<unsigned char>(word[0])))
        return std::nullopt;
    // A letter said by its name before a hyphen or a number: "a U-turn", "an X-ray", "an e-mail",
    // "a U32", "an F16".
    bool letterBeforeHyphen = word.size() > 2 && word[1] == '-';
    bool letterBeforeNumber = word.size() > 1 && std::isdigit(static_cast<unsigned char>(word[1]));
    if (letterBeforeHyphen || letterBeforeNumber)
        return letterTakesAn(word[0]);
    if (isAllCapitals(word) && word.size() <= 5)
        return isSaidAsWord(word) ? std::nullopt : std::optional<bool>(letterTakesAn(word[0]));
    // "XPath", "SQLite": read by the name of its first letter or as a word, as the reader likes.
    if (word.size() > 1 && std::isupper(static_cast<unsigned char>(word[0])) &&
        std::isupper(static_cast<unsigned char>(word[1])))
        return std::nullopt;
    // The first part of a hyphenated word is said first: "an ftp-server", "an hour-long wait".
    std::string lower = textcase::lower(word.substr(0, word.find('-')));
    if (lower.size() < 2)
        return std::nullopt;
    if (startsWithAny(lower, silentH_) || startsWithAny(lower, vowelSoundUn_))
        return true;
    if (startsWithAny(lower, consonantSounds_))
        return false;
    // No vowel to say it by: "an rc file", "an ld option"; but a capital opens an abbreviation said
    // as its word: "a St. Bernard", "a Dr. Who episode".
    if (lower.find_first_of("aeiouy") == std::string::npos)
        return std::isupper(static_cast<unsigned char>(word[0]))
                   ? std::nullopt
                   : std::optional<bool>(letterTakesAn(lower[0]));
    return std::string_view("aeiou").find(lower[0]) != std::string_view::npos;
}

bool GrammarRules::letterTakesAn(char letter) const {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return vowelSoundLetters_.contains(std::string_view(&upper, 1));
}

bool GrammarRules::repetitionIsMistake(std::string_view language, std::string_view word) const {
    if (language == "vi")
        return false;
    std::string key = std::string(language) + " " + std::string(word);
    return !std::binary_search(repetitions_.begin(), repetitions_.end(), key);
}

} // namespace clarivo::service::grammar
