#pragma once

#include "capture/AXElement.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace clarivo::e2e {

// One element of another application's user interface as AT-SPI shows it at one moment.
struct UIElement {
    std::string role; // AT-SPI's role name: "push button", "label", "frame" …
    std::string name;
    std::string window; // the name (title) of its top-level window
    bool focused = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::shared_ptr<AtspiAccessible> native;
};

// Reads an application's windows through AT-SPI, uncached, the way assistive software sees them.
class AccessibleTree {
public:
    // The showing elements of the application's showing windows, windows included, in tree order;
    // empty when the application is not on the accessibility bus.
    static std::vector<UIElement> showing(ProcessID processID);
};

// Popup windows (menus, a combo box's list) are no part of a Qt application's tree: they are
// seen only as the source of the event that announces them showing. Keeps the last popup that
// each application announced while the GLib main context runs.
class PopupWatcher {
public:
    PopupWatcher();
    ~PopupWatcher();
    PopupWatcher(const PopupWatcher&) = delete;
    PopupWatcher& operator=(const PopupWatcher&) = delete;

    // The showing elements of the application's last popup, if it still shows.
    std::vector<UIElement> showing(ProcessID processID) const;

private:
    static void onEvent(AtspiEvent* event, void* self);

    AtspiEventListener* listener_;
    std::vector<std::pair<ProcessID, std::shared_ptr<AtspiAccessible>>> popups_;
};

// The first element with this role and name.
std::optional<UIElement> find(const std::vector<UIElement>& elements, std::string_view role,
                              std::string_view name);
// The first element with this role whose name starts with `prefix`.
std::optional<UIElement> findPrefix(const std::vector<UIElement>& elements, std::string_view role,
                                    std::string_view prefix);
bool contains(const std::vector<UIElement>& elements, std::string_view role, std::string_view name);
// The names of the top-level windows among the elements.
std::vector<std::string> windowNames(const std::vector<UIElement>& elements);

// Runs the element's first action (a button's press) through AT-SPI.
bool press(const UIElement& element);
// Moves the pointer to the middle of the element and clicks, as a user would.
bool click(const UIElement& element);
// The element's text through the Text interface, or nothing when it has none.
std::optional<std::string> textOf(const UIElement& element);

// One line per element, for failure messages.
std::string describe(const std::vector<UIElement>& elements);

} // namespace clarivo::e2e
