#include "capture/atspi/DesktopEntries.h"

#include "capture/atspi/GLibString.h"
#include "capture/atspi/Processes.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <system_error>

namespace clarivo::atspi {
namespace {

namespace fs = std::filesystem;

// Applications installed while the program runs are found after at most this long.
constexpr auto rescanInterval = std::chrono::seconds(10);
constexpr std::string_view suffix = ".desktop";
// Wrapper scripts are short; what lies beyond this is not looked at.
constexpr std::size_t maxScriptLength = 64 * 1024;

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return g_ascii_tolower(x) == g_ascii_tolower(y);
           });
}

fs::path canonical(const fs::path& path) {
    std::error_code error;
    fs::path resolved = fs::canonical(path, error);
    return error ? fs::path() : resolved;
}

// The program an Exec line starts, found as the desktop would find it.
fs::path programOf(const std::string& exec) {
    gint argc = 0;
    gchar** argv = nullptr;
    if (exec.empty() || !g_shell_parse_argv(exec.c_str(), &argc, &argv, nullptr))
        return {};
    std::string program;
    for (gint i = 0; i < argc; ++i) {
        std::string_view word = argv[i];
        // "env NAME=value program ..." starts the program after the assignments.
        if ((i == 0 && word == "env") ||
            (word.find('=') != std::string_view::npos && program.empty() && i > 0))
            continue;
        program = argv[i];
        break;
    }
    g_strfreev(argv);
    if (program.empty())
        return {};
    std::string found = takeString(g_find_program_in_path(program.c_str()));
    return found.empty() ? fs::path() : canonical(found);
}

// The programs a wrapper script replaces itself with by "exec /absolute/path"; nothing when the
// program is no script.
void readWrapper(DesktopEntry& entry) {
    if (entry.executable.empty())
        return;
    std::string text = readStart(entry.executable, maxScriptLength);
    if (text.rfind("#!", 0) != 0)
        return;
    entry.wrapperScript = true;
    std::istringstream words(text);
    std::string word;
    bool afterExec = false;
    while (words >> word) {
        if (afterExec && word.front() == '/') {
            std::string program = word.substr(0, word.find_first_of("\"';|&"));
            if (fs::path found = canonical(program); !found.empty() && found != entry.executable)
                entry.wrapped.push_back(std::move(found));
        }
        afterExec = word == "exec";
    }
}

std::string desktopID(const fs::path& applications, const fs::path& file) {
    std::string relative = file.lexically_relative(applications).generic_string();
    std::replace(relative.begin(), relative.end(), '/', '-');
    return relative.substr(0, relative.size() - suffix.size());
}

} // namespace

std::vector<fs::path> DesktopEntries::standardDirectories() {
    std::vector<fs::path> directories{fs::path(g_get_user_data_dir())};
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
        directories.emplace_back(*dir);
    return directories;
}

DesktopEntries::DesktopEntries(std::vector<fs::path> dataDirectories)
    : directories_(std::move(dataDirectories)) {}

std::optional<DesktopEntry> DesktopEntries::load(const fs::path& file, std::string id) {
    GKeyFile* keys = g_key_file_new();
    std::optional<DesktopEntry> entry;
    if (g_key_file_load_from_file(keys, file.c_str(), G_KEY_FILE_NONE, nullptr) &&
        takeString(g_key_file_get_string(keys, "Desktop Entry", "Type", nullptr)) == "Application") {
        entry = DesktopEntry{};
        entry->id = std::move(id);
        entry->name =
            takeString(g_key_file_get_locale_string(keys, "Desktop Entry", "Name", nullptr, nullptr));
        entry->hidden = g_key_file_get_boolean(keys, "Desktop Entry", "Hidden", nullptr) ||
                        g_key_file_get_boolean(keys, "Desktop Entry", "NoDisplay", nullptr);
        entry->startupWMClass =
            takeString(g_key_file_get_string(keys, "Desktop Entry", "StartupWMClass", nullptr));
        entry->executable =
            programOf(takeString(g_key_file_get_string(keys, "Desktop Entry", "TryExec", nullptr)));
        if (entry->executable.empty())
            entry->executable =
                programOf(takeString(g_key_file_get_string(keys, "Desktop Entry", "Exec", nullptr)));
        readWrapper(*entry);
    }
    g_key_file_free(keys);
    return entry;
}

const std::vector<DesktopEntry>& DesktopEntries::entries() {
    auto now = std::chrono::steady_clock::now();
    if (scannedAt_ && now - *scannedAt_ < rescanInterval)
        return entries_;
    scannedAt_ = now;
    entries_.clear();
    std::set<std::string> seen;
    for (const fs::path& data : directories_) {
        fs::path applications = data / "applications";
        std::error_code error;
        for (fs::recursive_directory_iterator it(applications, error), end; !error && it != end;
             it.increment(error)) {
            if (!it->is_regular_file(error) || it->path().extension() != suffix)
                continue;
            std::string id = desktopID(applications, it->path());
            if (!seen.insert(id).second)
                continue;
            if (std::optional<DesktopEntry> entry = load(it->path(), id))
                entries_.push_back(std::move(*entry));
        }
    }
    return entries_;
}

std::optional<DesktopEntry> DesktopEntries::byID(std::string_view id) {
    if (id.empty())
        return std::nullopt;
    for (const DesktopEntry& entry : entries()) {
        if (entry.id == id)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::byFileOrID(std::string_view fileOrID) {
    std::string_view id = fileOrID;
    if (std::size_t slash = id.rfind('/'); slash != std::string_view::npos) {
        // A path: its id when it lies below a known applications directory, else its file name.
        fs::path file(fileOrID);
        for (const fs::path& data : directories_) {
            fs::path applications = data / "applications";
            std::string relative = file.lexically_relative(applications).generic_string();
            if (!relative.empty() && relative.rfind("..", 0) != 0 && file.extension() == suffix)
                return byID(desktopID(applications, file));
        }
        id = id.substr(slash + 1);
    }
    if (id.size() > suffix.size() && id.substr(id.size() - suffix.size()) == suffix)
        id = id.substr(0, id.size() - suffix.size());
    return byID(id);
}

std::optional<DesktopEntry> DesktopEntries::byWMClass(std::string_view wmClass) {
    if (wmClass.empty())
        return std::nullopt;
    for (const DesktopEntry& entry : entries()) {
        if (equalsIgnoringCase(entry.startupWMClass, wmClass))
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopEntries::byExecutable(const fs::path& program) {
    if (program.empty())
        return std::nullopt;
    auto starts = [&program](const DesktopEntry& entry) { return entry.executable == program; };
    auto handsOver = [&program](const DesktopEntry& entry) {
        return entry.wrapperScript &&
               (std::find(entry.wrapped.begin(), entry.wrapped.end(), program) != entry.wrapped.end() ||
                entry.executable.filename() == program.filename());
    };
    // An entry that starts the program itself comes before one whose wrapper may.
    const std::vector<DesktopEntry>& all = entries();
    auto found = std::find_if(all.begin(), all.end(), starts);
    if (found == all.end())
        found = std::find_if(all.begin(), all.end(), handsOver);
    return found == all.end() ? std::nullopt : std::optional<DesktopEntry>(*found);
}

} // namespace clarivo::atspi
