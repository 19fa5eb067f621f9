#include "service/ServiceRunner.h"

#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return clarivo::service::runService(argc > 0 ? argv[0] : "clarivo-serve", arguments);
}
