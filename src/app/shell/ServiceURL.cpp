#include "app/shell/ServiceURL.h"

#include "core/APIClient.h"
#include "core/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <ostream>

namespace clarivo::ServiceURL {
namespace {

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool isControlOrSpace(char c) {
    return isControl(c) || c == ' ';
}

std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

bool isPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const int value = std::stoi(std::string(digits));
    return value >= 1 && value <= 65535;
}

// host[:port] or [IPv6][:port], with a host.
bool isHostAndPort(std::string_view authority) {
    std::string_view rest;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1)
            return false;
        rest = authority.substr(close + 1);
    } else {
        const std::size_t colon = authority.find(':');
        if (colon == 0 || authority.empty())
            return false;
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
    }
    return rest.empty() || (rest.front() == ':' && isPort(rest.substr(1)));
}

Checked refused(std::string reason) {
    return Checked{{}, std::move(reason), false};
}

} // namespace

Checked check(std::string_view url) {
    if (url.empty())
        return refused("it is empty");
    if (std::any_of(url.begin(), url.end(), isControlOrSpace))
        return refused("it contains spaces or control characters");
    const std::size_t separator = url.find("://");
    const std::string scheme = lowercased(url.substr(0, separator));
    if (separator == std::string_view::npos || (scheme != "http" && scheme != "https"))
        return refused("it is not an absolute http:// or https:// URL");
    if (url.find_first_of("?#") != std::string_view::npos)
        return refused("it has a query or a fragment, and the call paths are appended to it");
    const std::string_view afterScheme = url.substr(separator + 3);
    const std::size_t pathStart = std::min(afterScheme.find('/'), afterScheme.size());
    const std::string_view authority = afterScheme.substr(0, pathStart);
    if (WebAddress::hasUserInfo(url))
        return refused("it carries a user name or password, which would be stored and sent in the clear");
    if (!isHostAndPort(authority))
        return refused("it names no valid host and port");
    if (!APIClient::isPrivateBaseURL(url))
        return refused("plain http is only allowed to this computer (127.0.0.1, ::1 or localhost); "
                       "use https for any other host");
    Checked checked{std::string(url), {}, !url.ends_with('/')};
    if (checked.slashAdded)
        checked.baseURL += '/';
    return checked;
}

int set(KeyValueStore& store, std::string_view url, std::ostream& out, std::ostream& err) {
    if (url.empty()) {
        store.remove(key);
        out << "clarivo: no service URL is stored; the bundled local service at " << APIClient::defaultBaseURL
            << " is used\n";
        return 0;
    }
    const Checked checked = check(url);
    if (!checked.accepted()) {
        err << "clarivo: refusing the service URL \"" << WebAddress::redacted(url)
            << "\": " << checked.refusal << "; nothing was stored\n";
        return 1;
    }
    store.setString(key, checked.baseURL);
    out << "clarivo: the service URL is now " << checked.baseURL;
    if (checked.slashAdded)
        out << " (a \"/\" was added to its path so that the calls land below it)";
    out << "\n";
    return 0;
}

std::optional<std::string> stored(const KeyValueStore& store, std::ostream& err) {
    const std::optional<std::string> url = store.stringValue(key);
    if (!url)
        return std::nullopt;
    Checked checked = check(*url);
    if (!checked.accepted()) {
        err << "clarivo: ignoring the stored service URL \"" << WebAddress::redacted(*url)
            << "\": " << checked.refusal << "; using the bundled local service\n";
        return std::nullopt;
    }
    return std::move(checked.baseURL);
}

} // namespace clarivo::ServiceURL
