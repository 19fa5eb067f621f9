#include "capture/atspi/X11Windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace clarivo::atspi {
namespace {

// More than any window manager lists; bounds what one reply may make us copy.
constexpr std::uint32_t maxPropertyWords = 16384;

struct Reply {
    xcb_get_property_reply_t* reply = nullptr;
    explicit Reply(xcb_get_property_reply_t* r) : reply(r) {}
    ~Reply() { std::free(reply); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
};

} // namespace

struct X11Windows::Impl {
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeWindow = XCB_ATOM_NONE;
    xcb_atom_t clientList = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
    xcb_atom_t gtkApplicationID = XCB_ATOM_NONE;
    xcb_atom_t kdeDesktopFile = XCB_ATOM_NONE;
    xcb_atom_t utf8String = XCB_ATOM_NONE;

    xcb_atom_t intern(std::string_view name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
            nullptr);
        xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    xcb_get_property_reply_t* property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        if (name == XCB_ATOM_NONE)
            return nullptr;
        return xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, name, type, 0, maxPropertyWords), nullptr);
    }

    std::vector<std::uint32_t> words(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        Reply reply(property(window, name, type));
        if (!reply.reply || reply.reply->format != 32)
            return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.reply));
        int length = xcb_get_property_value_length(reply.reply) / 4;
        return std::vector<std::uint32_t>(data, data + length);
    }

    std::string text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        Reply reply(property(window, name, type));
        if (!reply.reply || reply.reply->format != 8)
            return {};
        const char* data = static_cast<const char*>(xcb_get_property_value(reply.reply));
        return std::string(data, static_cast<std::size_t>(xcb_get_property_value_length(reply.reply)));
    }

    std::optional<ProcessID> processOf(xcb_window_t window) {
        std::vector<std::uint32_t> processID = words(window, pid, XCB_ATOM_CARDINAL);
        if (processID.empty() || processID[0] == 0 || processID[0] > 0x7fffffffu)
            return std::nullopt;
        return static_cast<ProcessID>(processID[0]);
    }

    X11Window describe(xcb_window_t window) {
        X11Window described;
        described.id = window;
        described.processID = processOf(window);
        // WM_CLASS holds two NUL-terminated strings: the instance, then the class.
        std::string wmClass = text(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        std::size_t split = wmClass.find('\0');
        described.instanceName = wmClass.substr(0, split);
        if (split != std::string::npos) {
            std::string rest = wmClass.substr(split + 1);
            described.className = rest.substr(0, rest.find('\0'));
        }
        described.gtkApplicationID = text(window, gtkApplicationID, utf8String);
        described.kdeDesktopFile = text(window, kdeDesktopFile, utf8String);
        return described;
    }
};

X11Windows::X11Windows() : impl_(std::make_unique<Impl>()) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return;
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem) {
        xcb_disconnect(connection);
        return;
    }
    impl_->connection = connection;
    impl_->root = screens.data->root;
    impl_->activeWindow = impl_->intern("_NET_ACTIVE_WINDOW");
    impl_->clientList = impl_->intern("_NET_CLIENT_LIST");
    impl_->pid = impl_->intern("_NET_WM_PID");
    impl_->gtkApplicationID = impl_->intern("_GTK_APPLICATION_ID");
    impl_->kdeDesktopFile = impl_->intern("_KDE_NET_WM_DESKTOP_FILE");
    impl_->utf8String = impl_->intern("UTF8_STRING");
}

X11Windows::~X11Windows() {
    if (impl_->connection)
        xcb_disconnect(impl_->connection);
}

bool X11Windows::available() const {
    return impl_->connection && !xcb_connection_has_error(impl_->connection);
}

std::optional<std::uint32_t> X11Windows::activeWindow() {
    if (!available())
        return std::nullopt;
    std::vector<std::uint32_t> active = impl_->words(impl_->root, impl_->activeWindow, XCB_ATOM_WINDOW);
    if (active.empty() || active[0] == XCB_WINDOW_NONE)
        return std::nullopt;
    return active[0];
}

std::vector<std::uint32_t> X11Windows::clientWindows() {
    if (!available())
        return {};
    return impl_->words(impl_->root, impl_->clientList, XCB_ATOM_WINDOW);
}

std::optional<ProcessID> X11Windows::processOf(std::uint32_t window) {
    if (!available())
        return std::nullopt;
    return impl_->processOf(window);
}

X11Window X11Windows::describe(std::uint32_t window) {
    if (!available())
        return X11Window{window, std::nullopt, {}, {}, {}, {}};
    return impl_->describe(window);
}

} // namespace clarivo::atspi
