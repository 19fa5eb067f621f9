#pragma once

#include <glib.h>

#include <string>

namespace clarivo::atspi {

// Takes ownership of a g_malloc'd string; null gives an empty string.
inline std::string takeString(gchar* text) {
    if (!text)
        return {};
    std::string copy(text);
    g_free(text);
    return copy;
}

} // namespace clarivo::atspi
