#include "app/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <string>
#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using CommandLine::InstanceRequest;
using Claim = SingleInstance::Claim;

class SingleInstanceTest : public ::testing::Test {
protected:
    std::string socketPath() const { return directory.filePath("clarivo-test.socket").toStdString(); }

    // Runs the event loop, where the listening instance answers, until `sending` is done.
    std::string finish(std::future<std::string>& sending) {
        QDeadlineTimer deadline(10000);
        while (sending.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return sending.wait_for(0ms) == std::future_status::ready ? sending.get() : "still sending";
    }

    QTemporaryDir directory;
    std::vector<InstanceRequest> received;
};

TEST_F(SingleInstanceTest, OnlyTheFirstClaimsUntilItEnds) {
    ASSERT_TRUE(directory.isValid());
    auto first = std::make_unique<SingleInstance>(socketPath());
    EXPECT_EQ(first->claim(), Claim::claimed);
    EXPECT_EQ(SingleInstance(socketPath()).claim(), Claim::heldElsewhere);
    first.reset();
    EXPECT_EQ(SingleInstance(socketPath()).claim(), Claim::claimed);
}

TEST_F(SingleInstanceTest, ALaterStartPassesEachRequestAndTheRunningOneTakesIt) {
    // A socket file left by a Clarivo that is gone does not stand in the way.
    QFile leftOver(QString::fromStdString(socketPath()));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.close();

    SingleInstance running(socketPath());
    ASSERT_EQ(running.claim(), Claim::claimed);
    ASSERT_EQ(running.listen([this](InstanceRequest request) { received.push_back(request); }), "");

    const std::vector<InstanceRequest> requests{InstanceRequest::showSettings, InstanceRequest::checkNow,
                                                InstanceRequest::quit};
    for (InstanceRequest request : requests) {
        SingleInstance later(socketPath());
        ASSERT_EQ(later.claim(), Claim::heldElsewhere);
        std::future<std::string> sending =
            std::async(std::launch::async, [&later, request] { return later.send(request); });
        EXPECT_EQ(finish(sending), "");
    }
    EXPECT_EQ(received, requests);
}

TEST_F(SingleInstanceTest, ARunningOneThatNeverListensIsReportedAfterTheWait) {
    SingleInstance running(socketPath());
    ASSERT_EQ(running.claim(), Claim::claimed);
    std::string error = SingleInstance(socketPath()).send(InstanceRequest::checkNow, 200ms);
    EXPECT_NE(error.find("does not accept requests"), std::string::npos) << error;
}

TEST_F(SingleInstanceTest, AnUnknownOrOverlongRequestIsRefusedAndDropped) {
    SingleInstance running(socketPath());
    ASSERT_EQ(running.claim(), Claim::claimed);
    ASSERT_EQ(running.listen([this](InstanceRequest request) { received.push_back(request); }), "");
    for (const QByteArray& line : {QByteArray("start-over\n"), QByteArray(4096, 'x')}) {
        std::future<std::string> answer = std::async(std::launch::async, [this, line] {
            QLocalSocket socket;
            socket.connectToServer(QString::fromStdString(socketPath()));
            if (!socket.waitForConnected(5000))
                return std::string("no connection");
            socket.write(line);
            socket.waitForBytesWritten(5000);
            QByteArray reply;
            while (socket.waitForReadyRead(5000))
                reply += socket.readAll();
            return reply.toStdString();
        });
        QDeadlineTimer deadline(10000);
        while (answer.wait_for(0ms) != std::future_status::ready && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(answer.wait_for(0ms), std::future_status::ready);
        EXPECT_EQ(answer.get(), line.size() < 100 ? "unknown\n" : "") << line.left(12).toStdString();
    }
    EXPECT_TRUE(received.empty());
}

// Sets a variable for the life of the object, then puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<QByteArray> value)
        : name_(name), saved_(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt) {
        set(value);
    }
    ~ScopedVariable() { set(saved_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void set(const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name_, *value);
        else
            qunsetenv(name_);
    }
    const char* name_;
    std::optional<QByteArray> saved_;
};

TEST(SingleInstanceSocketTest, IsNamedAfterTheDisplay) {
    ScopedVariable display("DISPLAY", ":7");
    {
        ScopedVariable wayland("WAYLAND_DISPLAY", std::nullopt);
        const std::string x11 = SingleInstance::defaultSocketPath();
        EXPECT_TRUE(x11.ends_with("/clarivo-_7.socket")) << x11;
    }
    ScopedVariable wayland("WAYLAND_DISPLAY", "wayland-1");
    const std::string path = SingleInstance::defaultSocketPath();
    EXPECT_TRUE(path.ends_with("/clarivo-wayland-1.socket")) << path;
}

} // namespace
} // namespace clarivo
