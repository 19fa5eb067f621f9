#include "e2e/support/AccessibleTree.h"

#include "e2e/support/TargetProcess.h"

#include <atspi/atspi.h>

#include <sstream>

namespace clarivo::e2e {
namespace {

// A tree of a few hundred elements at most; the bound keeps a broken one from running away.
constexpr int maximumElements = 5000;

std::shared_ptr<AtspiAccessible> adopt(AtspiAccessible* accessible) {
    return std::shared_ptr<AtspiAccessible>(accessible, [](AtspiAccessible* owned) {
        if (owned)
            g_object_unref(owned);
    });
}

std::string owned(gchar* text) {
    std::string copy = text ? text : "";
    g_free(text);
    return copy;
}

bool isShowing(AtspiAccessible* accessible, bool& focused) {
    AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
    if (!states)
        return false;
    bool showing = atspi_state_set_contains(states, ATSPI_STATE_SHOWING) &&
                   atspi_state_set_contains(states, ATSPI_STATE_VISIBLE) &&
                   !atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
    focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    g_object_unref(states);
    return showing;
}

std::shared_ptr<AtspiAccessible> applicationOf(ProcessID processID) {
    std::shared_ptr<AtspiAccessible> desktop = adopt(atspi_get_desktop(0));
    int count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (int i = 0; i < count; ++i) {
        std::shared_ptr<AtspiAccessible> application =
            adopt(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
        if (application &&
            atspi_accessible_get_process_id(application.get(), nullptr) == static_cast<guint>(processID)) {
            // Texts change under the test's eyes: every read goes to the application.
            atspi_accessible_set_cache_mask(application.get(), ATSPI_CACHE_NONE);
            return application;
        }
    }
    return nullptr;
}

class Walk {
public:
    std::vector<UIElement> elements;

    void visit(const std::shared_ptr<AtspiAccessible>& accessible, const std::optional<std::string>& window) {
        if (static_cast<int>(elements.size()) >= maximumElements)
            return;
        UIElement element;
        if (!isShowing(accessible.get(), element.focused))
            return;
        element.role = owned(atspi_accessible_get_role_name(accessible.get(), nullptr));
        element.name = owned(atspi_accessible_get_name(accessible.get(), nullptr));
        element.window = window.value_or(element.name);
        if (AtspiComponent* component = atspi_accessible_get_component_iface(accessible.get())) {
            if (AtspiRect* extents =
                    atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
                element.x = extents->x;
                element.y = extents->y;
                element.width = extents->width;
                element.height = extents->height;
                g_free(extents);
            }
            g_object_unref(component);
        }
        element.native = accessible;
        std::string windowName = element.window;
        elements.push_back(std::move(element));
        int count = atspi_accessible_get_child_count(accessible.get(), nullptr);
        for (int i = 0; i < count; ++i)
            if (AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible.get(), i, nullptr))
                visit(adopt(child), windowName);
    }
};

} // namespace

std::vector<UIElement> AccessibleTree::showing(ProcessID processID) {
    std::shared_ptr<AtspiAccessible> application = applicationOf(processID);
    if (!application)
        return {};
    Walk walk;
    int count = atspi_accessible_get_child_count(application.get(), nullptr);
    for (int i = 0; i < count; ++i)
        if (AtspiAccessible* window = atspi_accessible_get_child_at_index(application.get(), i, nullptr))
            walk.visit(adopt(window), std::nullopt);
    return walk.elements;
}

PopupWatcher::PopupWatcher() : listener_(atspi_event_listener_new(&PopupWatcher::onEvent, this, nullptr)) {
    atspi_event_listener_register(listener_, "object:state-changed:showing", nullptr);
}

PopupWatcher::~PopupWatcher() {
    atspi_event_listener_deregister(listener_, "object:state-changed:showing", nullptr);
    g_object_unref(listener_);
}

void PopupWatcher::onEvent(AtspiEvent* event, void* self) {
    auto* watcher = static_cast<PopupWatcher*>(self);
    if (event->detail1 == 1 && event->source) {
        AtspiRole role = atspi_accessible_get_role(event->source, nullptr);
        if (role == ATSPI_ROLE_POPUP_MENU || role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_LIST) {
            auto processID = static_cast<ProcessID>(atspi_accessible_get_process_id(event->source, nullptr));
            g_object_ref(event->source);
            std::erase_if(watcher->popups_, [&](const auto& popup) { return popup.first == processID; });
            watcher->popups_.emplace_back(processID, adopt(event->source));
        }
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

std::vector<UIElement> PopupWatcher::showing(ProcessID processID) const {
    Walk walk;
    for (const auto& [owner, popup] : popups_)
        if (owner == processID)
            walk.visit(popup, std::string("(popup)"));
    return walk.elements;
}

std::optional<UIElement> find(const std::vector<UIElement>& elements, std::string_view role,
                              std::string_view name) {
    for (const UIElement& element : elements)
        if (element.role == role && element.name == name)
            return element;
    return std::nullopt;
}

std::optional<UIElement> findPrefix(const std::vector<UIElement>& elements, std::string_view role,
                                    std::string_view prefix) {
    for (const UIElement& element : elements)
        if (element.role == role && element.name.rfind(prefix, 0) == 0)
            return element;
    return std::nullopt;
}

bool contains(const std::vector<UIElement>& elements, std::string_view role, std::string_view name) {
    return find(elements, role, name).has_value();
}

std::vector<std::string> windowNames(const std::vector<UIElement>& elements) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < elements.size(); ++i)
        if (i == 0 || elements[i].window != elements[i - 1].window)
            names.push_back(elements[i].window);
    return names;
}

bool press(const UIElement& element) {
    AtspiAction* action = atspi_accessible_get_action_iface(element.native.get());
    if (!action)
        return false;
    bool done = atspi_action_get_n_actions(action, nullptr) > 0 && atspi_action_do_action(action, 0, nullptr);
    g_object_unref(action);
    return done;
}

bool click(const UIElement& element) {
    if (element.width <= 0 || element.height <= 0)
        return false;
    return runToEnd({"xdotool", "mousemove", "--sync", std::to_string(element.x + element.width / 2),
                     std::to_string(element.y + element.height / 2), "click", "1"});
}

std::optional<std::string> textOf(const UIElement& element) {
    AtspiText* text = atspi_accessible_get_text_iface(element.native.get());
    if (!text)
        return std::nullopt;
    int count = atspi_text_get_character_count(text, nullptr);
    std::string content = owned(atspi_text_get_text(text, 0, count, nullptr));
    g_object_unref(text);
    return content;
}

std::string describe(const std::vector<UIElement>& elements) {
    std::ostringstream out;
    for (const UIElement& element : elements) {
        out << "  [" << element.window << "] " << element.role << " \"" << element.name << "\" at "
            << element.x << "," << element.y << " " << element.width << "x" << element.height
            << (element.focused ? " focused" : "") << "\n";
    }
    return elements.empty() ? "  (nothing showing)\n" : out.str();
}

} // namespace clarivo::e2e
