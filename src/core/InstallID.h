#pragma once

#include "core/KeyValueStore.h"

#include <string>
#include <string_view>

// The installation's persistent random identifier, sent with every request to the service.
namespace clarivo::InstallID {

inline constexpr std::string_view key = "installID";

// The stored identifier when it is a UUID (hexadecimal digits in either case), returned as
// stored; otherwise a new lower-case random UUID, stored in place of whatever was there.
std::string get(KeyValueStore& defaults);

// Whether `text` is a UUID in its 36-character form with hyphens.
bool isUUID(std::string_view text);

} // namespace clarivo::InstallID
