// Figures measured on the real programs, printed and not asserted, for the monitor that hears
// the desktop's change events and, side by side, for one that reads on every tick
// ("CLARIVO_POLL_ONLY"): last key to suggestion shown (min, median, max), processor time of
// Clarivo and of the target while a field is focused and nothing is typed, and Clarivo's resident
// and proportional memory. Disabled by default; scripts/e2e-performance runs it on the optimised
// programs.
#include "e2e/ApplicationFixture.h"
#include "e2e/support/GLibLoop.h"

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>

namespace clarivo::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto idlePeriod = 60s;
// The first sentence finds the panel's suggestion label; it is not measured.
const std::pair<std::string, std::string> warmUp{"I recieve teh mesage tommorow.",
                                                 "I receive the message tomorrow."};
const std::vector<std::string> sentenceBodies{
    "thsi is teh plan.",
    "we recieve teh mesage.",
    "teh meeting is tommorow.",
    "i beleive my freind is rigth.",
    "we will meet untill noon.",
    "she definately knows teh answer.",
    "it occured last wenesday.",
    "the reciept is on teh table.",
    "i will call yuo soon.",
    "keep the documnets seperate.",
    "this is a grate sucess.",
    "my calender is compleet.",
    "our teem won teh game.",
    "he wrote a wierd storry.",
    "they arived late becuase of rain.",
    "the goverment sent a leter.",
    "the wether is nise today.",
    "the enviroment is realy clean.",
    "please check teh adress again.",
    "we recieve teh mesage tommorow.",
};
const std::vector<std::string> openings{"Today ", "Then ", "So "};

// Consecutive sentences differ, and so do their suggestions.
std::vector<std::string> sentences() {
    std::vector<std::string> all;
    for (const std::string& body : sentenceBodies)
        for (const std::string& opening : openings)
            all.push_back(opening + body);
    return all;
}

// Processor time of every thread of the process, in the scheduler's own nanoseconds.
std::chrono::nanoseconds processorTime(ProcessID processID) {
    std::chrono::nanoseconds total{0};
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(processID) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long onProcessor = 0;
        if (schedstat >> onProcessor)
            total += std::chrono::nanoseconds(onProcessor);
    }
    return total;
}

// A "Name:   1234 kB" line of a /proc file, in kB; -1 when absent.
long kilobytes(const std::string& file, const std::string& name) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::atol(line.c_str() + name.size() + 1);
    return -1;
}

// Follows the panel's suggestion label without walking Clarivo's tree: the new names it
// announces, and its name asked for alone.
class LabelWatcher {
public:
    struct Change {
        Clock::time_point at;
        std::string name;
    };

    LabelWatcher() : listener_(atspi_event_listener_new(&LabelWatcher::onEvent, this, nullptr)) {
        atspi_event_listener_register(listener_, "object:property-change:accessible-name", nullptr);
    }
    ~LabelWatcher() {
        atspi_event_listener_deregister(listener_, "object:property-change:accessible-name", nullptr);
        g_object_unref(listener_);
    }
    LabelWatcher(const LabelWatcher&) = delete;
    LabelWatcher& operator=(const LabelWatcher&) = delete;

    void watch(const std::shared_ptr<AtspiAccessible>& label) {
        label_ = label;
        changes_.clear();
    }
    void forget() { changes_.clear(); }

    // The first change to a text other than `previous` since the last `forget`.
    std::optional<Change> waitForChange(const std::string& previous, std::chrono::milliseconds timeout) {
        auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            for (const Change& change : changes_)
                if (!change.name.empty() && change.name != previous)
                    return change;
            // Qt does not always announce a label's new text: its name is asked for too, one
            // call, uncached.
            gchar* raw = atspi_accessible_get_name(label_.get(), nullptr);
            std::string name = raw ? raw : "";
            g_free(raw);
            if (!name.empty() && name != previous)
                return Change{Clock::now(), name};
            GLibLoop::runFor(10ms);
        }
        return std::nullopt;
    }

private:
    static void onEvent(AtspiEvent* event, void* self) {
        auto* watcher = static_cast<LabelWatcher*>(self);
        if (watcher->isLabel(event->source) && G_VALUE_HOLDS_STRING(&event->any_data)) {
            const char* name = g_value_get_string(&event->any_data);
            watcher->changes_.push_back(Change{Clock::now(), name ? name : ""});
        }
        g_boxed_free(atspi_event_get_type(), event);
    }
    bool isLabel(AtspiAccessible* source) const {
        if (!label_ || !source)
            return false;
        AtspiObject* a = &source->parent;
        AtspiObject* b = &label_->parent;
        return a->path && b->path && std::strcmp(a->path, b->path) == 0 && a->app && b->app &&
               std::strcmp(a->app->bus_name, b->app->bus_name) == 0;
    }

    AtspiEventListener* listener_;
    std::shared_ptr<AtspiAccessible> label_;
    std::vector<Change> changes_;
};

struct Figures {
    std::vector<double> latencies; // seconds, sorted
    double clarivoIdle = 0;        // % of one core
    double targetIdle = 0;
    long residentKB = 0;
    long proportionalKB = 0;
};

