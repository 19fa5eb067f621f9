#include "core/APIError.h"
#include "core/CorrectRequest.h"
#include "core/CorrectResponse.h"
#include "core/ErrorEnvelope.h"
#include "core/JsonCoding.h"
#include "core/RemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Every record the client and the service decode, and the client's reading of a failure answer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using namespace clarivo;
    if (auto request = json::decode<CorrectRequest>(bytes))
        (void)json::encode(*request);
    if (auto response = json::decode<CorrectResponse>(bytes))
        (void)json::encode(*response);
    (void)json::decode<RemoteConfig>(bytes);
    (void)json::decode<ErrorEnvelope>(bytes);
    int status = size > 0 ? 400 + data[0] % 200 : 429;
    (void)APIError::from(status, std::string(bytes));
    return 0;
}
