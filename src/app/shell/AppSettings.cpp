#include "app/shell/AppSettings.h"

#include "core/JsonCoding.h"
#include "core/L10n.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace clarivo {
namespace {

namespace key {
constexpr std::string_view consented = "consented";
constexpr std::string_view monitoring = "monitoring";
constexpr std::string_view autoCheck = "autoCheck";
constexpr std::string_view tone = "tone";
constexpr std::string_view targetLanguage = "targetLanguage";
constexpr std::string_view explainLanguage = "explainLanguage";
constexpr std::string_view uiLanguage = "uiLanguage";
constexpr std::string_view shortcut = "shortcut";
constexpr std::string_view allowlist = "allowlist";
constexpr std::string_view panelVisible = "panelVisible";
} // namespace key

// The registered defaults: used while a key was never written, and never stored.
struct BoolDefault {
    std::string_view key;
    bool value;
};
constexpr std::array<BoolDefault, 3> registeredDefaults{{
    {key::monitoring, true},
    {key::autoCheck, true},
    {key::panelVisible, true},
}};

bool readBool(const KeyValueStore& store, std::string_view name) {
    if (std::optional<bool> stored = store.boolValue(name))
        return *stored;
    for (const BoolDefault& registered : registeredDefaults)
        if (registered.key == name)
            return registered.value;
    return false;
}

AppAllowlist readAllowlist(KeyValueStore& store) {
    const std::optional<std::string> bytes = store.bytesValue(key::allowlist);
    if (bytes)
        if (std::optional<AppAllowlist> decoded = json::decode<AppAllowlist>(*bytes))
            return std::move(*decoded);
    // Bytes that do not decode, or a value of another kind (what a byte value cut short reads
    // as): the user's applications must survive the next assignment, which overwrites them.
    if (store.contains(key::allowlist))
        store.keepUnreadable(key::allowlist);
    return AppAllowlist{};
}

} // namespace

AppSettings::AppSettings(KeyValueStore& store, std::vector<std::string> preferredLanguages)
    : store_(store), preferredLanguages_(std::move(preferredLanguages)) {
    readStore();
    writeThrough();
}

void AppSettings::readStore() {
    consented.set(readBool(store_, key::consented));
    monitoring.set(readBool(store_, key::monitoring));
    autoCheck.set(readBool(store_, key::autoCheck));
    panelVisible.set(readBool(store_, key::panelVisible));

    tone.set(store_.stringValue(key::tone) == "professional" ? Tone::professional : Tone::natural);

    uiLanguage.set(store_.stringValue(key::uiLanguage).value_or("system"));
    applyInterfaceLanguage(uiLanguage.get());

    targetLanguage.set(store_.stringValue(key::targetLanguage).value_or("en"));
    explainLanguage.set(store_.stringValue(key::explainLanguage)
                            .value_or(L10n::resolve("system", preferredLanguages_) == "vi" ? "vi" : "en"));

    const std::optional<std::string> storedShortcut = store_.stringValue(key::shortcut);
    shortcut.set(storedShortcut
                     ? shortcutPresetFromRaw(*storedShortcut).value_or(ShortcutPreset::ctrlOptSpace)
                     : ShortcutPreset::ctrlOptSpace);

    allowlist.set(readAllowlist(store_));
}

// The first subscriber of each property, so the store is written before anyone else is told.
void AppSettings::writeThrough() {
    auto writeBool = [this](Observable<bool>& property, std::string_view name) {
        writers_.push_back(
            property.subscribeToChanges([this, name](bool value) { store_.setBool(name, value); }));
    };
    auto writeString = [this](Observable<std::string>& property, std::string_view name) {
        writers_.push_back(property.subscribeToChanges(
            [this, name](const std::string& value) { store_.setString(name, value); }));
    };
    writeBool(consented, key::consented);
    writeBool(monitoring, key::monitoring);
    writeBool(autoCheck, key::autoCheck);
    writeBool(panelVisible, key::panelVisible);
    writeString(targetLanguage, key::targetLanguage);
    writeString(explainLanguage, key::explainLanguage);
    writeString(uiLanguage, key::uiLanguage);
    writers_.push_back(
        uiLanguage.subscribeToChanges([this](const std::string& value) { applyInterfaceLanguage(value); }));
    writers_.push_back(
        tone.subscribeToChanges([this](Tone value) { store_.setString(key::tone, rawValue(value)); }));
    writers_.push_back(shortcut.subscribeToChanges(
        [this](ShortcutPreset value) { store_.setString(key::shortcut, rawValue(value)); }));
    // Encoding cannot fail: ill-formed UTF-8 in a name is written as U+FFFD.
    writers_.push_back(allowlist.subscribeToChanges(
        [this](const AppAllowlist& value) { store_.setBytes(key::allowlist, json::encode(value)); }));
}

void AppSettings::applyInterfaceLanguage(const std::string& setting) const {
    L10n::setLanguage(L10n::resolve(setting, preferredLanguages_));
}

} // namespace clarivo
