#include "e2e/support/TargetProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace clarivo::e2e {
namespace {

std::vector<char*> argumentsOf(const std::vector<std::string>& argv) {
    std::vector<char*> arguments;
    for (const std::string& argument : argv)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    return arguments;
}

std::vector<std::string> environmentWith(const std::vector<std::string>& overrides) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string_view entry(*variable);
        std::string_view name = entry.substr(0, entry.find('='));
        bool replaced = std::any_of(overrides.begin(), overrides.end(), [&](const std::string& override) {
            return override.compare(0, name.size() + 1, std::string(name) + "=") == 0;
        });
        if (!replaced)
            variables.emplace_back(entry);
    }
    variables.insert(variables.end(), overrides.begin(), overrides.end());
    return variables;
}

} // namespace

std::unique_ptr<TargetProcess> TargetProcess::start(const std::vector<std::string>& argv, std::string& error,
                                                    const std::string& errorLog,
                                                    const std::vector<std::string>& environment) {
    int input[2];
    int output[2];
    if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    if (!errorLog.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Its own process group, so that the helpers a browser starts end with it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> arguments = argumentsOf(argv);
    std::vector<std::string> variables = environmentWith(environment);
    std::vector<char*> environmentPointers = argumentsOf(variables);
    pid_t pid = 0;
    int status =
        posix_spawnp(&pid, arguments[0], &actions, &attributes, arguments.data(), environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    if (status != 0) {
        close(input[1]);
        close(output[0]);
        error = "could not start " + argv[0] + ": " + std::strerror(status);
        return nullptr;
    }
    return std::unique_ptr<TargetProcess>(
        new TargetProcess(static_cast<ProcessID>(pid), input[1], output[0]));
}

TargetProcess::~TargetProcess() {
    kill();
    closeInput();
    close(output_);
}

void TargetProcess::closeInput() {
    if (input_ >= 0)
        close(input_);
    input_ = -1;
}

bool TargetProcess::send(std::string_view line) {
    std::string text = std::string(line) + "\n";
    return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

std::optional<std::string> TargetProcess::readLine(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (std::size_t newline = buffered_.find('\n'); newline != std::string::npos) {
            std::string line = buffered_.substr(0, newline);
            buffered_.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd ready{output_, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char chunk[4096];
        ssize_t count = read(output_, chunk, sizeof chunk);
        if (count <= 0)
            return std::nullopt;
        buffered_.append(chunk, static_cast<std::size_t>(count));
    }
}

void TargetProcess::stop() {
    ::kill(processID_, SIGSTOP);
}

void TargetProcess::resume() {
    ::kill(processID_, SIGCONT);
}

void TargetProcess::terminate() {
    ::kill(processID_, SIGTERM);
}

bool TargetProcess::exited() {
    int status = 0;
    if (!reaped_ && waitpid(processID_, &status, WNOHANG) == processID_) {
        reaped_ = true;
        if (WIFEXITED(status))
            exitStatus_ = WEXITSTATUS(status);
    }
    return reaped_;
}

void TargetProcess::kill() {
    if (killed_)
        return;
    killed_ = true;
    // The group's id is the target's process id; what it started may outlive it.
    ::kill(-processID_, SIGKILL);
    if (!reaped_)
        waitpid(processID_, nullptr, 0);
    reaped_ = true;
}

bool runToEnd(const std::vector<std::string>& argv) {
    std::vector<char*> arguments = argumentsOf(argv);
    pid_t pid = 0;
    if (posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> outputOf(const std::vector<std::string>& argv) {
    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::vector<char*> arguments = argumentsOf(argv);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t count; spawned == 0 && (count = read(output[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(count));
    close(output[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}

} // namespace clarivo::e2e
