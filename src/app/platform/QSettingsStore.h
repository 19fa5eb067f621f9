#pragma once

#include "core/KeyValueStore.h"

#include <QString>

#include <memory>

class QSettings;

namespace clarivo {

// The per-user store in $XDG_CONFIG_HOME/clarivo/clarivo.conf. Every write reaches the file at
// once, so nothing needs saving at exit.
class QSettingsStore final : public KeyValueStore {
public:
    static constexpr const char* organisation = "clarivo";
    static constexpr const char* application = "clarivo";

    QSettingsStore();
    // A store in the given file, for tests and tools.
    explicit QSettingsStore(const QString& filePath);
    ~QSettingsStore() override;

    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<std::string> stringValue(std::string_view key) const override;
    std::optional<std::string> bytesValue(std::string_view key) const override;

    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void setBytes(std::string_view key, std::string_view bytes) override;
    void remove(std::string_view key) override;

private:
    std::unique_ptr<QSettings> settings_;
};

} // namespace clarivo
