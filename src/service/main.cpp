#include "service/ServiceRunner.h"

#include <malloc.h>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    // The dictionaries and the language model are read at start into tables that grow by
    // doubling. Past glibc's sliding threshold each outgrown buffer would be reused piecemeal
    // in the heap and stay resident; above a fixed one it goes back to the system when freed.
    constexpr int ownMappingFrom = 1 << 20;
    mallopt(M_MMAP_THRESHOLD, ownMappingFrom);
    std::vector<std::string_view> arguments(argv + 1, argv + argc);
    return clarivo::service::runService(argc > 0 ? argv[0] : "clarivo-serve", arguments);
}
