#pragma once

#include <functional>
#include <string_view>

// The service's log: one line per event on standard error. Callers pass only their own words,
// codes and counts, never a user's text.
namespace clarivo::service::log {

void line(std::string_view message);

// Where lines go instead of standard error (tests); an empty function restores standard error.
void setSink(std::function<void(std::string_view)> sink);

} // namespace clarivo::service::log
