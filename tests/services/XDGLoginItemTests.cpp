#include "app/platform/XDGLoginItem.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace clarivo {
namespace {

namespace fs = std::filesystem;

// Reads an Exec value back the way a desktop reads it: string escapes first, then the quoting of
// one argument, then field codes. Empty when the value is not one quoted argument.
std::optional<std::string> readExec(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            unescaped += value[i];
            continue;
        }
        const char next = value[++i];
        unescaped += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next == 's' ? ' ' : next;
    }
    if (unescaped.size() < 2 || unescaped.front() != '"' || unescaped.back() != '"')
        return std::nullopt;
    std::string argument;
    for (std::size_t i = 1; i + 1 < unescaped.size(); ++i) {
        const char c = unescaped[i];
        if (c == '\\') {
            argument += unescaped[++i];
        } else if (c == '%') {
            if (unescaped[++i] != '%')
                return std::nullopt; // a field code
            argument += '%';
        } else if (c == '"' || c == '`' || c == '$') {
            return std::nullopt; // must have been escaped
        } else {
            argument += c;
        }
    }
    return argument;
}

std::string contents(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string execLine(const std::string& entry) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("Exec="))
            return line.substr(5);
    return {};
}

struct ExecCase {
    std::string name;
    std::string executable;
    std::string value;
};

class ExecValueTest : public ::testing::TestWithParam<ExecCase> {};

TEST_P(ExecValueTest, QuotesThePathSoThatItReadsBackUnchanged) {
    const ExecCase& c = GetParam();
    const std::optional<std::string> value = XDGLoginItem::execValue(c.executable);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, c.value);
    EXPECT_EQ(readExec(*value), c.executable);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ExecValueTest,
    ::testing::Values(ExecCase{"plain", "/usr/bin/clarivo", R"("/usr/bin/clarivo")"},
                      ExecCase{"space", "/opt/My Apps/clarivo", R"("/opt/My Apps/clarivo")"},
                      ExecCase{"shellCharacters", "/tmp/a;b|c&$(x)`y`", R"("/tmp/a;b|c&\\$(x)\\`y\\`")"},
                      ExecCase{"quote", "/tmp/say \"hi\"", R"("/tmp/say \\"hi\\"")"},
                      ExecCase{"backslash", "/tmp/a\\b", R"("/tmp/a\\\\b")"},
                      ExecCase{"fieldCode", "/tmp/100%u", R"("/tmp/100%%u")"},
                      ExecCase{"newline", "/tmp/a\nb", R"("/tmp/a\nb")"},
                      ExecCase{"unicode", "/home/vi\u1EC7t/clarivo", "\"/home/vi\u1EC7t/clarivo\""}),
    testing_support::CaseName());

TEST(ExecValue, RefusesWhatAnEntryCannotHold) {
    EXPECT_FALSE(XDGLoginItem::execValue(""));
    EXPECT_FALSE(XDGLoginItem::execValue("clarivo"));
    EXPECT_FALSE(XDGLoginItem::execValue("/tmp/\xff\xfe"));
}

class XDGLoginItemTest : public ::testing::Test {
protected:
    static fs::path makeRoot() {
        std::string pattern = (fs::temp_directory_path() / "clarivo-autostart.XXXXXX").string();
        return mkdtemp(pattern.data());
    }
    ~XDGLoginItemTest() override { fs::remove_all(root); }

    void writeEntry(const std::string& text) {
        fs::create_directories(directory());
        std::ofstream(directory() / XDGLoginItem::fileName) << text;
    }
    fs::path directory() const { return root / "config" / "autostart"; }

    fs::path root = makeRoot();
    XDGLoginItem item{directory(), "/opt/Clarivo Beta/clarivo"};
};

