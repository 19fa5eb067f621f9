#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

namespace clarivo::service {

// How likely an English word is after the one or two words before it: the trigram model of
// general American English that Debian's pocketsphinx-en-us ships for speech recognition, read
// from its packed "trie" form. The whole model would take 27 MB; only the pairs and triples whose
// probability differs clearly from what the shorter context predicts are kept, with their
// logarithms in 8 bits. Read-only after construction, so safe from several threads.
class EnglishLanguageModel {
public:
    static const std::filesystem::path systemModel;
    // The word before a sentence's first.
    static constexpr std::string_view sentenceStart = "<s>";

    // No model: no word is known.
    EnglishLanguageModel() = default;
    // Throws std::runtime_error naming the file when it cannot be read or is not such a model.
    explicit EnglishLanguageModel(const std::filesystem::path& file);

    // log10 of the probability of the lower-case `word` after `previous` and, before that,
    // `beforePrevious`, backing off to fewer words where the model has not seen them together; a
    // context word it does not know, or an empty one, ends the context. None for an unknown word.
    std::optional<double> logProbability(std::string_view word, std::string_view previous = {},
                                         std::string_view beforePrevious = {}) const;

    // The copy kept in memory; defined where it is read.
    struct Model;

private:
    std::shared_ptr<const Model> model_;
};

} // namespace clarivo::service
