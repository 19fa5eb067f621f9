#pragma once

#include "app/platform/ServiceProcess.h"

#include <QProcess>

#include <memory>

namespace clarivo {

// A child process on QProcess; its output goes to the application's own standard error.
class QtServiceProcess final : public ServiceProcess {
public:
    ~QtServiceProcess() override;

    bool start(const std::string& program, const std::vector<std::string>& arguments,
               std::function<void()> exited) override;
    void stop() override;
    bool isRunning() const override;

private:
    std::unique_ptr<QProcess> process_;
};

} // namespace clarivo
