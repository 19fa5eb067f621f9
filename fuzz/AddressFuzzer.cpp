#include "core/APIClient.h"
#include "core/CurlTransport.h"
#include "core/WebAddress.h"
#include "service/ServiceOptions.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A password never survives redaction: what follows "://" up to the last "@" is gone.
void checkRedaction(std::string_view url) {
    std::string shown = clarivo::WebAddress::redacted(url);
    if (clarivo::WebAddress::hasUserInfo(url) && shown.find("***@") == std::string::npos)
        __builtin_trap();
}

} // namespace

// Addresses and the service's command line: the input is split into arguments at NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace clarivo;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = std::min(input.find('\0', start), input.size());
        arguments.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    for (std::string_view argument : arguments) {
        checkRedaction(argument);
        (void)APIClient::isPrivateBaseURL(argument);
        (void)CurlTransport::followsRedirect(arguments.front(), argument);
    }
    service::ParsedArguments parsed = service::parseArguments(arguments);
    if (parsed.action == service::ParsedArguments::Action::run &&
        WebAddress::hasUserInfo(parsed.options.modelURL))
        __builtin_trap();
    return 0;
}
