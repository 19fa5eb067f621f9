#include "core/HTTPTransport.h"

#include <algorithm>
#include <cctype>

namespace clarivo {
namespace {

bool sameName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

} // namespace

void HTTPRequest::setHeader(std::string_view name, std::string_view value) {
    auto found = std::find_if(headers.begin(), headers.end(),
                              [&](const auto& header) { return sameName(header.first, name); });
    if (found != headers.end())
        found->second = value;
    else
        headers.emplace_back(name, value);
}

const std::string* HTTPRequest::header(std::string_view name) const {
    auto found = std::find_if(headers.begin(), headers.end(),
                              [&](const auto& header) { return sameName(header.first, name); });
    return found != headers.end() ? &found->second : nullptr;
}

} // namespace clarivo
