#include "core/FieldPolicy.h"
#include "core/FocusResolver.h"
#include "core/TextExtractor.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace clarivo {
namespace {

void decideNativeTextField(benchmark::State& state) {
    const FieldInfo field{.role = "AXTextField", .title = "Subject", .isValueSettable = true};
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldPolicy::decide(field));
}
BENCHMARK(decideNativeTextField);

// Every label present and none sensitive: all four are searched.
void decideFieldWithFourLabels(benchmark::State& state) {
    const FieldInfo field{.role = "AXTextField",
                          .title = "Subject",
                          .label = "Subject of the message",
                          .identifier = "messageSubjectField",
                          .placeholder = "Write a short subject line",
                          .isValueSettable = true};
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldPolicy::decide(field));
}
BENCHMARK(decideFieldWithFourLabels);

// 40 paragraphs of 499 letters and spaces, one line break after each: 20,000 units.
void extractFromTwentyThousandUnits(benchmark::State& state) {
    const std::string sentence = "The quick brown fox jumps over the lazy dog again. ";
    std::string paragraph;
    while (paragraph.size() < 499)
        paragraph += sentence;
    paragraph.resize(499);
    std::string value;
    for (int i = 0; i < 40; ++i)
        value += paragraph + "\n";
    const std::optional<std::string> field = value;
    const std::int64_t middleParagraph = 20 * 500 + 250;
    for (auto _ : state)
        benchmark::DoNotOptimize(TextExtractor::extract(field, std::nullopt, middleParagraph, 1000));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(value.size()));
}
BENCHMARK(extractFromTwentyThousandUnits);

// 400 elements, three children each, breadth-first numbering; the only focused text box is the
// last element, so the search visits all 400.
void focusedDescendantOverFourHundredNodes(benchmark::State& state) {
    constexpr int nodeCount = 400;
    std::vector<std::vector<int>> children(nodeCount);
    for (int node = 1; node < nodeCount; ++node)
        children[static_cast<std::size_t>((node - 1) / 3)].push_back(node);
    const auto childrenOf = [&](const int& node) { return children[static_cast<std::size_t>(node)]; };
    const auto isFocused = [](const int& node) { return node == nodeCount - 1 || node == 7; };
    const auto roleOf = [](const int& node) -> std::optional<std::string> {
        return node == nodeCount - 1 ? "AXTextArea" : "AXGroup";
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(FocusResolver::focusedDescendant(0, 400, 40, childrenOf, isFocused, roleOf));
}
BENCHMARK(focusedDescendantOverFourHundredNodes);

} // namespace
} // namespace clarivo
