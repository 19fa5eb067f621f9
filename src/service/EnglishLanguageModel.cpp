#include "service/EnglishLanguageModel.h"

#include "service/WordTable.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace clarivo::service {
namespace {

// The file packs its bits little-end first, and so does the copy.
static_assert(std::endian::native == std::endian::little);

constexpr std::string_view header = "Trie Language Model";
constexpr std::uint8_t trigramOrder = 3;
constexpr std::uint8_t fileCodeBits = 16;
constexpr std::uint8_t keptCodeBits = 8;
constexpr std::size_t keptCodes = std::size_t{1} << keptCodeBits;
constexpr std::size_t fileBinsBytes = (std::size_t{1} << fileCodeBits) * sizeof(float);
// The file keeps its logarithms to base 1.0001, pocketsphinx's own.
const double log10OfFileBase = std::log10(1.0001);
// A pair is kept when its log10 probability differs from what the word's own predicts by this much
// (a factor of two), a triple when it differs from what its last pair predicts by as much.
constexpr double telling = 0.3;
// A packed array ends with one more entry, for the last "next", and room for an 8-byte read.
constexpr std::size_t readSlack = sizeof(std::uint64_t);

struct Unigram {
    float probability;
    float backoff;
    std::uint32_t next;
};
static_assert(sizeof(Unigram) == 12);

struct Range {
    std::uint32_t begin;
    std::uint32_t end;
};

// Entries packed bit by bit: a word's index, `codes` codes, then (for pairs) the first triple
// the entry leads to.
struct Packed {
    const unsigned char* bits = nullptr;
    std::uint32_t entries = 0;
    std::uint8_t wordBits = 0;
    std::uint8_t codes = 0;
    std::uint8_t codeBits = 0;
    std::uint8_t nextBits = 0;

