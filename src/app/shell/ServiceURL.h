#pragma once

#include "core/KeyValueStore.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// The address of a correction service other than the bundled one, kept in the settings store.
namespace clarivo::ServiceURL {

inline constexpr std::string_view key = "serviceURL";

// What `check` makes of an address: the base URL the client takes, or why it is refused.
struct Checked {
    // Empty when refused.
    std::string baseURL;
    std::string refusal;
    // The path lacked its final "/", without which the call paths would replace its last segment.
    bool slashAdded = false;

    bool accepted() const { return !baseURL.empty(); }
};

// An absolute http or https URL without user name, password, query or fragment that may carry
// user text: https anywhere, plain http only to this computer's loopback addresses.
Checked check(std::string_view url);

// `clarivo --set-service-url URL`: stores an address that passes the check, or removes the stored
// one when `url` is empty. Reports on `out`, a refusal on `err`; returns the exit status.
int set(KeyValueStore& store, std::string_view url, std::ostream& out, std::ostream& err);

// The stored address when it passes the check. A refused one is reported on `err` and ignored.
std::optional<std::string> stored(const KeyValueStore& store, std::ostream& err);

} // namespace clarivo::ServiceURL