class PerformanceTest : public ApplicationFixture {
protected:
    Figures measure(bool pollOnly);
    void typeSentence(const std::string& text, Clock::time_point& lastKey);

    std::mt19937 random{std::random_device{}()};
};

void PerformanceTest::typeSentence(const std::string& text, Clock::time_point& lastKey) {
    // The last key goes alone, so that its moment is known to within starting xdotool.
    if (!runToEnd({"xdotool", "key", "--clearmodifiers", "ctrl+a"}) ||
        !Desktop::type(text.substr(0, text.size() - 1)))
        abandon("xdotool could not type");
    lastKey = Clock::now();
    if (!runToEnd({"xdotool", "type", "--delay", "0", "--", text.substr(text.size() - 1)}))
        abandon("xdotool could not type");
}

Figures PerformanceTest::measure(bool pollOnly) {
    if (pollOnly)
        setenv("CLARIVO_POLL_ONLY", "1", 1);
    else
        unsetenv("CLARIVO_POLL_ONLY");
    LabelWatcher watcher;
    launch();
    openTarget();
    focus("entry");
    retype(warmUp.first);
    UI ui = expectSuggestion("Corrected", warmUp.second);
    std::optional<UIElement> label = find(ui, "label", warmUp.second);
    if (!label)
        abandon("no suggestion label");
    watcher.watch(label->native);

    Figures figures;
    std::string previous = warmUp.second;
    std::uniform_int_distribution<int> pauseMs(200, 1200);
    for (const std::string& sentence : sentences()) {
        GLibLoop::runFor(std::chrono::milliseconds(pauseMs(random)));
        watcher.forget();
        Clock::time_point lastKey;
        typeSentence(sentence, lastKey);
        std::optional<LabelWatcher::Change> change = watcher.waitForChange(previous, 15s);
        if (!change)
            abandon("no suggestion for \"" + sentence + "\"; Clarivo showed:\n" + describe(app->showing()));
        figures.latencies.push_back(std::chrono::duration<double>(change->at - lastKey).count());
        previous = change->name;
    }
    std::sort(figures.latencies.begin(), figures.latencies.end());

    // The field keeps the focus and nothing is typed; nothing here reads Clarivo meanwhile.
    GLibLoop::runFor(2s);
    const ProcessID clarivo = app->processID();
    const ProcessID editor = target->processID();
    const auto clarivoBefore = processorTime(clarivo);
    const auto editorBefore = processorTime(editor);
    GLibLoop::runFor(idlePeriod);
    auto percent = [](std::chrono::nanoseconds used) {
        return std::chrono::duration<double>(used).count() /
               std::chrono::duration<double>(idlePeriod).count() * 100;
    };
    figures.clarivoIdle = percent(processorTime(clarivo) - clarivoBefore);
    figures.targetIdle = percent(processorTime(editor) - editorBefore);
    figures.residentKB = kilobytes("/proc/" + std::to_string(clarivo) + "/status", "VmRSS");
    figures.proportionalKB = kilobytes("/proc/" + std::to_string(clarivo) + "/smaps_rollup", "Pss");
    target.reset();
    app.reset();
    unsetenv("CLARIVO_POLL_ONLY");
    return figures;
}

double median(const std::vector<double>& sorted) {
    std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

TEST_F(PerformanceTest, DISABLED_PrintsLatencyIdleProcessorTimeAndMemory) {
    std::cout << "clarivo: " << ClarivoUnderTest::clarivoProgram() << "\n";
    const Figures events = measure(false);
    const Figures polling = measure(true);

    auto row = [](const std::string& what, const std::string& a, const std::string& b) {
        std::cout << std::left << std::setw(44) << what << std::setw(16) << a << b << "\n";
    };
    auto fixed = [](double value, int digits, const char* unit) {
        std::ostringstream text;
        text << std::fixed << std::setprecision(digits) << value << unit;
        return text.str();
    };
    row("", "events", "poll only");
    row("last key to suggestion, " + std::to_string(events.latencies.size()) + " sentences: min",
        fixed(events.latencies.front(), 3, " s"), fixed(polling.latencies.front(), 3, " s"));
    row("  median", fixed(median(events.latencies), 3, " s"), fixed(median(polling.latencies), 3, " s"));
    row("  max", fixed(events.latencies.back(), 3, " s"), fixed(polling.latencies.back(), 3, " s"));
    row("idle 60 s, field focused: clarivo", fixed(events.clarivoIdle, 3, " %"),
        fixed(polling.clarivoIdle, 3, " %"));
    row("  target application", fixed(events.targetIdle, 3, " %"), fixed(polling.targetIdle, 3, " %"));
    row("clarivo resident memory", std::to_string(events.residentKB) + " kB",
        std::to_string(polling.residentKB) + " kB");
    row("clarivo proportional memory", std::to_string(events.proportionalKB) + " kB",
        std::to_string(polling.proportionalKB) + " kB");
}

} // namespace
} // namespace clarivo::e2e
