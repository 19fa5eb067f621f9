#include "service/ServiceOptions.h"

#include "core/WebAddress.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>

namespace clarivo::service {
namespace {

template <class Number> std::optional<Number> parseNumber(std::string_view text) {
    Number value{};
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::chrono::milliseconds> parseSeconds(std::string_view text) {
    std::optional<double> seconds = parseNumber<double>(text);
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0 || *seconds > 3600)
        return std::nullopt;
    return std::chrono::milliseconds(static_cast<long long>(std::llround(*seconds * 1000)));
}

using Setter = std::function<bool(ServiceOptions&, std::string_view)>;

template <class Number> Setter numberIn(Number ServiceOptions::*field, Number low, Number high) {
    return [field, low, high](ServiceOptions& options, std::string_view text) {
        std::optional<Number> value = parseNumber<Number>(text);
        if (!value || *value < low || *value > high)
            return false;
        options.*field = *value;
        return true;
    };
}

Setter wholeSeconds(std::chrono::seconds ServiceOptions::*field) {
    return [field](ServiceOptions& options, std::string_view value) {
        std::optional<unsigned> seconds = parseNumber<unsigned>(value);
        if (!seconds || *seconds < 1 || *seconds > 3600)
            return false;
        options.*field = std::chrono::seconds(*seconds);
        return true;
    };
}

Setter text(std::string ServiceOptions::*field) {
    return [field](ServiceOptions& options, std::string_view value) {
        if (value.empty())
            return false;
        options.*field = std::string(value);
        return true;
    };
}

Setter duration(std::chrono::milliseconds ServiceOptions::*field) {
    return [field](ServiceOptions& options, std::string_view value) {
        std::optional<std::chrono::milliseconds> parsed = parseSeconds(value);
        if (!parsed)
            return false;
        options.*field = *parsed;
        return true;
    };
}

const std::map<std::string_view, Setter>& setters() {
    static const std::map<std::string_view, Setter> table{
        {"--listen", text(&ServiceOptions::listenAddress)},
        {"--port", numberIn(&ServiceOptions::port, 0, 65535)},
        {"--deadline", duration(&ServiceOptions::deadline)},
        {"--max-body", numberIn<std::size_t>(&ServiceOptions::maxBodyBytes, 1024, 16 * 1024 * 1024)},
        {"--workers", numberIn(&ServiceOptions::workers, 0u, 1024u)},
        {"--max-in-flight", numberIn<std::size_t>(&ServiceOptions::maxInFlight, 1, 100000)},
        {"--io-threads", numberIn(&ServiceOptions::ioThreads, 1u, 64u)},
        {"--rate", numberIn(&ServiceOptions::ratePerMinute, 0.0, 1e9)},
        {"--burst", numberIn(&ServiceOptions::burst, 1.0, 1e9)},
        {"--idle-timeout", wholeSeconds(&ServiceOptions::idleTimeout)},
        {"--request-timeout", wholeSeconds(&ServiceOptions::requestTimeout)},
        {"--connections-per-client", numberIn(&ServiceOptions::connectionsPerClient, 1u, 4096u)},
        {"--max-memory", numberIn<std::size_t>(&ServiceOptions::maxMemoryMiB, 64, 1024 * 1024)},
        {"--dictionaries", text(&ServiceOptions::dictionaryDirectory)},
        {"--model-url", text(&ServiceOptions::modelURL)},
        {"--model", text(&ServiceOptions::modelName)},
        {"--model-key-file", text(&ServiceOptions::modelKeyFile)},
        {"--model-timeout", duration(&ServiceOptions::modelTimeout)},
    };
    return table;
}

ParsedArguments failure(std::string message) {
    ParsedArguments parsed;
    parsed.action = ParsedArguments::Action::error;
    parsed.error = std::move(message);
    return parsed;
}

} // namespace

ParsedArguments parseArguments(const std::vector<std::string_view>& arguments) {
    ParsedArguments parsed;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        std::string_view argument = arguments[index];
        if (argument == "--help" || argument == "-h") {
            parsed.action = ParsedArguments::Action::help;
            return parsed;
        }
        if (argument == "--version") {
            parsed.action = ParsedArguments::Action::version;
            return parsed;
        }
        std::string_view name = argument;
        std::optional<std::string_view> value;
        if (std::size_t equals = argument.find('='); equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        if (name == "--model-key")
            return failure("the model key is not taken from the command line; use --model-key-file or " +
                           std::string(modelKeyVariable));
        auto setter = setters().find(name);
        if (setter == setters().end())
            return failure("unknown option " + std::string(name));
        if (!value) {
            if (index + 1 == arguments.size())
                return failure(std::string(name) + " needs a value");
            value = arguments[++index];
        }
        if (name == "--model-url" && WebAddress::hasUserInfo(*value))
            return failure("--model-url must not carry a user name or password: put the key in "
                           "--model-key-file or " +
                           std::string(modelKeyVariable));
        if (!setter->second(parsed.options, *value))
            return failure("invalid value for " + std::string(name) + ": " + WebAddress::redacted(*value));
    }
    if (parsed.options.modelURL.empty() &&
        (!parsed.options.modelName.empty() || !parsed.options.modelKeyFile.empty()))
        return failure("--model and --model-key-file need --model-url");
    if (!parsed.options.modelURL.empty() && parsed.options.modelName.empty())
        return failure("--model-url needs --model NAME");
    return parsed;
}

std::string helpText(std::string_view program) {
    std::string usage = "Usage: " + std::string(program) + " [OPTION]...\n";
    return usage + R"(The local correction service of Clarivo. It checks spelling offline with the system's
dictionaries, or forwards to a language-model server of your own.

  --listen ADDRESS       address to listen on (default 127.0.0.1). Any other address lets
                         every machine that can reach it send text to this service, and use
                         its model backend and key: the service has no login of its own.
  --port N               port to listen on (default 8427; 0 lets the system choose)
  --deadline SECONDS     time allowed for one check before it is answered 504 (default 2)
  --max-body BYTES       largest request body (default 65536)
  --workers N            correction threads (default: one per processor)
  --max-in-flight N      checks accepted at once before answering 503 (default 64)
  --io-threads N         connection threads (default 2)
  --rate N               checks per minute per installation, 0 for no limit (default 600)
  --burst N              checks an installation may send at once (default 60)
  --idle-timeout SECONDS close connections idle this long (default 30)
  --request-timeout SECONDS  time a request has to arrive whole, headers and body
                         (default 10)
  --connections-per-client N  connections one address may hold (default 256); past it,
                         the oldest one still sending its request is closed
  --max-memory MIB       resident memory past which checks are answered 503 (default 512)
  --dictionaries DIR     Hunspell dictionaries (default /usr/share/hunspell)

Language-model backend (any OpenAI-compatible chat-completions server):
  --model-url URL        the server's base address, for example http://127.0.0.1:11434/v1;
                         without a user name or password. The key is sent only over
                         https or to this computer
  --model NAME           the model to ask
  --model-key-file FILE  file whose first line is the server's key; otherwise the key is
                         read from the environment variable CLARIVO_MODEL_KEY, if set
  --model-timeout SECONDS  time allowed for the model's answer (default: the deadline);
                         models are slow, so raise --deadline with it

  --help                 show this help
  --version              show the version
)";
}

KeyLookup readModelKey(const ServiceOptions& options, const char* environmentValue) {
    KeyLookup lookup;
    if (!options.modelKeyFile.empty()) {
        std::ifstream file(options.modelKeyFile);
        std::string line;
        if (!file || !std::getline(file, line)) {
            lookup.error = "cannot read the model key file " + options.modelKeyFile;
            return lookup;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (line.empty()) {
            lookup.error = "the model key file " + options.modelKeyFile + " is empty";
            return lookup;
        }
        lookup.key = line;
        return lookup;
    }
    if (environmentValue && *environmentValue)
        lookup.key = std::string(environmentValue);
    return lookup;
}

} // namespace clarivo::service
