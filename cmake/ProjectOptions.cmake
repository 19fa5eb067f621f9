# Every target of the project links clarivo_options: language level, warnings, sanitizers.
add_library(clarivo_options INTERFACE)
target_compile_features(clarivo_options INTERFACE cxx_std_20)
set(CMAKE_CXX_EXTENSIONS OFF)

target_compile_options(clarivo_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wnon-virtual-dtor
    -Wold-style-cast -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion
    -Wimplicit-fallthrough -Wcast-qual -Wmissing-declarations)
if(CLARIVO_WERROR)
    target_compile_options(clarivo_options INTERFACE -Werror)
endif()

if(CLARIVO_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(clarivo_options INTERFACE ${sanitizers})
    target_link_options(clarivo_options INTERFACE ${sanitizers})
endif()

# Every library is instrumented for the fuzzer; only the fuzz targets link its driver.
if(CLARIVO_FUZZ)
    set(fuzzing -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_compile_options(clarivo_options INTERFACE ${fuzzing})
    target_link_options(clarivo_options INTERFACE -fsanitize=address,undefined)
endif()
