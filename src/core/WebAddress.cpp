#include "core/WebAddress.h"

#include <algorithm>
#include <cctype>

namespace clarivo::WebAddress {
namespace {

std::string lowercased(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    return lower;
}

bool isDecimal(std::string_view text, std::size_t maxDigits) {
    return !text.empty() && text.size() <= maxDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int decimalValue(std::string_view digits) {
    int value = 0;
    for (char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// Dotted decimal without leading zeros (which some resolvers read as octal), starting with 127.
bool isLoopbackIPv4(std::string_view host) {
    int parts = 0;
    while (true) {
        std::size_t dot = host.find('.');
        std::string_view part = host.substr(0, dot);
        bool canonical =
            isDecimal(part, 3) && (part.size() == 1 || part[0] != '0') && decimalValue(part) <= 255;
        if (!canonical || (parts == 0 && part != "127"))
            return false;
        ++parts;
        if (dot == std::string_view::npos)
            return parts == 4;
        host.remove_prefix(dot + 1);
    }
}

// `authority` is host[:port] and nothing else.
bool isLoopbackAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view rest;
    if (authority.starts_with('[')) {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return false;
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
        if (host != "::1")
            return false;
    } else {
        std::size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
        if (lowercased(host) != "localhost" && !isLoopbackIPv4(host))
            return false;
    }
    return rest.empty() || (rest[0] == ':' && isDecimal(rest.substr(1), 5));
}

struct Parts {
    std::string scheme; // lower case; empty when the URL is not absolute
    std::size_t authorityBegin = 0;
    std::string_view authority;
    // Up to the query: a password written with a raw "/" still ends at its "@".
    std::string_view beforeQuery;
};

Parts split(std::string_view url) {
    Parts parts;
    std::size_t separator = url.find("://");
    if (separator == std::string_view::npos)
        return parts;
    parts.scheme = lowercased(url.substr(0, separator));
    parts.authorityBegin = separator + 3;
    std::string_view afterScheme = url.substr(parts.authorityBegin);
    parts.authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    parts.beforeQuery = afterScheme.substr(0, afterScheme.find_first_of("?#"));
    return parts;
}

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

} // namespace

bool isHttps(std::string_view url) {
    return split(url).scheme == "https";
}

bool isLoopback(std::string_view url) {
    Parts parts = split(url);
    return (parts.scheme == "http" || parts.scheme == "https") && isLoopbackAuthority(parts.authority);
}

bool hasUserInfo(std::string_view url) {
    return split(url).beforeQuery.find('@') != std::string_view::npos;
}

std::string redacted(std::string_view url) {
    Parts parts = split(url);
    std::string shown(url);
    // The last "@" ends the user information; a password may hold further ones.
    if (std::size_t at = parts.beforeQuery.rfind('@'); at != std::string_view::npos)
        shown.replace(parts.authorityBegin, at, "***");
    std::replace_if(shown.begin(), shown.end(), isControl, '?');
    return shown;
}

} // namespace clarivo::WebAddress
