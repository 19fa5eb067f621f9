#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// A word list as a prefix tree, for finding every word within a few edits of a typed one without
// generating and looking up each edit: a search walks only the branches still close enough.
// Built once; then read-only and safe from several threads.
class WordTrie {
public:
    // `words` need not be sorted or unique; an empty word is left out. The tree keeps no view.
    explicit WordTrie(std::vector<std::string_view> words = {});

    // The words at most `maxEdits` letters added, dropped, changed or swapped with a neighbour
    // away from `word` (compared byte by byte), `word` itself excepted.
    std::vector<std::string> near(std::string_view word, int maxEdits) const;
    std::size_t size() const { return size_; }

private:
    struct Node {
        std::uint32_t firstChild = 0;
        std::uint16_t childCount = 0;
        char letter = 0;
        bool endsWord = false;
    };
    struct Search;

    void build(const std::vector<std::string_view>& words);

    // The words are the paths to the nodes that end one.
    std::vector<Node> nodes_;
    std::size_t size_ = 0;
    std::size_t longest_ = 0;
};

} // namespace clarivo::service