TEST_F(XDGLoginItemTest, RegisteringWritesAnEntryThatRunsThisExecutable) {
    EXPECT_FALSE(item.isEnabled());
    ASSERT_TRUE(item.registerItem());
    EXPECT_TRUE(item.isEnabled());
    const std::string entry = contents(item.entryPath());
    EXPECT_TRUE(entry.starts_with("[Desktop Entry]\n"));
    EXPECT_NE(entry.find("\nType=Application\n"), std::string::npos);
    EXPECT_NE(entry.find("\nName=Clarivo\n"), std::string::npos);
    EXPECT_NE(entry.find("\nIcon=app.clarivo.Clarivo\n"), std::string::npos);
    EXPECT_EQ(readExec(execLine(entry)), "/opt/Clarivo Beta/clarivo");
    EXPECT_EQ(std::distance(fs::directory_iterator(directory()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
    const std::string validate = "desktop-file-validate '" + item.entryPath().string() + "'";
    EXPECT_EQ(std::system(validate.c_str()), 0) << entry;
}

TEST_F(XDGLoginItemTest, RegisteringReplacesAStaleEntry) {
    writeEntry("[Desktop Entry]\nType=Application\nExec=/old/clarivo\nHidden=true\n");
    EXPECT_FALSE(item.isEnabled());
    ASSERT_TRUE(item.registerItem());
    EXPECT_TRUE(item.isEnabled());
    EXPECT_EQ(readExec(execLine(contents(item.entryPath()))), "/opt/Clarivo Beta/clarivo");
}

TEST_F(XDGLoginItemTest, UnregisteringRemovesTheEntryAndSucceedsWhenThereIsNone) {
    ASSERT_TRUE(item.registerItem());
    EXPECT_TRUE(item.unregisterItem());
    EXPECT_FALSE(fs::exists(item.entryPath()));
    EXPECT_FALSE(item.isEnabled());
    EXPECT_TRUE(item.unregisterItem());
}

TEST_F(XDGLoginItemTest, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
    writeEntry("[Desktop Entry]\nExec=x\nX-GNOME-Autostart-enabled = false\n");
    EXPECT_FALSE(item.isEnabled());
    writeEntry("[Desktop Entry]\nExec=x\n[Desktop Action hide]\nHidden=true\n");
    EXPECT_TRUE(item.isEnabled()) << "keys of other groups do not count";
}

TEST_F(XDGLoginItemTest, FailuresAreReportedAndLeaveNoEntry) {
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "autostart") << "a file where the directory should be";
    EXPECT_FALSE(item.registerItem());
    EXPECT_FALSE(item.isEnabled());

    XDGLoginItem relative(root / "other", "clarivo");
    EXPECT_FALSE(relative.registerItem());
    EXPECT_FALSE(fs::exists(root / "other"));

    XDGLoginItem nowhere({}, "/usr/bin/clarivo");
    EXPECT_FALSE(nowhere.registerItem());
    EXPECT_FALSE(nowhere.unregisterItem());
    EXPECT_FALSE(nowhere.isEnabled());
}

TEST_F(XDGLoginItemTest, TheUsersDirectoryFollowsXDGConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> previous = saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    XDGLoginItem user = XDGLoginItem::forCurrentUser((root / "not-installed").string());
    EXPECT_EQ(user.entryPath(), directory() / XDGLoginItem::fileName);
    ASSERT_TRUE(user.registerItem());
    const std::optional<std::string> exec = readExec(execLine(contents(user.entryPath())));
    ASSERT_TRUE(exec);
    EXPECT_TRUE(fs::equivalent(*exec, "/proc/self/exe")) << "not installed: the running executable";

    const fs::path installed = root / "bin" / "clarivo";
    fs::create_directories(installed.parent_path());
    std::ofstream(installed) << "#!/bin/sh\n";
    fs::permissions(installed, fs::perms::owner_all);
    ASSERT_TRUE(XDGLoginItem::forCurrentUser(installed.string()).registerItem());
    EXPECT_EQ(readExec(execLine(contents(user.entryPath()))), installed.string());

    // A relative value is not a valid setting and falls back to the home directory.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    if (const char* home = std::getenv("HOME")) {
        EXPECT_EQ(XDGLoginItem::forCurrentUser("").entryPath(),
                  fs::path(home) / ".config" / "autostart" / XDGLoginItem::fileName);
    }
    if (previous)
        setenv("XDG_CONFIG_HOME", previous->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace
} // namespace clarivo
