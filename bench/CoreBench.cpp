#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/L10n.h"

#include <benchmark/benchmark.h>

namespace clarivo {
namespace {

// A typical answer: three fixes and two alternatives, about 600 bytes.
constexpr std::string_view typicalResponse =
    R"({"status":"corrected","suggestion":"Yesterday I went to the market and bought some apples.",)"
    R"("explanation":"Use the past tense for finished actions and the plural after some.",)"
    R"("detectedLanguage":"en","targetLanguage":"en","fixes":[)"
    R"({"from":"go","to":"went","why":"Past tense for a finished action."},)"
    R"({"from":"buyed","to":"bought","why":"Buy has an irregular past tense."},)"
    R"({"from":"apple","to":"apples","why":"Use the plural after some."}],)"
    R"("alternatives":[{"text":"I went to the market yesterday and picked up some apples.",)"
    R"("note":"More casual."},{"text":"Yesterday I visited the market, where I bought apples."}]})";

void decodeCorrectResponse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(json::decode<CorrectResponse>(typicalResponse));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(typicalResponse.size()));
}
BENCHMARK(decodeCorrectResponse);

void encodeCorrectRequest(benchmark::State& state) {
    CorrectRequest request{"Yesterday I go to the market and buyed some apple.", "en", "vi", Tone::natural};
    for (auto _ : state)
        benchmark::DoNotOptimize(json::encode(request));
}
BENCHMARK(encodeCorrectRequest);

void translateWithoutArguments(benchmark::State& state) {
    L10n::setLanguage("en");
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t("status.ready"));
}
BENCHMARK(translateWithoutArguments);

void translateWithArgument(benchmark::State& state) {
    L10n::setLanguage("vi");
    for (auto _ : state)
        benchmark::DoNotOptimize(L10n::t("error.rateLimitedIn", 12));
}
BENCHMARK(translateWithArgument);

} // namespace
} // namespace clarivo
