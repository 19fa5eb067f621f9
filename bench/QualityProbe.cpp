// Checks one text per line of standard input in process, as "LANGUAGE<TAB>TEXT", and writes one
// JSON line per text: the suggestion (the text itself when nothing changed) and the time taken.
// The correction quality run (scripts/quality) reads it.
#include "service/OfflineBackend.h"

#include "core/JsonCoding.h"

#include <chrono>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using namespace clarivo;
    service::OfflineBackend backend(argc > 1 ? argv[1] : "/usr/share/hunspell");
    backend.spelling().loadAll();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        CorrectRequest request{line.substr(tab + 1), line.substr(0, tab), "en", Tone::natural};
        auto start = std::chrono::steady_clock::now();
        service::BackendResult result = backend.correct(request, std::chrono::seconds(2));
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::string suggestion = request.text;
        if (const auto* response = std::get_if<CorrectResponse>(&result))
            if (response->status == ResultStatus::corrected)
                suggestion = response->suggestion;
        std::cout << json::dump(json::Json{{"suggestion", suggestion}, {"ms", ms}}) << std::endl;
    }
}
