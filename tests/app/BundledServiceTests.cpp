#include "app/platform/QtServiceProcess.h"
#include "app/shell/BundledService.h"
#include "support/FakeServiceProcess.h"
#include "support/ManualLoop.h"
#include "support/ScriptedTransport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::ManualLoop;
using FakeProcess = testing_support::FakeServiceProcess;

// The service answers once `answersAfter` probes have been made.
class BundledServiceTest : public testing::Test {
protected:
    std::unique_ptr<BundledService> make(std::string program = "/opt/clarivo/clarivo-serve") {
        auto probe = [this](std::function<void(bool)> done) {
            ++probes;
            loop.post([this, done] { done(probes > answersAfter); });
        };
        return std::make_unique<BundledService>(
            loop, process, probe, BundledService::Options{std::move(program), {"--port", "8427"}});
    }
    void launch(BundledService& service) {
        service.ensureRunning([this] { ++ready; });
        loop.runDue();
    }

    ManualLoop loop;
    FakeProcess process;
    int probes = 0;
    int answersAfter = 0;
    int ready = 0;
};

TEST_F(BundledServiceTest, LeavesARunningServiceAlone) {
    auto service = make();
    launch(*service);
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(process.starts.empty());
    service.reset();
    EXPECT_EQ(process.stops, 0);
}

TEST_F(BundledServiceTest, StartsTheServiceAndWaitsUntilItAnswers) {
    answersAfter = 3;
    auto service = make();
    launch(*service);
    EXPECT_EQ(process.starts, std::vector<std::string>{"/opt/clarivo/clarivo-serve"});
    EXPECT_EQ(process.lastArguments, (std::vector<std::string>{"--port", "8427"}));
    EXPECT_EQ(ready, 0);
    loop.advance(200ms);
    EXPECT_EQ(ready, 0);
    loop.advance(100ms);
    EXPECT_EQ(ready, 1);
    loop.advance(1s);
    EXPECT_EQ(probes, 4) << "no probing once it answers";
    service.reset();
    EXPECT_EQ(process.stops, 1) << "what it started stops with it";
}

TEST_F(BundledServiceTest, GoesOnWhenTheServiceNeverAnswersOrCannotStart) {
    answersAfter = 1000;
    auto service = make();
    launch(*service);
    loop.advance(9900ms);
    EXPECT_EQ(ready, 0);
    loop.advance(200ms);
    EXPECT_EQ(ready, 1);

    ready = 0;
    process.startSucceeds = false;
    auto failing = make();
    launch(*failing);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(failing->started());

    ready = 0;
    auto missing = make("");
    launch(*missing);
    EXPECT_EQ(ready, 1);
}

TEST_F(BundledServiceTest, RestartsOnceWhenItDies) {
    answersAfter = 1;
    auto service = make();
    launch(*service);
    loop.advance(100ms);
    ASSERT_EQ(ready, 1);
    process.die();
    EXPECT_EQ(process.starts.size(), 2u);
    EXPECT_EQ(service->restarts(), 1);
    process.die();
    EXPECT_EQ(process.starts.size(), 2u);
    EXPECT_EQ(ready, 1);
}

TEST_F(BundledServiceTest, CallbacksAfterDestructionDoNothing) {
    answersAfter = 1000;
    auto service = make();
    launch(*service);
    service.reset();
    loop.advance(20s);
    EXPECT_EQ(ready, 0);
}

TEST(BundledServiceProbeTest, AnyHTTPAnswerMeansAServiceListens) {
    ManualLoop loop;
    auto transport = std::make_shared<testing_support::ScriptedTransport>(loop);
    BundledService::Probe probe = BundledService::answersAt(transport, "http://127.0.0.1:8427/v1/config");
    std::vector<bool> answers;
    for (TransportResult result : {TransportResult(HTTPResponse{404, ""}),
                                   TransportResult(TransportError{TransportError::Kind::noConnection, ""}),
                                   TransportResult(APIError::badResponse())}) {
        probe([&answers](bool answered) { answers.push_back(answered); });
        ASSERT_TRUE(transport->completeNext(std::move(result)));
        loop.runDue();
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(transport->requests().front().url, "http://127.0.0.1:8427/v1/config");
    EXPECT_LE(transport->requests().front().timeout, 2) << "a probe must not hold up the start";
}

TEST(BundledServiceLocateTest, PrefersTheGivenDirectoriesInOrderThenAbsolutePathEntries) {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "clarivo-locate-test";
    std::filesystem::remove_all(root);
    for (const char* directory : {"own", "libexec/clarivo", "path1", "path2", "relative"})
        std::filesystem::create_directories(root / directory);
    auto makeProgram = [](const std::filesystem::path& path) {
        std::ofstream(path) << "#!/bin/sh\n";
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    };
    makeProgram(root / "path2" / "clarivo-serve");
    std::string path = "relative:" + (root / "path1").string() + "::" + (root / "path2").string();
    const std::vector<std::string> directories{(root / "own").string(),
                                               (root / "own/../libexec/clarivo").string()};
    EXPECT_EQ(BundledService::locate("clarivo-serve", directories, path),
              (root / "path2" / "clarivo-serve").string());
    makeProgram(root / "libexec" / "clarivo" / "clarivo-serve");
    EXPECT_EQ(BundledService::locate("clarivo-serve", directories, path),
              (root / "libexec" / "clarivo" / "clarivo-serve").string())
        << "an installed tree keeps the service in its own directory";
    makeProgram(root / "own" / "clarivo-serve");
    EXPECT_EQ(BundledService::locate("clarivo-serve", directories, path),
              (root / "own" / "clarivo-serve").string());
    EXPECT_EQ(BundledService::locate("clarivo-serve", {""}, ""), std::nullopt);
    std::filesystem::remove_all(root);
}

TEST(QtServiceProcessTest, StartsAndStopsARealProcess) {
    QtServiceProcess process;
    bool exited = false;
    ASSERT_TRUE(process.start("/bin/sleep", {"30"}, [&exited] { exited = true; }));
    EXPECT_TRUE(process.isRunning());
    process.stop();
    EXPECT_FALSE(process.isRunning());
    EXPECT_FALSE(exited) << "stopping on purpose is not an exit to react to";
    EXPECT_FALSE(process.start("/nonexistent/clarivo-serve", {}, {}));
}

} // namespace
} // namespace clarivo
