#pragma once

#include "app/shell/Observable.h"
#include "app/shell/ShortcutPreset.h"
#include "core/AppAllowlist.h"
#include "core/KeyValueStore.h"
#include "core/Tone.h"

#include <string>
#include <vector>

namespace clarivo {

// Every user setting, observable, written through to the key-value store on every assignment
// (an equal value included). Creating it reads the store, writes nothing, and sets the
// interface language from `uiLanguage`.
class AppSettings {
public:
    // `preferredLanguages`: the system's, most preferred first (see L10n::preferredLanguages).
    explicit AppSettings(KeyValueStore& store, std::vector<std::string> preferredLanguages);
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // The store, which also holds the installation identifier and the panel's position.
    KeyValueStore& store() const { return store_; }

    Observable<bool> consented;
    Observable<bool> monitoring;
    Observable<bool> autoCheck;
    Observable<Tone> tone;
    Observable<std::string> targetLanguage;
    Observable<std::string> explainLanguage;
    Observable<std::string> uiLanguage;
    Observable<ShortcutPreset> shortcut;
    Observable<AppAllowlist> allowlist;
    Observable<bool> panelVisible;

private:
    void readStore();
    void writeThrough();
    void applyInterfaceLanguage(const std::string& setting) const;

    KeyValueStore& store_;
    std::vector<std::string> preferredLanguages_;
    Subscriptions writers_;
};

} // namespace clarivo
