#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace clarivo::service {

// Everything the command line can set, with the defaults a fresh installation runs with.
struct ServiceOptions {
    std::string listenAddress = "127.0.0.1";
    // The port of the client's default local address; 0 lets the system choose.
    int port = 8427;
    std::chrono::milliseconds deadline{2000};
    std::size_t maxBodyBytes = 64 * 1024;
    // Correction threads; 0 means one per processor.
    unsigned workers = 0;
    // Requests accepted for correction at once (queued or running); more are answered as busy.
    std::size_t maxInFlight = 64;
    // Threads that read and write connections; each serves many connections.
    unsigned ioThreads = 2;
    // Checks per minute and burst per installation; a rate of 0 turns the limit off.
    double ratePerMinute = 600;
    double burst = 60;
    std::chrono::seconds idleTimeout{30};
    // Time a request has to arrive whole, headers and body, from the connection's start or its
    // previous answer: a client that trickles bytes cannot keep a connection for ever.
    std::chrono::seconds requestTimeout{10};
    // Connections one client address may hold at once.
    unsigned connectionsPerClient = 256;
    // Resident memory past which new checks are answered busy, in MiB.
    std::size_t maxMemoryMiB = 512;
    std::string dictionaryDirectory = "/usr/share/hunspell";

    // The language-model backend, used when `modelURL` is set.
    std::string modelURL;
    std::string modelName;
    std::string modelKeyFile;
    // 0 means the request deadline.
    std::chrono::milliseconds modelTimeout{0};
};

// The environment variable that may hold the model server's key.
inline constexpr const char* modelKeyVariable = "CLARIVO_MODEL_KEY";

struct ParsedArguments {
    enum class Action { run, help, version, error };
    Action action = Action::run;
    ServiceOptions options;
    std::string error;
};

// Never throws; a bad argument gives Action::error with a message naming it.
ParsedArguments parseArguments(const std::vector<std::string_view>& arguments);

std::string helpText(std::string_view program);

// The model server's key: the key file's first line if a file is named, otherwise the
// environment variable; absent when neither is set. An unreadable key file is an error.
struct KeyLookup {
    std::optional<std::string> key;
    std::string error;
};
KeyLookup readModelKey(const ServiceOptions& options, const char* environmentValue);

} // namespace clarivo::service
