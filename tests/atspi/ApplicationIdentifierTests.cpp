#include "capture/atspi/ApplicationIdentifier.h"
#include "core/AppAllowlist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace clarivo::atspi {
namespace {

namespace fs = std::filesystem;

// A fake /proc, programs and desktop entries below one temporary directory ("@" in a path or a
// desktop entry stands for that directory).
class ApplicationIdentifierTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/clarivo-identify.XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        root = pattern;
        for (const char* dir : {"proc", "bin", "lib/editor", "lib/browser", "apps/applications", "mnt/app"})
            fs::create_directories(root / dir);
        for (const char* program :
             {"bin/python3", "bin/mytool", "bin/bitwarden", "bin/keeper", "other/bitwarden",
              "lib/editor/editor-bin", "lib/browser/browser", "lib/tool-bin", "mnt/app/AppRun", "bin/chat"})
            write(program, "\x7f"
                           "ELF");
        write("bin/editor", "#!/bin/sh\nexec @/lib/editor/editor-bin \"$@\"\n");
        write("bin/browser", "#!/bin/sh\nAPP=browser\nexec $LIBDIR/$APP \"$@\"\n");
        write("bin/tool", "#!/bin/sh\n@/lib/tool-bin \"$@\"\nrm -rf /tmp/tool-profile\n");
        write("bin/notes.py", "#!/usr/bin/env python3\nprint()\n");
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(root))
            if (file.is_regular_file())
                fs::permissions(file.path(), fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(root); }

    std::string at(std::string text) const {
        for (std::size_t found = text.find('@'); found != std::string::npos; found = text.find('@', found))
            text.replace(found, 1, root.string());
        return text;
    }

    void write(const fs::path& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::binary) << at(text);
    }

    void entry(const std::string& id, const std::string& keys) {
        write("apps/applications/" + id + ".desktop", "[Desktop Entry]\nType=Application\n" + keys);
    }

    // A process as /proc would show it.
    void add(ProcessID id, const std::string& exe, const std::vector<std::string>& commandLine,
             const std::vector<std::string>& environment = {}, ProcessID parent = 1,
             const std::string& flatpak = {}) {
        fs::path dir = root / "proc" / std::to_string(id);
        fs::create_directories(dir);
        fs::create_symlink(at(exe), dir / "exe");
        fs::create_symlink(root, dir / "cwd");
        std::string name = fs::path(exe).filename().string();
        std::ofstream(dir / "stat") << id << " (" << name << ") S " << parent
                                    << " 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 " << 1000 + id << " 0\n";
        std::string joined;
        for (const std::string& word : commandLine)
            joined += at(word) + '\0';
        std::ofstream(dir / "cmdline", std::ios::binary) << joined;
        joined.clear();
        for (const std::string& variable : environment)
            joined += at(variable) + '\0';
        std::ofstream(dir / "environ", std::ios::binary) << joined;
        if (!flatpak.empty()) {
            fs::create_directories(dir / "root");
            std::ofstream(dir / "root/.flatpak-info") << "[Application]\nname=" << flatpak << "\n";
        }
    }

    RunningApplication identify(ProcessID id, const X11Window& window = {}, const std::string& name = {}) {
        Processes processes(root / "proc");
        DesktopEntries entries({root / "apps"});
        return ApplicationIdentifier(processes, entries).identify(id, window, name);
    }

    static X11Window windowClass(const std::string& instance, const std::string& className) {
        X11Window window;
        window.instanceName = instance;
        window.className = className;
        return window;
    }

    fs::path root;
};

TEST_F(ApplicationIdentifierTest, FindsTheDesktopEntryThroughWrappersAndInterpreters) {
    entry("org.example.Editor", "Name=Editor\nExec=@/bin/editor %F\n");
    entry("org.example.Browser", "Name=Browser\nExec=@/bin/browser %U\n");
    entry("org.example.Tool", "Name=Tool\nExec=@/bin/tool\n");
    entry("org.example.Notes", "Name=Notes\nExec=@/bin/notes.py\n");
    entry("org.example.Chat", "Name=Chat\nExec=@/bin/chat\n");
    add(10, "@/lib/editor/editor-bin", {"@/lib/editor/editor-bin", "notes.txt"});
    add(11, "@/lib/browser/browser", {"@/lib/browser/browser", "--flag"});
    add(12, "/bin/sh", {"/bin/sh", "@/bin/tool"});
    add(13, "@/lib/tool-bin", {"@/lib/tool-bin"}, {}, 12);
    add(14, "@/bin/python3", {"python3", "-u", "bin/notes.py"});
    add(15, "@/bin/chat", {"chat"});
    struct Case {
        ProcessID process;
        const char* id;
        const char* name;
    } cases[] = {
        {10, "org.example.Editor", "Editor"},   // a wrapper that hands over with "exec /path"
        {11, "org.example.Browser", "Browser"}, // a wrapper that hands over to a program of its name
        {13, "org.example.Tool", "Tool"},       // a wrapper that stays as the program's parent
        {14, "org.example.Notes", "Notes"},     // a script run by its interpreter
        {15, "org.example.Chat", "Chat"},
    };
    for (const Case& test : cases) {
        RunningApplication app = identify(test.process);
        EXPECT_EQ(app.bundleID, test.id) << test.process;
        EXPECT_EQ(app.localizedName, test.name) << test.process;
        EXPECT_TRUE(app.isRegular) << test.process;
    }
}

