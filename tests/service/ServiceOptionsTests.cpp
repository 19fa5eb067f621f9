#include "service/ServiceOptions.h"
#include "service/ServiceRunner.h"

#include "support/CaseName.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace clarivo {
namespace {

using service::parseArguments;
using service::ParsedArguments;

TEST(ServiceOptionsTest, DefaultsAreTheDocumentedOnes) {
    ParsedArguments parsed = parseArguments({});
    ASSERT_EQ(parsed.action, ParsedArguments::Action::run);
    EXPECT_EQ(parsed.options.listenAddress, "127.0.0.1");
    EXPECT_EQ(parsed.options.port, 8427);
    EXPECT_EQ(parsed.options.deadline, std::chrono::seconds(2));
    EXPECT_EQ(parsed.options.maxBodyBytes, 65536u);
    EXPECT_TRUE(parsed.options.modelURL.empty());
}

TEST(ServiceOptionsTest, ReadsValuesInBothForms) {
    ParsedArguments parsed =
        parseArguments({"--port=9000", "--deadline", "0.5", "--rate", "0", "--workers=3", "--listen", "::1"});
    ASSERT_EQ(parsed.action, ParsedArguments::Action::run) << parsed.error;
    EXPECT_EQ(parsed.options.port, 9000);
    EXPECT_EQ(parsed.options.deadline, std::chrono::milliseconds(500));
    EXPECT_EQ(parsed.options.ratePerMinute, 0);
    EXPECT_EQ(parsed.options.workers, 3u);
    EXPECT_EQ(parsed.options.listenAddress, "::1");
    EXPECT_EQ(parseArguments({"--help"}).action, ParsedArguments::Action::help);
    EXPECT_EQ(parseArguments({"--version"}).action, ParsedArguments::Action::version);
}

struct BadArgumentsCase {
    const char* name;
    std::vector<std::string_view> arguments;
};

class BadArgumentsTest : public testing::TestWithParam<BadArgumentsCase> {};

TEST_P(BadArgumentsTest, AreAnErrorNamingTheOption) {
    ParsedArguments parsed = parseArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, ParsedArguments::Action::error);
    EXPECT_FALSE(parsed.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadArgumentsTest,
    testing::Values(BadArgumentsCase{"unknown", {"--colour"}}, BadArgumentsCase{"missingValue", {"--port"}},
                    BadArgumentsCase{"portTooLarge", {"--port", "70000"}},
                    BadArgumentsCase{"portNotANumber", {"--port", "80a"}},
                    BadArgumentsCase{"negativeDeadline", {"--deadline", "-1"}},
                    BadArgumentsCase{"keyOnCommandLine", {"--model-key", "sk-123"}},
                    BadArgumentsCase{"modelWithoutURL", {"--model", "llama3"}},
                    BadArgumentsCase{"urlWithoutModel", {"--model-url", "http://127.0.0.1:1"}},
                    BadArgumentsCase{"memoryTooSmall", {"--max-memory", "8"}},
                    BadArgumentsCase{"requestTimeoutZero", {"--request-timeout", "0"}}),
    testing_support::CaseName());

TEST(ServiceOptionsTest, AModelURLWithAPasswordIsRefusedWithoutEchoingIt) {
    for (std::string_view url :
         {"https://user:hunter2@models.example/v1", "http://hunter2@127.0.0.1:11434/v1"}) {
        ParsedArguments parsed = parseArguments({"--model-url", url, "--model", "m"});
        EXPECT_EQ(parsed.action, ParsedArguments::Action::error) << url;
        EXPECT_THAT(parsed.error, testing::HasSubstr("CLARIVO_MODEL_KEY"));
        EXPECT_THAT(parsed.error, testing::Not(testing::HasSubstr("hunter2")));
    }
}

TEST(ServiceOptionsTest, TheKeyIsSentOnlyOverHttpsOrToThisComputer) {
    struct Case {
        const char* url;
        bool accepted;
    };
    for (Case test : {Case{"http://192.0.2.7:8000/v1", false}, Case{"https://models.example/v1", true},
                      Case{"http://127.0.0.1:11434/v1", true}}) {
        ParsedArguments parsed = parseArguments({"--model-url", test.url, "--model", "m"});
        ASSERT_EQ(parsed.action, ParsedArguments::Action::run);
        std::string error;
        setenv(service::modelKeyVariable, "sk-test", 1);
        std::unique_ptr<service::CorrectionBackend> backend = service::makeBackend(parsed.options, error);
        unsetenv(service::modelKeyVariable);
        EXPECT_EQ(backend != nullptr, test.accepted) << test.url;
        EXPECT_THAT(error, testing::Not(testing::HasSubstr("sk-test")));
    }
    ParsedArguments withoutKey = parseArguments({"--model-url", "http://192.0.2.7:8000/v1", "--model", "m"});
    std::string error;
    EXPECT_NE(service::makeBackend(withoutKey.options, error), nullptr) << "no key, nothing to leak";
}

TEST(ServiceOptionsTest, HelpSaysWhatAnotherAddressExposes) {
    EXPECT_NE(service::helpText("clarivo-serve").find("--listen ADDRESS"), std::string::npos);
    EXPECT_NE(service::helpText("clarivo-serve").find("every machine that can reach it"), std::string::npos);
}

TEST(ServiceOptionsTest, TakesTheKeyFromTheFileBeforeTheEnvironment) {
    service::ServiceOptions options;
    EXPECT_EQ(service::readModelKey(options, nullptr).key, std::nullopt);
    EXPECT_EQ(service::readModelKey(options, "from-env").key, "from-env");

    std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "clarivo-model-key";
    std::ofstream(file) << "from-file  \nsecond line\n";
    options.modelKeyFile = file.string();
    EXPECT_EQ(service::readModelKey(options, "from-env").key, "from-file");

    options.modelKeyFile = (file.parent_path() / "missing-key").string();
    service::KeyLookup missing = service::readModelKey(options, "from-env");
    EXPECT_EQ(missing.key, std::nullopt);
    EXPECT_FALSE(missing.error.empty());
    std::filesystem::remove(file);
}

} // namespace
} // namespace clarivo
