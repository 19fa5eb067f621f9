// Figures measured on the real programs, printed and not asserted: the pause-to-panel latency,
// Clarivo's processor time while a field is focused and nothing is typed, and its resident
// memory. Disabled by default; scripts/e2e-performance runs it on the optimised programs.
#include "e2e/ApplicationFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace clarivo::e2e {
namespace {

using namespace std::chrono_literals;

// Sentences and what the offline service makes of them.
const std::vector<std::pair<std::string, std::string>> sentences{
    {"I recieve teh mesage tommorow.", "I receive the message tomorrow."},
    {"Thsi is teh plan.", "This is the plan."},
    {"We recieve teh mesage.", "We receive the message."},
    {"Teh meeting is tommorow.", "The meeting is tomorrow."},
    {"I beleive my freind is rigth.", "I believe my friend is right."},
    {"We will meet untill noon.", "We will meet until noon."},
    {"She definately knows teh answer.", "She definitely knows the answer."},
    {"It occured last wenesday.", "It occurred last Wednesday."},
    {"The reciept is on teh table.", "The receipt is on the table."},
    {"I will call yuo soon.", "I will call you soon."},
    {"Keep the documnets seperate.", "Keep the documents separate."},
    {"This is a grate sucess.", "This is a grate success."},
    {"My calender is compleet.", "My calender is complete."},
    {"Our teem won teh game.", "Our teem won the game."},
    {"He wrote a wierd storry.", "He wrote a weird sorry."},
    {"They arived late becuase of rain.", "They rived late because of rain."},
    {"The goverment sent a leter.", "The government sent a leer."},
    {"The wether is nise today.", "The wether is niche today."},
    {"The enviroment is realy clean.", "The environment is relay clean."},
    {"Please check teh adress again.", "Please check the dress again."},
};

// User and system time of the process, in clock ticks (fields 14 and 15 of /proc/PID/stat).
long processorTicks(ProcessID processID) {
    std::ifstream file("/proc/" + std::to_string(processID) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; the fields after it are plain.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long user = 0;
    long system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            user = std::stol(field);
        if (index == 15) {
            system = std::stol(field);
            break;
        }
    }
    return user + system;
}

std::string residentMemory(ProcessID processID) {
    std::ifstream file("/proc/" + std::to_string(processID) + "/status");
    for (std::string line; std::getline(file, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return line.substr(6);
    return "?";
}

class PerformanceTest : public ApplicationFixture {};

TEST_F(PerformanceTest, DISABLED_PrintsLatencyIdleProcessorTimeAndMemory) {
    launch();
    openTarget();
    focus("entry");
    std::cout << "clarivo: " << ClarivoUnderTest::clarivoProgram() << "\n";

    std::vector<double> latencies;
    for (const auto& [typed, suggestion] : sentences) {
        retype(typed);
        auto lastKey = std::chrono::steady_clock::now();
        expectSuggestion("Corrected", suggestion);
        latencies.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - lastKey).count());
        std::cout << "  " << latencies.back() << " s  " << suggestion << "\n";
    }
    std::sort(latencies.begin(), latencies.end());
    std::cout << "pause to panel, median of " << latencies.size() << ": " << latencies[latencies.size() / 2]
              << " s (min " << latencies.front() << ", max " << latencies.back() << ")\n";

    // The field keeps the focus and nothing is typed; the test reads nothing meanwhile.
    const ProcessID clarivo = app->processID();
    const long before = processorTicks(clarivo);
    std::this_thread::sleep_for(60s);
    const double seconds =
        static_cast<double>(processorTicks(clarivo) - before) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::cout << "idle processor time over 60 s: " << seconds << " s (" << seconds / 60 * 100
              << " % of one core)\n";
    std::cout << "resident memory:" << residentMemory(clarivo) << "\n";
}

} // namespace
} // namespace clarivo::e2e