TEST_F(ApplicationIdentifierTest, TheFirstWayThatAnswersWins) {
    entry("org.example.Chat", "Name=Chat\nExec=@/bin/chat\nStartupWMClass=ChatWindow\n");
    entry("org.example.Launched", "Name=Launched\n");
    entry("org.example.Other", "Name=Other\n");
    entry("notes", "Name=Notes\n");
    const std::string launched = "GIO_LAUNCHED_DESKTOP_FILE=@/apps/applications/org.example.Launched.desktop";
    add(20, "@/bin/chat", {"chat"}, {}, 1, "org.example.Sandboxed");
    add(21, "@/bin/chat", {"chat"}, {launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=21"});
    add(22, "@/bin/chat", {"chat"}, {launched, "GIO_LAUNCHED_DESKTOP_FILE_PID=99"});
    add(23, "@/bin/chat", {"chat"}, {launched}, 24);
    add(24, "@/bin/mytool", {"terminal"}, {launched});
    add(25, "@/bin/chat", {"chat"}, {"SNAP_NAME=chatter"});
    add(26, "@/bin/chat", {"chat"});

    X11Window gtk;
    gtk.gtkApplicationID = "org.example.Other";
    EXPECT_EQ(identify(20, gtk).bundleID, "org.example.Sandboxed");
    EXPECT_EQ(identify(25, gtk).bundleID, "chatter");
    EXPECT_EQ(identify(21, gtk).bundleID, "org.example.Launched");
    // The launcher's variables stay in what the launched program starts: they are not its own.
    EXPECT_EQ(identify(22, gtk).bundleID, "org.example.Other");
    EXPECT_EQ(identify(23).bundleID, "org.example.Chat");
    EXPECT_EQ(identify(24).bundleID, "org.example.Launched");
    EXPECT_EQ(identify(26, gtk).bundleID, "org.example.Other");
    EXPECT_EQ(identify(26, windowClass("chat", "ChatWindow"), "org.example.Other").bundleID,
              "org.example.Other");
    EXPECT_EQ(identify(26, windowClass("x", "chatwindow")).bundleID, "org.example.Chat");
    // On Wayland the name the application gives AT-SPI is all there is besides the program.
    EXPECT_EQ(identify(26, {}, "chatwindow").bundleID, "org.example.Chat");
    EXPECT_EQ(identify(26, {}, "Notes").bundleID, "notes");
}

TEST_F(ApplicationIdentifierTest, AProgramWithoutADesktopEntryIsKnownByItsPath) {
    add(30, "@/bin/mytool", {"mytool"});
    add(31, "@/bin/python3", {"python3", "bin/notes.py"});
    add(32, "@/bin/python3", {"python3", "-m", "tool"});
    add(33, "@/mnt/app/AppRun", {"AppRun"}, {"APPIMAGE=/home/user/Tool.AppImage", "APPDIR=@/mnt/app"});
    add(34, "@/bin/mytool", {"mytool"}, {"APPIMAGE=/home/user/Tool.AppImage", "APPDIR=@/mnt/other"});

    RunningApplication tool = identify(30);
    EXPECT_EQ(tool.bundleID, at("exe:@/bin/mytool"));
    EXPECT_EQ(tool.localizedName, "mytool");
    EXPECT_TRUE(tool.isRegular);
    EXPECT_EQ(identify(30, windowClass("mytool", "MyTool"), "My Tool").localizedName, "My Tool");
    EXPECT_EQ(identify(31).bundleID, at("exe:@/bin/notes.py"));
    EXPECT_EQ(identify(33).bundleID, "exe:/home/user/Tool.AppImage");
    EXPECT_EQ(identify(34).bundleID, at("exe:@/bin/mytool"));

    // Allowing "python3" would allow every Python program: such a process has no identifier.
    RunningApplication module = identify(32, {}, "tool");
    EXPECT_EQ(module.bundleID, std::nullopt);
    EXPECT_EQ(module.localizedName, "tool");
    EXPECT_FALSE(module.isRegular);
    EXPECT_EQ(identify(99).bundleID, std::nullopt);
}

TEST_F(ApplicationIdentifierTest, APasswordManagerIsBlockedUnderEveryIdentifier) {
    entry("bitwarden", "Name=Bitwarden\nExec=@/bin/bitwarden\nStartupWMClass=Bitwarden\n");
    add(40, "@/bin/bitwarden", {"bitwarden"}, {}, 1, "com.bitwarden.desktop");
    add(41, "@/bin/bitwarden", {"bitwarden"});
    add(42, "@/bin/keeper", {"keeper"});
    add(43, "@/other/bitwarden", {"bitwarden"});

    X11Window gtk;
    gtk.gtkApplicationID = "com.bitwarden.desktop";
    const std::pair<ProcessID, X11Window> forms[] = {
        {40, {}},                                    // Flatpak id
        {41, gtk},                                   // the window's application id
        {41, windowClass("bitwarden", "Bitwarden")}, // window class
        {41, {}},                                    // the desktop entry's Exec
        {43, {}},                                    // no entry: the program's file name
    };
    for (const auto& [process, window] : forms) {
        RunningApplication app = identify(process, window);
        ASSERT_TRUE(app.bundleID) << process;
        EXPECT_TRUE(AppAllowlist::isBlocked(*app.bundleID)) << *app.bundleID;
        EXPECT_FALSE(AppAllowlist().isAllowed(app.bundleID, std::nullopt)) << *app.bundleID;
    }
    EXPECT_FALSE(AppAllowlist::isBlocked(identify(42).bundleID.value_or(""))) << "an ordinary program";
}

} // namespace
} // namespace clarivo::atspi
