#pragma once

#include "service/CorrectionBackend.h"
#include "service/ServiceOptions.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// The backend the options ask for; nullptr with `error` set when it cannot be made.
std::unique_ptr<CorrectionBackend> makeBackend(const ServiceOptions& options, std::string& error);

// The whole program: parses the arguments, serves until SIGINT or SIGTERM, and gives the exit
// status (0, 1 when it cannot start, 2 for bad arguments).
int runService(std::string_view program, const std::vector<std::string_view>& arguments);

} // namespace clarivo::service
