#pragma once

#include <glib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;
typedef struct _GMainLoop GMainLoop;

namespace clarivo::testing_support {

// The desktop portal's GlobalShortcuts on a private bus, served from a thread of its own because
// the code under test calls it and blocks on the main thread. Each call is answered at once, with
// its Response signal right after the reply, as the portal does.
class FakeShortcutPortal {
public:
    struct Options {
        // False like a portal whose backends do not implement the interface (GNOME 43's).
        bool offersShortcuts = true;
        // The Response code of BindShortcuts: 0 bound, 1 the user cancelled, 2 failed.
        guint32 bindResponse = 0;
        // Answers success and lists no shortcut, as KDE's portal does for a program it cannot name.
        bool bindsNothing = false;
    };
    struct Binding {
        std::string session;
        std::string shortcutID;
        std::string description;
        std::string preferredTrigger;
    };

    // Owns the portal's name on the bus at `busAddress` by the time it returns.
    FakeShortcutPortal(const std::string& busAddress, Options options);
    ~FakeShortcutPortal();
    FakeShortcutPortal(const FakeShortcutPortal&) = delete;
    FakeShortcutPortal& operator=(const FakeShortcutPortal&) = delete;

    std::vector<Binding> bindings() const;
    std::vector<std::string> closedSessions() const;
    // Emits Activated for the shortcut `shortcutID` of `session`.
    void activate(const std::string& session, const std::string& shortcutID);

    // Called from the portal's thread by its D-Bus handlers.
    void handleCall(const std::string& interface, const std::string& path, const std::string& method,
                    GVariant* parameters, void* invocation);

private:
    void serve(std::string busAddress);
    std::string handlePath(void* invocation, const char* kind, GVariant* options, const char* tokenKey) const;
    void respond(const std::string& request, guint32 response, GVariant* results);
    void registerSession(const std::string& path);

    const Options options_;
    mutable std::mutex mutex_;
    std::condition_variable readyChanged_;
    bool ready_ = false;
    GDBusConnection* connection_ = nullptr;
    GMainLoop* loop_ = nullptr;
    std::vector<Binding> bindings_;
    std::vector<std::string> closedSessions_;
    std::vector<unsigned> sessionObjects_;
    std::thread thread_;
};

} // namespace clarivo::testing_support
