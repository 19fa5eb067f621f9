#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace clarivo::service {

// Why the offline backend changed something.
enum class FixReason {
    spelling,
    irregularPast,
    baseForm,
    pronounI,
    sentenceCapital,
    capitalisedWord,
    repeatedWord,
    doubledSpace,
    article,
    contraction,
    confusable,
    agreement,
    pluralAgreement,
    modalHave,
    participle,
};

// The offline backend's texts, in English or Vietnamese; any other explanation language gets
// English.
class Explanations {
public:
    static constexpr std::string_view languages[] = {"en", "vi"};

    explicit Explanations(std::string_view explainLanguage);

    std::string why(FixReason reason) const;
    // A line for the explanation on why a rule of grammar holds; empty for plain slips.
    std::string rule(FixReason reason) const;
    // The line for a confusable word replaced by another, with what each of the two means;
    // the general line when the pair is not one of the known sets.
    std::string confusedPair(std::string_view from, std::string_view to) const;
    // That the text spells some words the American way and some the British way, and that
    // both were kept as written.
    std::string mixedVariants(std::string_view american, std::string_view british) const;
    std::string summary(std::size_t fixes) const;
    std::string noMistakes() const;
    std::string unsupportedLanguage() const;
    std::string tooManyUnknownWords() const;

private:
    bool vietnamese_;
};

} // namespace clarivo::service
