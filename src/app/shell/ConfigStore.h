#pragma once

#include "app/shell/Observable.h"
#include "core/RemoteConfig.h"

#include <string>
#include <string_view>

namespace clarivo {

// The service's language configuration, and the names languages are shown by.
class ConfigStore {
public:
    explicit ConfigStore(RemoteConfig initial) : config(std::move(initial)) {}

    Observable<RemoteConfig> config;

    // The display name of a language code in the current interface language; an unknown code
    // is shown as itself.
    std::string languageName(std::string_view code) const;
};

} // namespace clarivo
