#include "service/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace clarivo::service::log {
namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

std::function<void(std::string_view)>& currentSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

} // namespace

void line(std::string_view message) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        currentSink()(message);
        return;
    }
    std::string text = "clarivo-serve: " + std::string(message) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void setSink(std::function<void(std::string_view)> sink) {
    std::lock_guard lock(sinkMutex());
    currentSink() = std::move(sink);
}

} // namespace clarivo::service::log
