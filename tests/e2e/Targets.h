#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace clarivo::e2e {

// A test window built by the project: its program, the desktop-entry id it runs under and the
// name its desktop entry gives it.
struct Target {
    std::string label;
    std::string program;
    std::string identifier;
    std::string name;
    // The toolkit counts text offsets in UTF-16 units (Qt) rather than code points.
    bool countsUtf16 = false;
    // Its single-line entries are never read: the toolkit does not say which ones it masks.
    bool entriesSecure = false;
};

inline void PrintTo(const Target& target, std::ostream* out) {
    *out << target.label;
}

inline const std::vector<Target>& nativeTargets() {
    static const std::vector<Target> targets{
        {"gtk3", CLARIVO_GTK3_WINDOW, "app.clarivo.tests.Gtk3Window", "Clarivo GTK 3 Test Window"},
        {"gtk4", CLARIVO_GTK4_WINDOW, "app.clarivo.tests.Gtk4Window", "Clarivo GTK 4 Test Window", false,
         true},
        // Qt sets no application id on its windows: it is found by the program its entry runs.
        {"qt", CLARIVO_QT_WINDOW, "app.clarivo.tests.QtWindow", "Clarivo Qt Test Window", true},
    };
    return targets;
}

} // namespace clarivo::e2e
