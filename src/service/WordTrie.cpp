#include "service/WordTrie.h"

#include <algorithm>
#include <array>

namespace clarivo::service {

WordTrie::WordTrie(std::vector<std::string_view> words) {
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    if (!words.empty() && words.front().empty())
        words.erase(words.begin());
    size_ = words.size();
    for (std::string_view word : words)
        longest_ = std::max(longest_, word.size());
    build(words);
    nodes_.shrink_to_fit();
}

// Breadth first, so that the children of a node lie side by side: each pending node stands for
// the sorted words[begin, end) that share its prefix of length `depth`.
void WordTrie::build(const std::vector<std::string_view>& words) {
    struct Pending {
        std::size_t node;
        std::size_t begin;
        std::size_t end;
        std::size_t depth;
    };
    std::vector<Pending> pending{{0, 0, words.size(), 0}};
    nodes_.emplace_back();
    for (std::size_t next = 0; next < pending.size(); ++next) {
        Pending parent = pending[next];
        nodes_[parent.node].firstChild = static_cast<std::uint32_t>(nodes_.size());
        for (std::size_t at = parent.begin; at < parent.end;) {
            char letter = words[at][parent.depth];
            std::size_t stop = at;
            while (stop < parent.end && words[stop][parent.depth] == letter)
                ++stop;
            Node child;
            child.letter = letter;
            child.endsWord = words[at].size() == parent.depth + 1;
            // A word that ends at the child sorts first among those below it.
            std::size_t below = at + (child.endsWord ? 1 : 0);
            if (below < stop)
                pending.push_back({nodes_.size(), below, stop, parent.depth + 1});
            nodes_.push_back(child);
            ++nodes_[parent.node].childCount;
            at = stop;
        }
    }
}

// A walk down the tree that keeps, for each prefix on the path, its edit distance to every
// prefix of the typed word: row `depth` of the usual table, one row per letter of the path.
struct WordTrie::Search {
    Search(const WordTrie& tree, std::string_view word, int bound)
        : trie(tree), typed(word), maxEdits(bound), columns(word.size() + 1),
          rows(columns * (tree.longest_ + 1)), path(tree.longest_ + 1, '\0') {
        for (std::size_t j = 0; j < columns; ++j)
            rows[j] = static_cast<int>(j);
    }

    const WordTrie& trie;
    std::string_view typed;
    int maxEdits;
    std::size_t columns;
    std::vector<int> rows;
    std::string path;
    std::vector<std::string> found;

    int* row(std::size_t depth) { return rows.data() + depth * columns; }

    void visit(const Node& node, std::size_t depth) {
        path[depth] = node.letter;
        int* current = row(depth);
        const int* above = row(depth - 1);
        current[0] = above[0] + 1;
        int smallest = current[0];
        for (std::size_t j = 1; j < columns; ++j) {
            int substitution = above[j - 1] + (typed[j - 1] == node.letter ? 0 : 1);
            current[j] = std::min({current[j - 1] + 1, above[j] + 1, substitution});
            if (depth >= 2 && j >= 2 && typed[j - 1] == path[depth - 1] && typed[j - 2] == node.letter)
                current[j] = std::min(current[j], row(depth - 2)[j - 2] + 1);
            smallest = std::min(smallest, current[j]);
        }
        std::string_view word = std::string_view(path).substr(1, depth);
        if (node.endsWord && current[columns - 1] <= maxEdits && word != typed)
            found.emplace_back(word);
        if (smallest > maxEdits)
            return;
        for (std::uint32_t child = 0; child < node.childCount; ++child)
            visit(trie.nodes_[node.firstChild + child], depth + 1);
    }
};

std::vector<std::string> WordTrie::near(std::string_view word, int maxEdits) const {
    Search search(*this, word, maxEdits);
    const Node& root = nodes_[0];
    for (std::uint32_t child = 0; child < root.childCount; ++child)
        search.visit(nodes_[root.firstChild + child], 1);
    return std::move(search.found);
}

} // namespace clarivo::service
