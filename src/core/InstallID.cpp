#include "core/InstallID.h"

#include <array>
#include <cstdint>
#include <random>

namespace clarivo::InstallID {
namespace {

constexpr std::array<std::size_t, 4> hyphenPositions{8, 13, 18, 23};
constexpr std::size_t uuidLength = 36;

bool isHyphenPosition(std::size_t index) {
    for (std::size_t position : hyphenPositions) {
        if (index == position)
            return true;
    }
    return false;
}

// Not std::isxdigit, which follows the process's locale.
bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A version-4 UUID from the operating system's random source.
std::string randomUUID() {
    std::random_device source;
    std::array<std::uint8_t, 16> bytes{};
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = source();
        for (std::size_t j = 0; j < 4; ++j)
            bytes[i + j] = static_cast<std::uint8_t>(word >> (8 * j));
    }
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

    constexpr std::string_view digits = "0123456789abcdef";
    std::string text;
    text.reserve(uuidLength);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (isHyphenPosition(text.size()))
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace

bool isUUID(std::string_view text) {
    if (text.size() != uuidLength)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool valid = isHyphenPosition(i) ? text[i] == '-' : isHexDigit(text[i]);
        if (!valid)
            return false;
    }
    return true;
}

std::string get(KeyValueStore& defaults) {
    if (std::optional<std::string> stored = defaults.stringValue(key); stored && isUUID(*stored))
        return *stored;
    std::string created = randomUUID();
    defaults.setString(key, created);
    return created;
}

} // namespace clarivo::InstallID
