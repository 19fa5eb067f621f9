#include "app/platform/QSettingsStore.h"

#include <QByteArray>
#include <QSettings>
#include <QVariant>

namespace clarivo {
namespace {

QString keyOf(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// On Linux the native format is the INI syntax in a ".conf" file; the INI format would name the
// file ".ini".
QSettingsStore::QSettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                            application)) {}

QSettingsStore::QSettingsStore(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

QSettingsStore::~QSettingsStore() = default;

// The file keeps no kinds: a boolean comes back as the text "true" or "false", and bytes as a
// byte array (written with the @ByteArray marker). A text is read as a string.
std::optional<bool> QSettingsStore::boolValue(std::string_view key) const {
    const QVariant value = settings_->value(keyOf(key));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return text == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<std::string> QSettingsStore::stringValue(std::string_view key) const {
    const QVariant value = settings_->value(keyOf(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<std::string> QSettingsStore::bytesValue(std::string_view key) const {
    const QVariant value = settings_->value(keyOf(key));
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray().toStdString();
}

void QSettingsStore::setBool(std::string_view key, bool value) {
    settings_->setValue(keyOf(key), value);
    settings_->sync();
}

void QSettingsStore::setString(std::string_view key, std::string_view value) {
    settings_->setValue(keyOf(key), keyOf(value));
    settings_->sync();
}

void QSettingsStore::setBytes(std::string_view key, std::string_view bytes) {
    settings_->setValue(keyOf(key), bytesOf(bytes));
    settings_->sync();
}

void QSettingsStore::remove(std::string_view key) {
    settings_->remove(keyOf(key));
    settings_->sync();
}

} // namespace clarivo
