#pragma once

#include <string>
#include <string_view>

namespace clarivo::atspi {

// The identifier the allowlist knows an application by: well-known Linux applications (by
// desktop-entry id, Flatpak id or WM_CLASS, case-insensitively) map onto the identifiers of the
// built-in list, and so does a program known by its path ("exe:/usr/bin/NAME") by its file
// name; any other id is its own identifier.
std::string allowlistIdentifier(std::string_view desktopEntryID);

} // namespace clarivo::atspi
