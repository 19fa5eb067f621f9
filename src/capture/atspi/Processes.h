#pragma once

#include "capture/AXElement.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::atspi {

// At most the first `limit` bytes of a file; empty when it cannot be read.
std::string readStart(const std::filesystem::path& file, std::size_t limit);

// What /proc tells about a process: its program, how it was started and by whom. Every read
// that fails (a process that ended, another user's process) is an empty answer.
class Processes {
public:
    explicit Processes(std::filesystem::path root = "/proc");

    // When the process started, which tells a reused process id apart.
    std::string startTime(ProcessID processID) const;
    std::string environmentValue(ProcessID processID, std::string_view name) const;
    std::vector<std::string> commandLine(ProcessID processID) const;
    std::optional<ProcessID> parentOf(ProcessID processID) const;
    // /proc/PID/exe made canonical.
    std::filesystem::path executable(ProcessID processID) const;
    // The Flatpak application id, from the sandbox's .flatpak-info.
    std::string flatpakID(ProcessID processID) const;
    // The snap the process belongs to.
    std::string snapName(ProcessID processID) const;
    // The script an interpreter runs (a file starting with "#!", or any file given to a known
    // interpreter), made canonical; empty when the process runs no script.
    std::filesystem::path script(ProcessID processID) const;
    // The program the user started: the AppImage file, else the script, else the executable.
    // Empty for an interpreter that runs no script file (a module, a command): such a program
    // has nothing of its own to be told apart by.
    std::filesystem::path program(ProcessID processID) const;
    // The process, then each parent that is a wrapper script (a script that started it rather
    // than replacing itself with it), nearest first.
    std::vector<ProcessID> wrapperChain(ProcessID processID) const;

private:
    std::string read(ProcessID processID, std::string_view file) const;
    std::filesystem::path canonicalInProcess(ProcessID processID, const std::string& path) const;

    std::filesystem::path root_;
};

} // namespace clarivo::atspi
