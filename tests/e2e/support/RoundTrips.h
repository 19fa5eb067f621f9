#pragma once

#include <cstddef>

namespace clarivo::e2e {

// D-Bus method calls this process has sent through libdbus, on every connection: the
// accessibility bus and the direct connections libatspi opens to applications alike.
std::size_t dbusMethodCalls();

} // namespace clarivo::e2e
