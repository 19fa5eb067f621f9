#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

using CommandLine::PreviewRequest;

TEST(CommandLineTest, PreviewSwitch) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<PreviewRequest> expected;
    } cases[] = {
        {{"clarivo"}, std::nullopt},
        {{"clarivo", "--render-previews", "out"}, PreviewRequest{"out", "en"}},
        {{"clarivo", "--render-previews", "out", "vi"}, PreviewRequest{"out", "vi"}},
        {{"clarivo", "--render-previews"}, std::nullopt},
        {{"clarivo", "--ax-probe", "5", "--render-previews", "out"}, PreviewRequest{"out", "en"}},
        {{"clarivo", "--render-previews", "a", "b", "--render-previews", "c"}, PreviewRequest{"a", "b"}},
        {{"--render-previews", "out"}, std::nullopt}, // index 0 is the program path
        {{}, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CommandLine::previewRequest(test.arguments), test.expected) << test.arguments.size();
}

} // namespace
} // namespace clarivo
