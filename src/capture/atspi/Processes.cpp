#include "capture/atspi/Processes.h"

#include "capture/atspi/GLibString.h"

#include <glib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <system_error>

namespace clarivo::atspi {
namespace {

namespace fs = std::filesystem;

// Wrapper scripts started by wrapper scripts: beyond this many it is a session's own scripts.
constexpr std::size_t maxWrappers = 3;
// Bounds what is read of a script to find its interpreter.
constexpr std::size_t maxShebangLength = 256;

// Interpreters known by their file name, with or without a version ("python3.11", "lua5.4").
constexpr std::array interpreters{"python", "perl", "ruby", "node", "nodejs", "sh",     "bash",
                                  "dash",   "zsh",  "ksh",  "mksh", "lua",    "luajit", "tclsh",
                                  "wish",   "gjs",  "php",  "java", "guile",  "mono"};

bool isInterpreter(const fs::path& executable) {
    std::string name = executable.filename().string();
    return std::any_of(interpreters.begin(), interpreters.end(), [&name](std::string_view interpreter) {
        if (name.rfind(interpreter, 0) != 0)
            return false;
        std::string_view version = std::string_view(name).substr(interpreter.size());
        return std::all_of(version.begin(), version.end(),
                           [](char c) { return g_ascii_isdigit(c) || c == '.'; });
    });
}

fs::path canonicalOrEmpty(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? fs::path() : resolved;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return !path.empty() && fs::is_regular_file(path, error);
}

// The interpreter a "#!" line names, found as the kernel (or env) would find it.
fs::path shebangInterpreter(const fs::path& script) {
    std::string head = readStart(script, maxShebangLength);
    if (head.rfind("#!", 0) != 0)
        return {};
    std::istringstream words(head.substr(2, head.find('\n') - 2));
    std::string interpreter;
    std::string argument;
    words >> interpreter >> argument;
    if (fs::path(interpreter).filename() == "env" && !argument.empty())
        interpreter = takeString(g_find_program_in_path(argument.c_str()));
    return interpreter.empty() ? fs::path() : canonicalOrEmpty(interpreter);
}

} // namespace

std::string readStart(const fs::path& file, std::size_t limit) {
    std::ifstream stream(file, std::ios::binary);
    std::string text(limit, '\0');
    stream.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    return text;
}

Processes::Processes(fs::path root) : root_(std::move(root)) {}

std::string Processes::read(ProcessID processID, std::string_view file) const {
    fs::path path = root_ / std::to_string(processID) / file;
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr))
        return {};
    std::string text(contents, length);
    g_free(contents);
    return text;
}

std::string Processes::startTime(ProcessID processID) const {
    // Field 22 of stat; the name in field 2 may hold spaces and parentheses.
    std::string stat = read(processID, "stat");
    std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos || afterName + 2 > stat.size())
        return {};
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i) {
    }
    return field;
}

std::optional<ProcessID> Processes::parentOf(ProcessID processID) const {
    std::string stat = read(processID, "stat");
    std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos || afterName + 2 > stat.size())
        return std::nullopt;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string state;
    long parent = 0;
    if (!(fields >> state >> parent) || parent <= 1 || parent == processID)
        return std::nullopt;
    return static_cast<ProcessID>(parent);
}

std::string Processes::environmentValue(ProcessID processID, std::string_view name) const {
    std::string environ = read(processID, "environ");
    std::string prefix = std::string(name) + "=";
    std::size_t start = 0;
    while (start < environ.size()) {
        std::size_t end = environ.find('\0', start);
        std::string_view entry(environ.data() + start,
                               (end == std::string::npos ? environ.size() : end) - start);
        if (entry.substr(0, prefix.size()) == prefix)
            return std::string(entry.substr(prefix.size()));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

std::vector<std::string> Processes::commandLine(ProcessID processID) const {
    std::string text = read(processID, "cmdline");
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        words.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return words;
}

fs::path Processes::executable(ProcessID processID) const {
    std::error_code error;
    fs::path exe = fs::read_symlink(root_ / std::to_string(processID) / "exe", error);
    if (error)
        return {};
    fs::path resolved = canonicalOrEmpty(exe);
    return resolved.empty() ? exe : resolved;
}

std::string Processes::flatpakID(ProcessID processID) const {
    std::string info = read(processID, "root/.flatpak-info");
    if (info.empty())
        return {};
    GKeyFile* keys = g_key_file_new();
    std::string id;
    if (g_key_file_load_from_data(keys, info.data(), info.size(), G_KEY_FILE_NONE, nullptr))
        id = takeString(g_key_file_get_string(keys, "Application", "name", nullptr));
    g_key_file_free(keys);
    return id;
}

std::string Processes::snapName(ProcessID processID) const {
    std::string name = environmentValue(processID, "SNAP_INSTANCE_NAME");
    return name.empty() ? environmentValue(processID, "SNAP_NAME") : name;
}

fs::path Processes::canonicalInProcess(ProcessID processID, const std::string& path) const {
    if (path.empty())
        return {};
    if (path.front() == '/')
        return canonicalOrEmpty(path);
    return canonicalOrEmpty(root_ / std::to_string(processID) / "cwd" / path);
}

fs::path Processes::script(ProcessID processID) const {
    std::vector<std::string> words = commandLine(processID);
    auto argument = std::find_if(words.begin() + (words.empty() ? 0 : 1), words.end(),
                                 [](const std::string& word) { return word.empty() || word.front() != '-'; });
    if (argument == words.end())
        return {};
    fs::path file = canonicalInProcess(processID, *argument);
    if (!isRegularFile(file))
        return {};
    fs::path exe = executable(processID);
    if (file == exe)
        return {};
    if (isInterpreter(exe) || (!exe.empty() && shebangInterpreter(file) == exe))
        return file;
    return {};
}

fs::path Processes::program(ProcessID processID) const {
    fs::path exe = executable(processID);
    // An AppImage runs from a mount point that changes every time; the file stays. Its children
    // inherit the variables but run from elsewhere.
    std::string image = environmentValue(processID, "APPIMAGE");
    std::string mount = environmentValue(processID, "APPDIR");
    if (!image.empty() && image.front() == '/' && !mount.empty() && exe.string().rfind(mount + "/", 0) == 0)
        return image;
    if (fs::path file = script(processID); !file.empty())
        return file;
    return isInterpreter(exe) ? fs::path() : exe;
}

std::vector<ProcessID> Processes::wrapperChain(ProcessID processID) const {
    std::vector<ProcessID> chain{processID};
    while (chain.size() <= maxWrappers) {
        std::optional<ProcessID> parent = parentOf(chain.back());
        if (!parent || script(*parent).empty() ||
            std::find(chain.begin(), chain.end(), *parent) != chain.end())
            break;
        chain.push_back(*parent);
    }
    return chain;
}

} // namespace clarivo::atspi
