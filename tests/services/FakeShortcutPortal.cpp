#include "services/FakeShortcutPortal.h"

#include <gio/gio.h>

#include <stdexcept>

namespace clarivo::testing_support {
namespace {

constexpr const char* portalName = "org.freedesktop.portal.Desktop";
constexpr const char* portalPath = "/org/freedesktop/portal/desktop";

constexpr const char* introspection = R"xml(<node>
  <interface name="org.freedesktop.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="request_handle" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.Session">
    <method name="Close"/>
  </interface>
</node>)xml";

GDBusNodeInfo* nodeInfo() {
    static GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(introspection, nullptr);
    return info;
}

void methodCalled(GDBusConnection*, const gchar*, const gchar* path, const gchar* interface,
                  const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                  gpointer portal) {
    static_cast<FakeShortcutPortal*>(portal)->handleCall(interface, path, method, parameters, invocation);
}

GVariant* propertyRead(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**,
                       gpointer) {
    return g_variant_new_uint32(1);
}

const GDBusInterfaceVTable portalTable{&methodCalled, &propertyRead, nullptr, {}};
const GDBusInterfaceVTable sessionTable{&methodCalled, nullptr, nullptr, {}};

} // namespace

FakeShortcutPortal::FakeShortcutPortal(const std::string& busAddress, Options options) : options_(options) {
    thread_ = std::thread([this, busAddress] { serve(busAddress); });
    std::unique_lock lock(mutex_);
    readyChanged_.wait(lock, [this] { return ready_; });
    if (!connection_) {
        lock.unlock();
        thread_.join();
        throw std::runtime_error("the fake portal could not own its name on " + busAddress);
    }
}

FakeShortcutPortal::~FakeShortcutPortal() {
    // Quit from inside the loop: a quit that comes before the loop has started running is lost,
    // and the thread would never end.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
        },
        loop_, nullptr);
    g_source_attach(quit, g_main_loop_get_context(loop_));
    g_source_unref(quit);
    thread_.join();
}

void FakeShortcutPortal::serve(std::string busAddress) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    unsigned portalObject = 0;
    if (connection && options_.offersShortcuts)
        portalObject = g_dbus_connection_register_object(connection, portalPath, nodeInfo()->interfaces[0],
                                                         &portalTable, this, nullptr, nullptr);
    GVariant* owned =
        connection ? g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                 "org.freedesktop.DBus", "RequestName",
                                                 g_variant_new("(su)", portalName, 0u), G_VARIANT_TYPE("(u)"),
                                                 G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr)
                   : nullptr;
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    {
        std::lock_guard lock(mutex_);
        connection_ = owned ? connection : nullptr;
        loop_ = loop;
        ready_ = true;
    }
    readyChanged_.notify_all();
    if (owned) {
        g_variant_unref(owned);
        g_main_loop_run(loop);
    }
    for (unsigned object : sessionObjects_)
        g_dbus_connection_unregister_object(connection, object);
    if (portalObject != 0)
        g_dbus_connection_unregister_object(connection, portalObject);
    if (connection) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

std::vector<FakeShortcutPortal::Binding> FakeShortcutPortal::bindings() const {
    std::lock_guard lock(mutex_);
    return bindings_;
}

std::vector<std::string> FakeShortcutPortal::closedSessions() const {
    std::lock_guard lock(mutex_);
    return closedSessions_;
}

void FakeShortcutPortal::activate(const std::string& session, const std::string& shortcutID) {
    g_dbus_connection_emit_signal(
        connection_, nullptr, portalPath, "org.freedesktop.portal.GlobalShortcuts", "Activated",
        g_variant_new("(ost@a{sv})", session.c_str(), shortcutID.c_str(), guint64{0},
                      g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0)),
        nullptr);
}

std::string FakeShortcutPortal::handlePath(void* invocation, const char* kind, GVariant* options,
                                           const char* tokenKey) const {
    std::string sender = g_dbus_method_invocation_get_sender(static_cast<GDBusMethodInvocation*>(invocation));
    sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.')
            c = '_';
    const gchar* token = "t";
    g_variant_lookup(options, tokenKey, "&s", &token);
    return std::string(portalPath) + "/" + kind + "/" + sender + "/" + token;
}

void FakeShortcutPortal::respond(const std::string& request, guint32 response, GVariant* results) {
    g_dbus_connection_emit_signal(connection_, nullptr, request.c_str(), "org.freedesktop.portal.Request",
                                  "Response", g_variant_new("(u@a{sv})", response, results), nullptr);
}

void FakeShortcutPortal::registerSession(const std::string& path) {
    sessionObjects_.push_back(g_dbus_connection_register_object(
        connection_, path.c_str(), nodeInfo()->interfaces[1], &sessionTable, this, nullptr, nullptr));
}

void FakeShortcutPortal::handleCall(const std::string& interface, const std::string& path,
                                    const std::string& method, GVariant* parameters, void* invocation) {
    auto* call = static_cast<GDBusMethodInvocation*>(invocation);
    if (interface == "org.freedesktop.portal.Session") {
        {
            std::lock_guard lock(mutex_);
            closedSessions_.push_back(path);
        }
        g_dbus_method_invocation_return_value(call, nullptr);
        return;
    }
    if (method == "CreateSession") {
        GVariant* options = g_variant_get_child_value(parameters, 0);
        const std::string request = handlePath(invocation, "request", options, "handle_token");
        const std::string session = handlePath(invocation, "session", options, "session_handle_token");
        g_variant_unref(options);
        registerSession(session);
        g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session.c_str()));
        respond(request, 0, g_variant_builder_end(&results));
        return;
    }
    // BindShortcuts
    const gchar* session = nullptr;
    GVariantIter* shortcuts = nullptr;
    GVariant* options = nullptr;
    g_variant_get(parameters, "(&oa(sa{sv})&s@a{sv})", &session, &shortcuts, nullptr, &options);
    const gchar* id = nullptr;
    GVariant* properties = nullptr;
    GVariantBuilder bound;
    g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
    while (g_variant_iter_next(shortcuts, "(&s@a{sv})", &id, &properties)) {
        if (!options_.bindsNothing)
            g_variant_builder_add(&bound, "(s@a{sv})", id,
                                  g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        Binding binding{session, id, {}, {}};
        const gchar* text = nullptr;
        if (g_variant_lookup(properties, "description", "&s", &text))
            binding.description = text;
        if (g_variant_lookup(properties, "preferred_trigger", "&s", &text))
            binding.preferredTrigger = text;
        g_variant_unref(properties);
        std::lock_guard lock(mutex_);
        bindings_.push_back(std::move(binding));
    }
    g_variant_iter_free(shortcuts);
    const std::string request = handlePath(invocation, "request", options, "handle_token");
    g_variant_unref(options);
    g_dbus_method_invocation_return_value(call, g_variant_new("(o)", request.c_str()));
    GVariantBuilder results;
    g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
    respond(request, options_.bindResponse, g_variant_builder_end(&results));
}

} // namespace clarivo::testing_support
