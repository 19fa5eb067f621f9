#include "service/ModelBackend.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A model server's answer, as the model backend reads it before passing anything on.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace clarivo;
    static const CorrectRequest request{"She buyed a car.", "en", "vi", Tone::natural};
    std::string_view body(reinterpret_cast<const char*>(data), size);
    (void)service::ModelBackend::parseAnswer(body, request);
    return 0;
}
