#include "e2e/support/TestWindow.h"

namespace clarivo::e2e {

std::string TestWindow::start(const Target& target, Desktop& desktop) {
    std::string error;
    process_ = TargetProcess::start({target.program, target.identifier}, error);
    if (!process_)
        return error;
    if (process_->readLine(20s) != "ready")
        return target.program + " did not show its window";
    if (!desktop.waitForFrontmost(process_->processID()))
        return target.program + " never came to the front";
    return {};
}

bool TestWindow::focus(const std::string& field) {
    return process_->send("focus " + field) && process_->readLine(10s) == "ok";
}

} // namespace clarivo::e2e
