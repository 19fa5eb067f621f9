#include "app/shell/QuitSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace clarivo {
namespace {

TEST(QuitSignalsTest, ATerminationSignalEndsTheEventLoopInsteadOfTheProcess) {
    ASSERT_TRUE(quitOnTerminationSignals());
    bool timedOut = false;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    QTimer::singleShot(5000, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_FALSE(timedOut);
}

} // namespace
} // namespace clarivo
