#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace clarivo::service {

// A read-only map from words to small values, kept compact: the words sorted in one buffer of
// characters, the values beside them, a lookup a binary search. Far smaller than a map of strings
// for the hundreds of thousands of words a dictionary holds. Filled through a Builder; then
// read-only and safe from several threads.
template <class Value> class WordTable {
public:
    // Collects words and values in any order, a word any number of times; build() combines the
    // values given for one word.
    class Builder {
    public:
        void add(std::string_view word, const Value& value) {
            added_.push_back(Added{static_cast<std::uint32_t>(characters_.size()),
                                   static_cast<std::uint32_t>(word.size()), value});
            characters_.append(word);
        }
        void add(Builder&& other) {
            for (const Added& added : other.added_)
                add(other.wordOf(added), added.value);
            other = Builder{};
        }

        // `combine(Value& kept, const Value& another)` folds in each further value of a word.
        template <class Combine> WordTable build(Combine combine) && {
            std::sort(added_.begin(), added_.end(),
                      [this](const Added& a, const Added& b) { return wordOf(a) < wordOf(b); });
            std::size_t unique = 0;
            std::size_t length = 0;
            for (std::size_t i = 0; i < added_.size(); ++i)
                if (i == 0 || wordOf(added_[i]) != wordOf(added_[i - 1])) {
                    ++unique;
                    length += added_[i].size;
                }
            WordTable table;
            table.characters_.reserve(length);
            table.ends_.reserve(unique);
            table.values_.reserve(unique);
            for (std::size_t i = 0; i < added_.size(); ++i) {
                std::string_view word = wordOf(added_[i]);
                if (i > 0 && word == wordOf(added_[i - 1])) {
                    combine(table.values_.back(), added_[i].value);
                    continue;
                }
                table.characters_.append(word);
                table.ends_.push_back(static_cast<std::uint32_t>(table.characters_.size()));
                table.values_.push_back(added_[i].value);
            }
            *this = Builder{};
            return table;
        }

    private:
        struct Added {
            std::uint32_t start;
            std::uint32_t size;
            Value value;
        };
        std::string_view wordOf(const Added& added) const {
            return std::string_view(characters_).substr(added.start, added.size);
        }

        std::string characters_;
        std::vector<Added> added_;
    };

    // The value of the word exactly as written, or null.
    const Value* find(std::string_view word) const {
        std::size_t low = 0;
        std::size_t high = values_.size();
        while (low < high) {
            std::size_t middle = low + (high - low) / 2;
            if (wordAt(middle) < word)
                low = middle + 1;
            else
                high = middle;
        }
        return low < values_.size() && wordAt(low) == word ? &values_[low] : nullptr;
    }
    std::size_t size() const { return values_.size(); }
    // In sorted order; views into the table.
    std::string_view wordAt(std::size_t index) const {
        std::uint32_t start = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(characters_).substr(start, ends_[index] - start);
    }
    const Value& valueAt(std::size_t index) const { return values_[index]; }
    // The same words, each with its value converted by `convert`.
    template <class Convert> auto converted(Convert convert) && {
        WordTable<decltype(convert(values_.front()))> other;
        other.characters_ = std::move(characters_);
        other.ends_ = std::move(ends_);
        other.values_.reserve(values_.size());
        for (const Value& value : values_)
            other.values_.push_back(convert(value));
        *this = WordTable{};
        return other;
    }

private:
    template <class> friend class WordTable;

    std::string characters_;
    std::vector<std::uint32_t> ends_;
    std::vector<Value> values_;
};

} // namespace clarivo::service
