#include "app/platform/QtServiceProcess.h"

#include <csignal>
#include <sys/prctl.h>

namespace clarivo {
namespace {

constexpr int terminateGraceMs = 2000;

} // namespace

QtServiceProcess::~QtServiceProcess() {
    stop();
}

bool QtServiceProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                             std::function<void()> exited) {
    stop();
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedChannels);
    // Should the application end without stopping it (a crash, SIGKILL), the service ends too.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QObject::connect(process_.get(), &QProcess::finished, process_.get(),
                     [exited = std::move(exited)](int, QProcess::ExitStatus) {
                         if (exited)
                             exited();
                     });
    process_->start(QString::fromStdString(program), list);
    return process_->waitForStarted();
}

void QtServiceProcess::stop() {
    if (!process_)
        return;
    // Ending it on purpose is no exit to react to.
    QObject::disconnect(process_.get(), &QProcess::finished, nullptr, nullptr);
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(terminateGraceMs)) {
            process_->kill();
            process_->waitForFinished(terminateGraceMs);
        }
    }
    process_.reset();
}

bool QtServiceProcess::isRunning() const {
    return process_ && process_->state() != QProcess::NotRunning;
}

} // namespace clarivo
