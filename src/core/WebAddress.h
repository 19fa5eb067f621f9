#pragma once

#include <string>
#include <string_view>

// What the client and the service need to know of an absolute http(s) URL before sending
// anything to it, or before printing it.
namespace clarivo::WebAddress {

// The scheme is "https" (in any case).
bool isHttps(std::string_view url);
// An http or https URL whose host is 127.0.0.0/8 (canonical dotted decimal), [::1] or
// localhost, with at most a port: any other form of authority is not recognised as loopback.
bool isLoopback(std::string_view url);
// The URL carries a user name or password ("user:secret@host"); any "@" before the query counts.
bool hasUserInfo(std::string_view url);
// The URL as it may be printed: a user name and password become "***", control characters "?".
std::string redacted(std::string_view url);

} // namespace clarivo::WebAddress
