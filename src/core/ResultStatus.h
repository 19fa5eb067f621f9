#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace clarivo {

// What the service did with the text; travels as its raw value.
enum class ResultStatus { corrected, translated, unchanged, unclear };

inline constexpr std::array<ResultStatus, 4> allResultStatuses{
    ResultStatus::corrected, ResultStatus::translated, ResultStatus::unchanged, ResultStatus::unclear};

std::string_view rawValue(ResultStatus status);
std::optional<ResultStatus> resultStatusFromRaw(std::string_view raw);

} // namespace clarivo
