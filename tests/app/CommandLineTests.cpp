#include "app/shell/CommandLine.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST(CommandLineTest, ProbeSwitch) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<int> expected;
    } cases[] = {
        {{"clarivo"}, std::nullopt},
        {{"clarivo", "--ax-probe"}, 20},
        {{"clarivo", "--ax-probe", "5"}, 5},
        {{"clarivo", "--ax-probe", "+7"}, 7},
        {{"clarivo", "--ax-probe", "-3"}, -3},
        {{"clarivo", "--ax-probe", "0"}, 0},
        {{"clarivo", "--ax-probe", "five"}, 20},
        {{"clarivo", "--ax-probe", "5s"}, 20},
        {{"clarivo", "--ax-probe", " 5"}, 20},
        {{"clarivo", "--ax-probe", "+"}, 20},
        {{"clarivo", "--ax-probe", "+-5"}, 20},
        {{"clarivo", "--ax-probe", "2147483647"}, 2147483647},
        {{"clarivo", "--ax-probe", "2147483648"}, 20},
        {{"clarivo", "--ax-probe", "-2147483648"}, std::numeric_limits<int>::min()},
        {{"clarivo", "--ax-probe", ""}, 20},
        {{"clarivo", "--verbose", "--ax-probe", "9", "--ax-probe", "4"}, 9},
        {{"--ax-probe", "5"}, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CommandLine::probeSeconds(test.arguments), test.expected)
            << (test.arguments.size() > 2 ? test.arguments[2] : "");
}

TEST(CommandLineTest, ServiceURLSwitch) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> expected;
    } cases[] = {
        {{"clarivo"}, std::nullopt},
        {{"clarivo", "--set-service-url", "https://example.com/v1/"}, "https://example.com/v1/"},
        {{"clarivo", "--set-service-url", ""}, ""},
        {{"clarivo", "--set-service-url"}, std::nullopt},
        {{"--set-service-url", "https://example.com/"}, std::nullopt},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CommandLine::serviceURL(test.arguments), test.expected) << test.arguments.size();
}

TEST(CommandLineTest, OneRequestForTheRunningInstance) {
    using CommandLine::InstanceRequest;
    struct Case {
        std::vector<std::string> arguments;
        std::optional<InstanceRequest> request;
        bool conflicting;
    } cases[] = {
        {{"clarivo"}, std::nullopt, false},
        {{"clarivo", "--settings"}, InstanceRequest::showSettings, false},
        {{"clarivo", "--check-now"}, InstanceRequest::checkNow, false},
        {{"clarivo", "--quit"}, InstanceRequest::quit, false},
        {{"clarivo", "--check-now", "--check-now"}, InstanceRequest::checkNow, false},
        {{"clarivo", "--quit", "--settings"}, InstanceRequest::showSettings, true},
        {{"--quit"}, std::nullopt, false},
    };
    for (const Case& test : cases) {
        const CommandLine::InstanceSwitch found = CommandLine::instanceSwitch(test.arguments);
        EXPECT_EQ(found.request, test.request) << test.arguments.back();
        EXPECT_EQ(found.conflicting, test.conflicting) << test.arguments.back();
    }
    const std::string usage = CommandLine::usage();
    for (const char* name : {"--check-now", "--settings", "--quit"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST(CommandLineTest, HelpAndVersionAreFoundAfterTheProgramPath) {
    EXPECT_TRUE(CommandLine::has({"clarivo", "--version"}, {"--version"}));
    EXPECT_TRUE(CommandLine::has({"clarivo", "x", "-h"}, {"--help", "-h"}));
    EXPECT_FALSE(CommandLine::has({"--help"}, {"--help"}));
    EXPECT_FALSE(CommandLine::has({}, {"--help"}));
}

} // namespace
} // namespace clarivo
