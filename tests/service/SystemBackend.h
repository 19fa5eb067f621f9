#pragma once

#include "service/OfflineBackend.h"

#include <string>

namespace clarivo {

// The offline backend on the system's dictionaries, one per test program, returned once every
// dictionary has loaded: loading takes seconds under the sanitizers on a busy machine, and a text's
// language is decided among the dictionaries loaded so far.
service::OfflineBackend& systemBackend();

// Waits, generously, until every dictionary the backend serves has loaded; throws when they do not.
void awaitLoaded(service::OfflineBackend& backend);

// A check with a request's deadline, counted from the call; a backend failure fails the test.
CorrectResponse checkOffline(service::OfflineBackend& backend, const std::string& text,
                             const std::string& target = "en", const std::string& explain = "en");

} // namespace clarivo
