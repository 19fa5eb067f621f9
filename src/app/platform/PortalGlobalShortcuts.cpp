#include "app/platform/PortalGlobalShortcuts.h"

#include "app/platform/SessionBus.h"
#include "app/platform/ShortcutKeys.h"
#include "core/L10n.h"

#include <gio/gio.h>

#include <array>
#include <cstdio>
#include <utility>

namespace clarivo {

struct PortalGlobalShortcuts::Binding {
    GDBusConnection* connection = nullptr;
    bool* refused = nullptr; // the owner's, which outlives every binding it holds
    Registration registration = 0;
    Callback onPress;
    std::string trigger;
    std::string requestPath; // the request whose Response is awaited; empty when none is
    unsigned requestSubscription = 0;
    std::string sessionPath; // empty until the portal has created the session
    unsigned activatedSubscription = 0;
};

namespace {

using Binding = PortalGlobalShortcuts::Binding;
using ResponseStep = void (*)(const std::shared_ptr<Binding>&, guint32 response, GVariant* results);

constexpr const char* requestInterface = "org.freedesktop.portal.Request";
constexpr const char* sessionInterface = "org.freedesktop.portal.Session";
constexpr int callTimeoutMs = 3000;
constexpr guint32 responseSuccess = 0;

constexpr std::array<ModifierName, 4> modifierNames{{
    {x11_modifier::control, "CTRL+"},
    {x11_modifier::alt, "ALT+"},
    {x11_modifier::shift, "SHIFT+"},
    {x11_modifier::super, "LOGO+"},
}};

// What a signal subscription needs once the binding may be gone.
struct Subscriber {
    std::weak_ptr<Binding> binding;
    ResponseStep next = nullptr;
};

void freeSubscriber(gpointer subscriber) {
    delete static_cast<Subscriber*>(subscriber);
}

// The portal names a request or session by the caller's unique bus name and a token of the caller.
std::string handlePath(GDBusConnection* connection, const char* kind, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(connection);
    if (!sender.empty() && sender.front() == ':')
        sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(PortalGlobalShortcuts::objectPath) + "/" + kind + "/" + sender + "/" + token;
}

std::string token(const Binding& binding, const char* step) {
    return "clarivo_" + std::to_string(binding.registration) + "_" + step;
}

GVariant* tokenOption(const char* key, const std::string& value) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", key, g_variant_new_string(value.c_str()));
    return g_variant_builder_end(&options);
}

bool callPortal(GDBusConnection* connection, const char* method, GVariant* arguments) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, PortalGlobalShortcuts::serviceName, PortalGlobalShortcuts::objectPath,
        PortalGlobalShortcuts::interfaceName, method, arguments, G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, &error);
    if (!reply) {
        std::fprintf(stderr, "clarivo: the desktop portal's %s failed: %s\n", method, error->message);
        g_error_free(error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

// Closes a request or session of the portal without waiting for it.
void closeObject(GDBusConnection* connection, const std::string& path, const char* interface) {
    g_dbus_connection_call(connection, PortalGlobalShortcuts::serviceName, path.c_str(), interface, "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr,
                           nullptr);
}

void refuse(const Binding& binding, const char* what) {
    *binding.refused = true;
    std::fprintf(
        stderr, "clarivo: the desktop portal did not bind %s (%s); the check-now command stays in the menu\n",
        binding.trigger.c_str(), what);
}

void responded(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*,
               GVariant* parameters, gpointer data) {
    const Subscriber& subscriber = *static_cast<Subscriber*>(data);
    const std::shared_ptr<Binding> binding = subscriber.binding.lock();
    const ResponseStep next = subscriber.next;
    if (!binding || binding->requestPath != path)
        return;
    // Unsubscribing frees the subscriber later, from the main context: nothing here uses it again.
    g_dbus_connection_signal_unsubscribe(binding->connection, std::exchange(binding->requestSubscription, 0));
    binding->requestPath.clear();
    guint32 response = 0;
    GVariant* results = nullptr;
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    next(binding, response, results);
    g_variant_unref(results);
}

// Calls `method` of the portal, which answers through the request named by `step`, and hands that
// answer to `next`. The subscription comes first: the answer may arrive before the call's reply.
void request(const std::shared_ptr<Binding>& binding, const char* step, const char* method,
             GVariant* arguments, ResponseStep next) {
    binding->requestPath = handlePath(binding->connection, "request", token(*binding, step));
    binding->requestSubscription = g_dbus_connection_signal_subscribe(
        binding->connection, PortalGlobalShortcuts::serviceName, requestInterface, "Response",
        binding->requestPath.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &responded,
        new Subscriber{binding, next}, &freeSubscriber);
    if (callPortal(binding->connection, method, arguments))
        return;
    g_dbus_connection_signal_unsubscribe(binding->connection, std::exchange(binding->requestSubscription, 0));
    binding->requestPath.clear();
    refuse(*binding, method);
}

void activated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
    const std::shared_ptr<Binding> binding = static_cast<Subscriber*>(data)->binding.lock();
    if (!binding)
        return;
    const gchar* session = nullptr;
    const gchar* shortcut = nullptr;
    g_variant_get(parameters, "(&o&sta{sv})", &session, &shortcut, nullptr, nullptr);
    if (binding->sessionPath == session && std::string_view(shortcut) == PortalGlobalShortcuts::shortcutID &&
        binding->onPress)
        binding->onPress();
}

// The results list the shortcuts the desktop bound; a portal may answer success and bind none
// (KDE's, for a program it cannot name).
bool listsShortcut(GVariant* results) {
    GVariant* shortcuts = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
    if (!shortcuts)
        return false;
    bool listed = false;
    GVariantIter iterator;
    g_variant_iter_init(&iterator, shortcuts);
    const gchar* id = nullptr;
    while (!listed && g_variant_iter_next(&iterator, "(&s@a{sv})", &id, nullptr))
        listed = std::string_view(id) == PortalGlobalShortcuts::shortcutID;
    g_variant_unref(shortcuts);
    return listed;
}

void bound(const std::shared_ptr<Binding>& binding, guint32 response, GVariant* results) {
    if (response != responseSuccess)
        refuse(*binding, "the desktop declined");
    else if (!listsShortcut(results))
        refuse(*binding, "the desktop bound nothing");
}

GVariant* bindArguments(const Binding& binding) {
    const std::string description = L10n::t("menu.checkNow");
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&properties, "{sv}", "description", g_variant_new_string(description.c_str()));
    g_variant_builder_add(&properties, "{sv}", "preferred_trigger",
                          g_variant_new_string(binding.trigger.c_str()));
    GVariantBuilder shortcuts;
    g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
    g_variant_builder_add(&shortcuts, "(s@a{sv})", PortalGlobalShortcuts::shortcutID,
                          g_variant_builder_end(&properties));
    return g_variant_new("(o@a(sa{sv})s@a{sv})", binding.sessionPath.c_str(),
                         g_variant_builder_end(&shortcuts), "",
                         tokenOption("handle_token", token(binding, "bind")));
}