    std::uint8_t totalBits() const {
        return static_cast<std::uint8_t>(wordBits + codes * codeBits + nextBits);
    }
    std::uint32_t field(std::uint32_t entry, std::uint32_t offset, std::uint8_t length) const {
        std::size_t bit = std::size_t{entry} * totalBits() + offset;
        std::uint64_t word;
        std::memcpy(&word, bits + bit / 8, sizeof(word));
        return static_cast<std::uint32_t>((word >> (bit % 8)) & ((std::uint64_t{1} << length) - 1));
    }
    std::uint32_t word(std::uint32_t entry) const { return field(entry, 0, wordBits); }
    std::uint32_t code(std::uint32_t entry, std::uint8_t which) const {
        return field(entry, wordBits + std::uint32_t{which} * codeBits, codeBits);
    }
    std::uint32_t next(std::uint32_t entry) const {
        return field(entry, wordBits + std::uint32_t{codes} * codeBits, nextBits);
    }
    // The index of `word` among the entries of `range`, which are sorted by word; a range is kept
    // inside the array, whatever a damaged file says.
    std::optional<std::uint32_t> find(Range range, std::uint32_t key) const {
        std::uint32_t end = std::min(range.end, entries);
        std::uint32_t low = std::min(range.begin, end);
        std::uint32_t high = end;
        while (low < high) {
            std::uint32_t middle = low + (high - low) / 2;
            if (word(middle) < key)
                low = middle + 1;
            else
                high = middle;
        }
        if (low < end && word(low) == key)
            return low;
        return std::nullopt;
    }
};

std::size_t packedBytes(std::uint32_t entries, std::uint8_t totalBits) {
    return ((std::size_t{entries} + 1) * totalBits + 7) / 8 + readSlack;
}

float floatAt(const unsigned char* at) {
    float value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// A model laid out as the file lays it out; its logarithms are to the base of `scale`.
struct Trie {
    const Unigram* unigrams = nullptr;
    std::uint32_t words = 0;
    // Pairs under their second word, by their first: back-off code, probability code, next.
    Packed bigrams;
    // Triples under their last pair, by their first word: probability code.
    Packed trigrams;
    // What each code stands for.
    const unsigned char* bigramBackoffs = nullptr;
    const unsigned char* bigramProbabilities = nullptr;
    const unsigned char* trigramProbabilities = nullptr;

    static constexpr std::uint8_t backoffCode = 0;
    static constexpr std::uint8_t probabilityCode = 1;

    Range pairsEndingWith(std::uint32_t word) const {
        return Range{unigrams[word].next, unigrams[word + 1].next};
    }
    Range triplesEndingWith(std::uint32_t pair) const {
        return Range{bigrams.next(pair), bigrams.next(std::min(pair + 1, bigrams.entries))};
    }
    float bigramBackoff(std::uint32_t pair) const {
        return floatAt(bigramBackoffs + bigrams.code(pair, backoffCode) * sizeof(float));
    }
    float bigramProbability(std::uint32_t pair) const {
        return floatAt(bigramProbabilities + bigrams.code(pair, probabilityCode) * sizeof(float));
    }
    float trigramProbability(std::uint32_t triple) const {
        return floatAt(trigramProbabilities + trigrams.code(triple, 0) * sizeof(float));
    }
    // The back-off weight of the pair `first second`; 0 when the model has not seen it.
    float pairBackoff(std::uint32_t first, std::uint32_t second) const {
        std::optional<std::uint32_t> pair = bigrams.find(pairsEndingWith(second), first);
        return pair ? bigramBackoff(*pair) : 0.0f;
    }
    float logProbability(std::uint32_t word, const std::uint32_t* previous,
                         const std::uint32_t* earlier) const {
        float alone = unigrams[word].probability;
        if (!previous)
            return alone;
        float earlierBackoff = earlier ? pairBackoff(*earlier, *previous) : 0.0f;
        std::optional<std::uint32_t> pair = bigrams.find(pairsEndingWith(word), *previous);
        if (!pair)
            return alone + unigrams[*previous].backoff + earlierBackoff;
        if (earlier)
            if (std::optional<std::uint32_t> triple = trigrams.find(triplesEndingWith(*pair), *earlier))
                return trigramProbability(*triple);
        return bigramProbability(*pair) + earlierBackoff;
    }
};

std::uint8_t bitsFor(std::uint32_t largest) {
    return static_cast<std::uint8_t>(std::bit_width(largest));
}

// Reads through the mapped file, failing with the file's name once it would read past its end.
class Cursor {
public:
    Cursor(const unsigned char* begin, std::size_t size, const std::filesystem::path& file)
        : begin_(begin), size_(size), file_(file) {}

    const unsigned char* take(std::size_t bytes) {
        if (bytes > size_ - at_)
            throw std::runtime_error(file_.string() + " ends early: not a whole language model");
        const unsigned char* taken = begin_ + at_;
        at_ += bytes;
        return taken;
    }
    template <class T> T read() {
        T value;
        std::memcpy(&value, take(sizeof(T)), sizeof(T));
        return value;
    }
    bool atEnd() const { return at_ == size_; }

private:
    const unsigned char* begin_;
    std::size_t size_;
    std::size_t at_ = 0;
    const std::filesystem::path& file_;
};

// The file, mapped for as long as the copy is made.
class MappedFile {
public:
    explicit MappedFile(const std::filesystem::path& file) {
        int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0)
            throw std::runtime_error("cannot read " + file.string() + ": " + std::strerror(errno));
        struct stat status {};
        void* mapped = MAP_FAILED;
        if (::fstat(descriptor, &status) == 0 && status.st_size > 0) {
            size_ = static_cast<std::size_t>(status.st_size);
            mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor, 0);
        }
        ::close(descriptor);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("cannot map " + file.string());
        data_ = static_cast<const unsigned char*>(mapped);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// Appends entries bit by bit to storage that a Packed reads.
class PackedWriter {
public:
    explicit PackedWriter(std::vector<std::uint64_t>& storage) : storage_(storage) {}
    void put(std::uint32_t value, std::uint8_t length) {
        std::size_t word = bit_ / 64;
        unsigned shift = bit_ % 64;
        if (storage_.size() < word + 2)
            storage_.resize(word + 2);
        storage_[word] |= std::uint64_t{value} << shift;
        if (shift + length > 64)
            storage_[word + 1] |= std::uint64_t{value} >> (64 - shift);
        bit_ += length;
    }
    // Room for the read of 8 bytes that starts at the last byte.
    void finish() {
        storage_.resize(bit_ / 64 + 3);
        storage_.shrink_to_fit();
    }

private:
    std::vector<std::uint64_t>& storage_;
    std::size_t bit_ = 0;
};

} // namespace

struct EnglishLanguageModel::Model {
    std::vector<Unigram> unigrams;
    std::vector<std::uint64_t> bigrams;
    std::vector<std::uint64_t> trigrams;
    // The back-offs and probabilities of pairs, the probabilities of triples.
    std::array<std::array<float, keptCodes>, 3> bins{};
    Trie trie;
    WordTable<std::uint32_t> words;
};

namespace {

// The file's 2^16 codes are equally filled bins, in order; 256 neighbouring ones make one of ours.
std::array<float, keptCodes> mergedBins(const unsigned char* fileBins) {
    constexpr std::size_t merged = std::size_t{1} << (fileCodeBits - keptCodeBits);
    std::array<float, keptCodes> bins{};
    for (std::size_t code = 0; code < keptCodes; ++code) {
        double sum = 0;
        for (std::size_t i = 0; i < merged; ++i)
            sum += static_cast<double>(floatAt(fileBins + (code * merged + i) * sizeof(float)));
        bins[code] = static_cast<float>(sum / merged);
    }
    return bins;
}

std::uint32_t keptCode(std::uint32_t fileCode) {
    return fileCode >> (fileCodeBits - keptCodeBits);
}

std::runtime_error malformed(const std::filesystem::path& file, const std::string& why) {
    return std::runtime_error(file.string() + ": " + why);
}

// Lays the file's model out over the mapped bytes.
Trie readTrie(Cursor& cursor, std::vector<Unigram>& unigrams, const std::filesystem::path& file) {
    if (std::memcmp(cursor.take(header.size()), header.data(), header.size()) != 0)
        throw malformed(file, "not a language model in the packed trie form");
    if (cursor.read<std::uint8_t>() != trigramOrder)
        throw malformed(file, "only a trigram model can be read");
    std::uint32_t unigramCount = cursor.read<std::uint32_t>();
    std::uint32_t bigramCount = cursor.read<std::uint32_t>();
    std::uint32_t trigramCount = cursor.read<std::uint32_t>();
    cursor.read<std::int32_t>(); // the kind of quantisation: always bins of 16 bits
    Trie trie;
    trie.words = unigramCount;
    trie.bigramProbabilities = cursor.take(fileBinsBytes);
    trie.bigramBackoffs = cursor.take(fileBinsBytes);
    trie.trigramProbabilities = cursor.take(fileBinsBytes);
    unigrams.resize(std::size_t{unigramCount} + 1);
    std::memcpy(unigrams.data(), cursor.take(unigrams.size() * sizeof(Unigram)),
                unigrams.size() * sizeof(Unigram));
    trie.unigrams = unigrams.data();
    std::uint8_t wordBits = bitsFor(unigramCount);
    trie.bigrams = Packed{nullptr, bigramCount, wordBits, 2, fileCodeBits, bitsFor(trigramCount)};
    trie.bigrams.bits = cursor.take(packedBytes(bigramCount, trie.bigrams.totalBits()));
    trie.trigrams = Packed{nullptr, trigramCount, wordBits, 1, fileCodeBits, 0};
    trie.trigrams.bits = cursor.take(packedBytes(trigramCount, trie.trigrams.totalBits()));
    return trie;
}

WordTable<std::uint32_t> readWords(Cursor& cursor, std::uint32_t count, const std::filesystem::path& file) {
    auto bytes = cursor.read<std::int32_t>();
    if (bytes < 0)
        throw malformed(file, "the word list has a negative length");
    std::string_view text(reinterpret_cast<const char*>(cursor.take(static_cast<std::size_t>(bytes))),
                          static_cast<std::size_t>(bytes));
    if (!cursor.atEnd())
        throw malformed(file, "more follows the word list");
    WordTable<std::uint32_t>::Builder words;
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        std::size_t end = text.find('\0', at);
        if (end == std::string_view::npos)
            throw malformed(file, "the word list does not end with a NUL");
        words.add(text.substr(at, end - at), index);
        at = end + 1;
    }
    if (index != count)
        throw malformed(file, "the word list holds " + std::to_string(index) + " words, not " +
                                  std::to_string(count));
    return std::move(words).build([](std::uint32_t&, std::uint32_t) {});
}

// Copies the telling pairs and triples of `file` into `model`, keeping the file's order; a pair
// that leads to a kept triple is kept too.
void copyTelling(const Trie& file, EnglishLanguageModel::Model& model) {
    auto differs = [](float a, float b) {
        return std::abs(static_cast<double>(a - b)) * log10OfFileBase >= telling;
    };
    model.unigrams.assign(file.unigrams, file.unigrams + file.words + 1);
    PackedWriter pairs(model.bigrams);
    PackedWriter triples(model.trigrams);
    Packed& keptPairs = model.trie.bigrams;
    keptPairs = Packed{nullptr, 0, file.bigrams.wordBits, 2, keptCodeBits, file.bigrams.nextBits};
    Packed& keptTriples = model.trie.trigrams;
    keptTriples = Packed{nullptr, 0, file.trigrams.wordBits, 1, keptCodeBits, 0};
    for (std::uint32_t word = 0; word < file.words; ++word) {
        model.unigrams[word].next = keptPairs.entries;
        Range pairRange = file.pairsEndingWith(word);
        for (std::uint32_t pair = pairRange.begin; pair < std::min(pairRange.end, file.bigrams.entries);
             ++pair) {
            std::uint32_t previous = file.bigrams.word(pair);
            if (previous >= file.words)
                continue;
            float probability = file.bigramProbability(pair);
            std::uint32_t firstTriple = keptTriples.entries;
            Range tripleRange = file.triplesEndingWith(pair);
            for (std::uint32_t triple = tripleRange.begin;
                 triple < std::min(tripleRange.end, file.trigrams.entries); ++triple) {
                std::uint32_t earlier = file.trigrams.word(triple);
                if (earlier >= file.words)
                    continue;
                float predicted = file.pairBackoff(earlier, previous) + probability;
                if (!differs(file.trigramProbability(triple), predicted))
                    continue;
                triples.put(earlier, keptTriples.wordBits);
                triples.put(keptCode(file.trigrams.code(triple, 0)), keptCodeBits);
                ++keptTriples.entries;
            }
            float predicted = file.unigrams[previous].backoff + file.unigrams[word].probability;
            bool kept = keptTriples.entries > firstTriple || differs(probability, predicted);
            if (!kept)
                continue;
            pairs.put(previous, keptPairs.wordBits);
            pairs.put(keptCode(file.bigrams.code(pair, Trie::backoffCode)), keptCodeBits);
            pairs.put(keptCode(file.bigrams.code(pair, Trie::probabilityCode)), keptCodeBits);
            pairs.put(firstTriple, keptPairs.nextBits);
            ++keptPairs.entries;
        }
    }
    model.unigrams[file.words].next = keptPairs.entries;
    // The entry after the last pair gives the end of its triples.
    pairs.put(0, keptPairs.wordBits);
    pairs.put(0, 2 * keptCodeBits);
    pairs.put(keptTriples.entries, keptPairs.nextBits);
    pairs.finish();
    triples.finish();
}

} // namespace

