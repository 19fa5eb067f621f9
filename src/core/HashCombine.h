#pragma once

#include <cstddef>

namespace clarivo {

// Mixes `value` into `seed`, for hashes of records over several fields.
inline void hashCombine(std::size_t& seed, std::size_t value) {
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace clarivo
