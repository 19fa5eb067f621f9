#pragma once

#include <string>

typedef struct _GDBusConnection GDBusConnection;

namespace clarivo {

// A connection to the session bus, or to the message bus at `busAddress` when one is given
// (tests run their own); null when none answers. The caller owns the reference.
GDBusConnection* openSessionBus(const std::string& busAddress);

} // namespace clarivo
