// Counts libdbus method calls by standing in for the two sending functions libatspi uses and
// passing each call on to libdbus. The test program exports these symbols, so they are the ones
// the dynamic linker binds libatspi to.
#include "e2e/support/RoundTrips.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

namespace clarivo::e2e {
namespace {

std::atomic<std::size_t> calls{0};

template <class Function> Function next(const char* name) {
    void* found = dlsym(RTLD_NEXT, name);
    Function function = nullptr;
    static_assert(sizeof function == sizeof found);
    std::memcpy(&function, &found, sizeof function);
    return function;
}

void count(DBusMessage* message) {
    if (message && dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL &&
        !dbus_message_get_no_reply(message))
        ++calls;
}

} // namespace

std::size_t dbusMethodCalls() {
    return calls.load();
}

} // namespace clarivo::e2e

extern "C" {

dbus_bool_t dbus_connection_send_with_reply(DBusConnection* connection, DBusMessage* message,
                                            DBusPendingCall** pending, int timeout) {
    using Send = dbus_bool_t (*)(DBusConnection*, DBusMessage*, DBusPendingCall**, int);
    static const Send send = clarivo::e2e::next<Send>("dbus_connection_send_with_reply");
    clarivo::e2e::count(message);
    return send(connection, message, pending, timeout);
}

DBusMessage* dbus_connection_send_with_reply_and_block(DBusConnection* connection, DBusMessage* message,
                                                       int timeout, DBusError* error) {
    using Send = DBusMessage* (*)(DBusConnection*, DBusMessage*, int, DBusError*);
    static const Send send = clarivo::e2e::next<Send>("dbus_connection_send_with_reply_and_block");
    clarivo::e2e::count(message);
    return send(connection, message, timeout, error);
}
}
