#include "app/platform/KGlobalAccelShortcuts.h"

#include "app/platform/SessionBus.h"
#include "app/platform/ShortcutKeys.h"
#include "core/L10n.h"

#include <gio/gio.h>

// After GIO, whose headers name a member "signals", which Qt defines as a keyword.
#include <QtCore/qnamespace.h>

#include <cstring>
#include <utility>

namespace clarivo {
namespace {

constexpr const char* objectPath = "/kglobalaccel";
constexpr const char* interfaceName = "org.kde.KGlobalAccel";
constexpr const char* componentInterface = "org.kde.kglobalaccel.Component";
constexpr int callTimeoutMs = 3000;

// The service's flags for setShortcut: make these the keys in use now, whatever it had stored.
constexpr unsigned setPresent = 2;
constexpr unsigned noAutoloading = 4;

GVariant* call(GDBusConnection* connection, const char* method, GVariant* arguments, const char* replyType) {
    return g_dbus_connection_call_sync(connection, KGlobalAccelShortcuts::serviceName, objectPath,
                                       interfaceName, method, arguments, G_VARIANT_TYPE(replyType),
                                       G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr);
}

bool serviceReachable(GDBusConnection* connection) {
    for (const char* method : {"NameHasOwner", "ListActivatableNames"}) {
        GVariant* arguments = std::strcmp(method, "NameHasOwner") == 0
                                  ? g_variant_new("(s)", KGlobalAccelShortcuts::serviceName)
                                  : nullptr;
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
            arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, callTimeoutMs, nullptr, nullptr);
        if (!reply)
            continue;
        bool found = false;
        if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(b)"))) {
            gboolean owned = FALSE;
            g_variant_get(reply, "(b)", &owned);
            found = owned;
        } else if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(as)"))) {
            GVariant* names = g_variant_get_child_value(reply, 0);
            const gchar** list = g_variant_get_strv(names, nullptr);
            for (const gchar** name = list; !found && name && *name; ++name)
                found = std::strcmp(*name, KGlobalAccelShortcuts::serviceName) == 0;
            g_free(list);
            g_variant_unref(names);
        }
        g_variant_unref(reply);
        if (found)
            return true;
    }
    return false;
}

GVariant* actionID() {
    const std::string friendlyAction = L10n::t("menu.checkNow");
    const gchar* parts[] = {KGlobalAccelShortcuts::component, KGlobalAccelShortcuts::action, "Clarivo",
                            friendlyAction.c_str()};
    return g_variant_new_strv(parts, 4);
}

void pressed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
             gpointer onPress) {
    const gchar* component = nullptr;
    const gchar* action = nullptr;
    gint64 timestamp = 0;
    g_variant_get(parameters, "(&s&sx)", &component, &action, &timestamp);
    if (std::strcmp(action, KGlobalAccelShortcuts::action) == 0) {
        const auto& callback = *static_cast<GlobalShortcutInterface::Callback*>(onPress);
        if (callback)
            callback();
    }
}

} // namespace

std::unique_ptr<KGlobalAccelShortcuts> KGlobalAccelShortcuts::connect(const std::string& busAddress) {
    GDBusConnection* connection = openSessionBus(busAddress);
    if (!connection)
        return nullptr;
    if (!serviceReachable(connection)) {
        g_object_unref(connection);
        return nullptr;
    }
    return std::unique_ptr<KGlobalAccelShortcuts>(new KGlobalAccelShortcuts(connection));
}

KGlobalAccelShortcuts::KGlobalAccelShortcuts(GDBusConnection* connection) : connection_(connection) {}

KGlobalAccelShortcuts::~KGlobalAccelShortcuts() {
    release();
    g_object_unref(connection_);
}

int KGlobalAccelShortcuts::qtKey(std::uint32_t keySym, std::uint32_t modifiers) {
    // Qt's key codes for printable Latin-1 keys are their upper-case characters.
    if (keySym < 0x20 || keySym > 0x7e)
        return 0;
    int key =
        keySym >= 'a' && keySym <= 'z' ? static_cast<int>(keySym - 'a' + 'A') : static_cast<int>(keySym);
    if (modifiers & x11_modifier::shift)
        key |= static_cast<int>(Qt::ShiftModifier);
    if (modifiers & x11_modifier::control)
        key |= static_cast<int>(Qt::ControlModifier);
    if (modifiers & x11_modifier::alt)
        key |= static_cast<int>(Qt::AltModifier);
    if (modifiers & x11_modifier::super)
        key |= static_cast<int>(Qt::MetaModifier);
    return key;
}

// Calls that fail (the service went away, a combination it refuses) leave the shortcut silent.
GlobalShortcutInterface::Registration KGlobalAccelShortcuts::add(std::uint32_t keySym,
                                                                 std::uint32_t modifiers, Callback onPress) {
    release();
    const Registration registration = next_++;
    const int key = qtKey(keySym, modifiers);
    if (key == 0)
        return registration;
    if (GVariant* reply = call(connection_, "doRegister", g_variant_new("(@as)", actionID()), "()"))
        g_variant_unref(reply);
    GVariantBuilder keys;
    g_variant_builder_init(&keys, G_VARIANT_TYPE("ai"));
    g_variant_builder_add(&keys, "i", key);
    if (GVariant* reply =
            call(connection_, "setShortcut",
                 g_variant_new("(@asaiu)", actionID(), &keys, setPresent | noAutoloading), "(ai)"))
        g_variant_unref(reply);
    active_ = Active{registration};
    GVariant* reply = call(connection_, "getComponent", g_variant_new("(s)", component), "(o)");
    if (!reply)
        return registration;
    const gchar* path = nullptr;
    g_variant_get(reply, "(&o)", &path);
    // GLib may still deliver a queued signal after unsubscribing, so the callback lives until GLib
    // lets it go.
    active_->subscription = g_dbus_connection_signal_subscribe(
        connection_, serviceName, componentInterface, "globalShortcutPressed", path, nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, &pressed, new Callback(std::move(onPress)),
        [](gpointer callback) { delete static_cast<Callback*>(callback); });
    g_variant_unref(reply);
    return registration;
}

void KGlobalAccelShortcuts::remove(Registration registration) {
    if (active_ && active_->registration == registration)
        release();
}

void KGlobalAccelShortcuts::release() {
    if (!active_)
        return;
    if (active_->subscription != 0)
        g_dbus_connection_signal_unsubscribe(connection_, active_->subscription);
    if (GVariant* reply = call(connection_, "unregister", g_variant_new("(ss)", component, action), "(b)"))
        g_variant_unref(reply);
    active_.reset();
}

} // namespace clarivo
