#include "service/EnglishLanguageModel.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace clarivo {
namespace {

namespace fs = std::filesystem;
using service::EnglishLanguageModel;

// Writes a trigram model in pocketsphinx's packed trie form: log10 values in, the file's own base
// 1.0001 out, each value given the whole block of 256 codes that the reader merges into one.
class TrieFile {
public:
    std::map<std::string, std::pair<double, double>> unigrams; // probability, back-off
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> bigrams;
    std::map<std::tuple<std::string, std::string, std::string>, double> trigrams;

    std::string bytes() const {
        std::vector<std::string> words;
        for (const auto& [word, values] : unigrams)
            words.push_back(word);
        auto id = [&](const std::string& word) {
            return static_cast<std::uint32_t>(std::lower_bound(words.begin(), words.end(), word) -
                                              words.begin());
        };
        std::set<double> pairProbabilities, pairBackoffs, tripleProbabilities;
        for (const auto& [pair, values] : bigrams) {
            pairProbabilities.insert(values.first);
            pairBackoffs.insert(values.second);
        }
        for (const auto& [triple, value] : trigrams)
            tripleProbabilities.insert(value);
        // Pairs under their second word by their first; triples under their last pair.
        std::vector<std::pair<std::string, std::string>> pairs;
        for (const auto& [pair, values] : bigrams)
            pairs.push_back(pair);
        std::sort(pairs.begin(), pairs.end(), [&](const auto& a, const auto& b) {
            return std::pair(id(a.second), id(a.first)) < std::pair(id(b.second), id(b.first));
        });
        std::string out = "Trie Language Model";
        out += '\3';
        put(out, static_cast<std::uint32_t>(words.size()));
        put(out, static_cast<std::uint32_t>(bigrams.size()));
        put(out, static_cast<std::uint32_t>(trigrams.size()));
        put(out, std::int32_t{1});
        for (const std::set<double>* values : {&pairProbabilities, &pairBackoffs, &tripleProbabilities})
            putBins(out, *values);
        std::uint32_t pairIndex = 0;
        for (const std::string& word : words) {
            put(out, stored(unigrams.at(word).first));
            put(out, stored(unigrams.at(word).second));
            put(out, pairIndex);
            pairIndex += static_cast<std::uint32_t>(std::count_if(
                pairs.begin(), pairs.end(), [&](const auto& pair) { return pair.second == word; }));
        }
        put(out, 0.0f);
        put(out, 0.0f);
        put(out, pairIndex);
        auto wordBits = static_cast<unsigned>(std::bit_width(words.size()));
        auto nextBits = static_cast<unsigned>(std::bit_width(trigrams.size()));
        Bits pairBits;
        std::vector<std::string> tripleOrder;
        Bits tripleBits;
        std::uint32_t tripleIndex = 0;
        for (const auto& [first, second] : pairs) {
            pairBits.put(id(first), wordBits);
            pairBits.put(code(pairBackoffs, bigrams.at({first, second}).second), 16);
            pairBits.put(code(pairProbabilities, bigrams.at({first, second}).first), 16);
            pairBits.put(tripleIndex, nextBits);
            std::vector<std::pair<std::uint32_t, double>> under;
            for (const auto& [triple, value] : trigrams)
                if (std::get<1>(triple) == first && std::get<2>(triple) == second)
                    under.emplace_back(id(std::get<0>(triple)), value);
            std::sort(under.begin(), under.end());
            for (const auto& [earlier, value] : under) {
                tripleBits.put(earlier, wordBits);
                tripleBits.put(code(tripleProbabilities, value), 16);
                ++tripleIndex;
            }
        }
        pairBits.put(0, wordBits + 32);
        pairBits.put(tripleIndex, nextBits);
        out += pairBits.bytes(bigrams.size(), wordBits + 32 + nextBits);
        out += tripleBits.bytes(trigrams.size(), wordBits + 16);
        std::string text;
        for (const std::string& word : words)
            text += word + '\0';
        put(out, static_cast<std::int32_t>(text.size()));
        return out + text;
    }

private:
    class Bits {
    public:
        void put(std::uint64_t value, unsigned length) {
            for (unsigned i = 0; i < length; ++i, ++at_) {
                if (at_ / 8 >= bytes_.size())
                    bytes_.push_back('\0');
                if ((value >> i) & 1)
                    bytes_[at_ / 8] = static_cast<char>(bytes_[at_ / 8] | (1 << (at_ % 8)));
            }
        }
        // As long as the file makes it: one more entry, and 8 bytes to spare.
        std::string bytes(std::size_t entries, unsigned totalBits) const {
            std::string sized = bytes_;
            sized.resize(((entries + 1) * totalBits + 7) / 8 + 8, '\0');
            return sized;
        }

    private:
        std::string bytes_;
        std::size_t at_ = 0;
    };