const std::filesystem::path EnglishLanguageModel::systemModel =
    "/usr/share/pocketsphinx/model/en-us/en-us.lm.bin";

EnglishLanguageModel::EnglishLanguageModel(const std::filesystem::path& file) {
    MappedFile mapped(file);
    Cursor cursor(mapped.data(), mapped.size(), file);
    std::vector<Unigram> fileUnigrams;
    Trie fileTrie = readTrie(cursor, fileUnigrams, file);
    auto model = std::make_shared<Model>();
    model->words = readWords(cursor, fileTrie.words, file);
    copyTelling(fileTrie, *model);
    model->bins = {mergedBins(fileTrie.bigramBackoffs), mergedBins(fileTrie.bigramProbabilities),
                   mergedBins(fileTrie.trigramProbabilities)};
    Trie& trie = model->trie;
    trie.words = fileTrie.words;
    trie.unigrams = model->unigrams.data();
    trie.bigrams.bits = reinterpret_cast<const unsigned char*>(model->bigrams.data());
    trie.trigrams.bits = reinterpret_cast<const unsigned char*>(model->trigrams.data());
    trie.bigramBackoffs = reinterpret_cast<const unsigned char*>(model->bins[0].data());
    trie.bigramProbabilities = reinterpret_cast<const unsigned char*>(model->bins[1].data());
    trie.trigramProbabilities = reinterpret_cast<const unsigned char*>(model->bins[2].data());
    model_ = std::move(model);
}

std::optional<double> EnglishLanguageModel::logProbability(std::string_view word, std::string_view previous,
                                                           std::string_view beforePrevious) const {
    if (!model_)
        return std::nullopt;
    const std::uint32_t* meant = model_->words.find(word);
    if (!meant)
        return std::nullopt;
    const std::uint32_t* before = previous.empty() ? nullptr : model_->words.find(previous);
    const std::uint32_t* earlier =
        before && !beforePrevious.empty() ? model_->words.find(beforePrevious) : nullptr;
    return static_cast<double>(model_->trie.logProbability(*meant, before, earlier)) * log10OfFileBase;
}

} // namespace clarivo::service
