#include "app/platform/SessionBus.h"

#include <gio/gio.h>

namespace clarivo {

GDBusConnection* openSessionBus(const std::string& busAddress) {
    if (busAddress.empty())
        return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    return g_dbus_connection_new_for_address_sync(
        busAddress.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

} // namespace clarivo