    static float stored(double log10Value) { return static_cast<float>(log10Value / std::log10(1.0001)); }
    template <class T> static void put(std::string& out, T value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof(value));
    }
    static std::uint32_t code(const std::set<double>& values, double value) {
        return static_cast<std::uint32_t>(std::distance(values.begin(), values.find(value))) * 256;
    }
    static void putBins(std::string& out, const std::set<double>& values) {
        std::vector<double> sorted(values.begin(), values.end());
        for (std::size_t block = 0; block < 256; ++block)
            for (std::size_t i = 0; i < 256; ++i)
                put(out, stored(sorted.empty() ? 0 : sorted[std::min(block, sorted.size() - 1)]));
    }
};

class EnglishLanguageModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        file_ =
            fs::temp_directory_path() / ("clarivo-language-model-" + std::to_string(::getpid()) + ".lm.bin");
        model_.unigrams = {{"<s>", {-9, -0.2}},   {"</s>", {-1.0, 0}},   {"a", {-1.5, -0.4}},
                           {"cat", {-3.0, -0.3}}, {"sat", {-3.5, -0.2}}, {"the", {-1.2, -0.5}}};
        model_.bigrams = {{{"the", "cat"}, {-1.0, -0.25}},
                          {{"cat", "sat"}, {-1.5, -0.1}},
                          // within a factor of two of what "sat" alone predicts after "a": left out
                          {{"a", "sat"}, {-3.7, -0.1}},
                          {{"cat", "the"}, {-0.4, -0.35}},
                          {{"<s>", "the"}, {-0.3, -0.15}}};
        model_.trigrams = {{{"the", "cat", "sat"}, -0.4},
                           // more than a factor of two from what "cat sat" predicts: kept
                           {{"a", "cat", "sat"}, -1.1},
                           // less: left out
                           {{"sat", "cat", "sat"}, -1.6}};
    }
    void TearDown() override { fs::remove(file_); }
    fs::path write(const std::string& bytes) {
        std::ofstream(file_, std::ios::binary) << bytes;
        return file_;
    }
    std::string errorOfLoading(const std::string& bytes) {
        try {
            EnglishLanguageModel model(write(bytes));
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "no error";
    }

    TrieFile model_;
    fs::path file_;
};

TEST_F(EnglishLanguageModelTest, BacksOffFromTriplesToPairsToWords) {
    EnglishLanguageModel model(write(model_.bytes()));
    struct Case {
        const char* word;
        const char* previous;
        const char* beforePrevious;
        double expected;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"cat", "", "", -3.0},
             {"cat", "the", "", -1.0},
             {"sat", "cat", "the", -0.4},
             {"sat", "cat", "a", -1.1},
             // an unseen triple: the pair, with the back-off of the two words before
             {"sat", "cat", "<s>", -1.5},
             {"cat", "the", "<s>", -1.0 - 0.15},
             {"cat", "the", "cat", -1.0 - 0.35},
             // a triple left out reads as unseen
             {"sat", "cat", "sat", -1.5},
             // an unseen pair: the word, with the back-offs of the words before
             {"a", "cat", "", -1.5 - 0.3},
             {"a", "cat", "the", -1.5 - 0.3 - 0.25},
             // a pair left out reads as unseen
             {"sat", "a", "", -3.5 - 0.4},
             // an unknown word ends the context
             {"sat", "cat", "dog", -1.5},
             {"cat", "dog", "the", -3.0},
             {"the", "<s>", "", -0.3},
         }) {
        std::optional<double> got = model.logProbability(c.word, c.previous, c.beforePrevious);
        ASSERT_TRUE(got) << c.word;
        EXPECT_NEAR(*got, c.expected, 1e-3) << c.beforePrevious << " " << c.previous << " " << c.word;
    }
    EXPECT_EQ(model.logProbability("dog", "the"), std::nullopt);
    EXPECT_EQ(EnglishLanguageModel().logProbability("the"), std::nullopt) << "no model knows no word";
}

TEST_F(EnglishLanguageModelTest, ADamagedFileIsAClearError) {
    std::string good = model_.bytes();
    std::string wrongOrder = good;
    wrongOrder[19] = '\2';
    for (const auto& [bytes, why] : std::initializer_list<std::pair<std::string, std::string>>{
             {"Not a model at all, just text", "not a language model in the packed trie form"},
             {wrongOrder, "only a trigram model can be read"},
             {good + "more", "more follows the word list"},
         })
        EXPECT_EQ(errorOfLoading(bytes), file_.string() + ": " + why);
    EXPECT_EQ(errorOfLoading(good.substr(0, good.size() / 2)),
              file_.string() + " ends early: not a whole language model");
    fs::path missing = file_.parent_path() / "no-such-model.lm.bin";
    try {
        EnglishLanguageModel model(missing);
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).find("cannot read " + missing.string()), 0u) << error.what();
    }
}

} // namespace
} // namespace clarivo
