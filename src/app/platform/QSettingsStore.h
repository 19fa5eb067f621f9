#pragma once

#include "core/KeyValueStore.h"

#include <QMap>
#include <QString>
#include <QVariant>

#include <iostream>
#include <set>
#include <string>

namespace clarivo {

// The per-user store in $XDG_CONFIG_HOME/clarivo/clarivo.conf. Every write reaches the file at
// once and whole: a new file, read back before it is renamed over the old one, so that a full
// disk never leaves half a file and nothing needs saving at exit. A file that cannot be read is
// never overwritten: it is moved aside as "clarivo.conf.broken-DATE" and the store starts empty.
// Every problem is said once on `err`.
class QSettingsStore final : public KeyValueStore {
public:
    static constexpr const char* organisation = "clarivo";
    static constexpr const char* application = "clarivo";

    explicit QSettingsStore(std::ostream& err = std::cerr);
    // A store in the given file, for tests and tools.
    explicit QSettingsStore(const QString& filePath, std::ostream& err = std::cerr);
    ~QSettingsStore() override;

    std::optional<bool> boolValue(std::string_view key) const override;
    std::optional<std::string> stringValue(std::string_view key) const override;
    std::optional<std::string> bytesValue(std::string_view key) const override;
    bool contains(std::string_view key) const override;

    void setBool(std::string_view key, bool value) override;
    void setString(std::string_view key, std::string_view value) override;
    void setBytes(std::string_view key, std::string_view bytes) override;
    void remove(std::string_view key) override;
    void keepUnreadable(std::string_view key) override;
    bool saves() const override { return saves_; }

    // Where an unreadable file goes, with the time of the move: "clarivo.conf.broken-20261218-221500"
    // ("...-221500-2" when that name is taken).
    static QString brokenName(const QString& filePath);

private:
    using Values = QMap<QString, QVariant>;

    void open();
    void moveAside(const QString& why);
    void say(const std::string& problem);
    void set(std::string_view key, QVariant value);
    void save();
    QString replaceFile() const;
    bool writeValues(const QString& path) const;

    QString filePath_;
    std::ostream& err_;
    // What the file holds, in the kinds it gives back: texts and byte arrays.
    Values values_;
    // Writes are kept from a file that could not be moved aside.
    bool writable_ = true;
    bool saves_ = true;
    bool keptAside_ = false;
    bool saidUnsaved_ = false;
    std::set<std::string> said_;
};

} // namespace clarivo
