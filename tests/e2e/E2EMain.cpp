// Runs the end-to-end tests with desktop entries for the test windows in a private data
// directory, set before anything asks GLib where the user's data lives.
#include "e2e/Targets.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

// libatspi leaks the pending call of a request that timed out (the stopped-target test makes
// some); LeakSanitizer needs full stacks from the system libraries to recognise it.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:dbind_send_and_allow_reentry\n";
}
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    char pattern[] = "/tmp/clarivo-e2e-data.XXXXXX";
    const char* data = mkdtemp(pattern);
    if (!data)
        return 1;
    std::filesystem::create_directories(std::filesystem::path(data) / "applications");
    for (const clarivo::e2e::Target& target : clarivo::e2e::nativeTargets()) {
        std::ofstream entry(std::filesystem::path(data) / "applications" / (target.identifier + ".desktop"));
        entry << "[Desktop Entry]\nType=Application\nName=" << target.name << "\nExec=" << target.program
              << "\n";
    }
    setenv("XDG_DATA_HOME", data, 1);
    int status = RUN_ALL_TESTS();
    std::filesystem::remove_all(data);
    return status;
}