void sessionCreated(const std::shared_ptr<Binding>& binding, guint32 response, GVariant* results) {
    if (response != responseSuccess) {
        refuse(*binding, "the desktop declined a session");
        return;
    }
    // The interface documents a string; some portals send an object path.
    const gchar* session = nullptr;
    if (!g_variant_lookup(results, "session_handle", "&s", &session) &&
        !g_variant_lookup(results, "session_handle", "&o", &session)) {
        refuse(*binding, "no session");
        return;
    }
    binding->sessionPath = session;
    binding->activatedSubscription = g_dbus_connection_signal_subscribe(
        binding->connection, PortalGlobalShortcuts::serviceName, PortalGlobalShortcuts::interfaceName,
        "Activated", PortalGlobalShortcuts::objectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &activated,
        new Subscriber{binding, nullptr}, &freeSubscriber);
    request(binding, "bind", "BindShortcuts", bindArguments(*binding), &bound);
}

void createSession(const std::shared_ptr<Binding>& binding) {
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token",
                          g_variant_new_string(token(*binding, "create").c_str()));
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(token(*binding, "session").c_str()));
    request(binding, "create", "CreateSession", g_variant_new("(@a{sv})", g_variant_builder_end(&options)),
            &sessionCreated);
}

bool offersGlobalShortcuts(GDBusConnection* connection) {
    GVariant* reply = g_dbus_connection_call_sync(
        connection, PortalGlobalShortcuts::serviceName, PortalGlobalShortcuts::objectPath,
        "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", PortalGlobalShortcuts::interfaceName, "version"), G_VARIANT_TYPE("(v)"),
        G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr);
    if (!reply)
        return false;
    GVariant* version = nullptr;
    g_variant_get(reply, "(v)", &version);
    const bool offered =
        g_variant_is_of_type(version, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(version) >= 1;
    g_variant_unref(version);
    g_variant_unref(reply);
    return offered;
}

} // namespace

std::unique_ptr<PortalGlobalShortcuts> PortalGlobalShortcuts::connect(const std::string& busAddress) {
    GDBusConnection* connection = openSessionBus(busAddress);
    if (!connection)
        return nullptr;
    if (!offersGlobalShortcuts(connection)) {
        g_object_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<PortalGlobalShortcuts>(new PortalGlobalShortcuts(connection));
}

PortalGlobalShortcuts::PortalGlobalShortcuts(GDBusConnection* connection) : connection_(connection) {}

PortalGlobalShortcuts::~PortalGlobalShortcuts() {
    release();
    // The closing calls are queued; a private connection would drop them unsent.
    g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

std::string PortalGlobalShortcuts::trigger(std::uint32_t keySym, std::uint32_t modifiers) {
    return combinationText(keySym, modifiers, modifierNames);
}

GlobalShortcutInterface::Registration PortalGlobalShortcuts::add(std::uint32_t keySym,
                                                                 std::uint32_t modifiers, Callback onPress) {
    release();
    refused_ = false;
    const Registration registration = next_++;
    std::string keys = trigger(keySym, modifiers);
    if (keys.empty())
        return registration;
    binding_ = std::make_shared<Binding>(
        Binding{connection_, &refused_, registration, std::move(onPress), std::move(keys), {}, 0, {}, 0});
    createSession(binding_);
    return registration;
}

void PortalGlobalShortcuts::remove(Registration registration) {
    if (binding_ && binding_->registration == registration)
        release();
}

void PortalGlobalShortcuts::release() {
    const std::shared_ptr<Binding> binding = std::exchange(binding_, nullptr);
    if (!binding)
        return;
    for (unsigned subscription : {binding->requestSubscription, binding->activatedSubscription})
        if (subscription != 0)
            g_dbus_connection_signal_unsubscribe(connection_, subscription);
    if (!binding->requestPath.empty())
        closeObject(connection_, binding->requestPath, requestInterface);
    if (!binding->sessionPath.empty())
        closeObject(connection_, binding->sessionPath, sessionInterface);
}

} // namespace clarivo
