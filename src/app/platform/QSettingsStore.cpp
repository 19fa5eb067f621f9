#include "app/platform/QSettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <ostream>

namespace clarivo {
namespace {

QString keyOf(std::string_view key) {
    return QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
}

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// On Linux the native format is the INI syntax in a ".conf" file, in $XDG_CONFIG_HOME/ORG/APP.conf.
QString userFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QSettingsStore::organisation,
                     QSettingsStore::application)
        .fileName();
}

// Why the file at `path` cannot be read, or empty when it can (or does not exist).
QString unreadable(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isDir())
        return QStringLiteral("it is a directory");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

} // namespace

QSettingsStore::QSettingsStore(std::ostream& err) : QSettingsStore(userFile(), err) {}

QSettingsStore::QSettingsStore(const QString& filePath, std::ostream& err) : filePath_(filePath), err_(err) {
    open();
}

QSettingsStore::~QSettingsStore() = default;

QString QSettingsStore::brokenName(const QString& filePath) {
    const QString dated = filePath + QStringLiteral(".broken-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // A second failure within the same second must not take the place of the first one's file.
    QString name = dated;
    for (int copy = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++copy)
        name = dated + QLatin1Char('-') + QString::number(copy);
    return name;
}

void QSettingsStore::open() {
    QString why = unreadable(filePath_);
    if (why.isEmpty()) {
        settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
        if (settings_->status() == QSettings::NoError)
            return;
        why = QStringLiteral("it is not in the settings format");
    }
    settings_.reset();
    if (moveAside(why))
        settings_ = std::make_unique<QSettings>(filePath_, QSettings::IniFormat);
    else
        // Kept in memory for this run; nothing touches the file.
        settings_ = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
}

bool QSettingsStore::moveAside(const QString& why) {
    const QString aside = brokenName(filePath_);
    const std::string file = filePath_.toStdString();
    if (QDir().rename(filePath_, aside)) {
        say("clarivo: the settings file " + file + " cannot be read (" + why.toStdString() +
            "); it is kept as " + aside.toStdString() + " and the settings start from their defaults");
        return true;
    }
    writable_ = false;
    saves_ = false;
    say("clarivo: the settings file " + file + " cannot be read (" + why.toStdString() +
        ") nor moved aside; settings are not saved in this run");
    return false;
}

void QSettingsStore::say(const std::string& problem) {
    if (said_.insert(problem).second)
        err_ << problem << "\n" << std::flush;
}

void QSettingsStore::sync() {
    if (!writable_)
        return;
    settings_->sync();
    if (settings_->status() == QSettings::NoError)
        return;
    saves_ = false;
    say("clarivo: settings cannot be saved to " + filePath_.toStdString() +
        (settings_->status() == QSettings::AccessError ? ": it cannot be written" : ": it is not valid"));
}

void QSettingsStore::keepUnreadable(std::string_view key) {
    if (keptAside_)
        return;
    keptAside_ = true;
    const QString aside = brokenName(filePath_);
    const std::string name(key);
    if (QFile::copy(filePath_, aside))
        say("clarivo: the setting \"" + name + "\" in " + filePath_.toStdString() +
            " cannot be read; the file is kept as " + aside.toStdString() +
            " and the setting starts from its default");
    else
        say("clarivo: the setting \"" + name + "\" in " + filePath_.toStdString() +
            " cannot be read and the file cannot be copied aside; the setting starts from its default");
}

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
    sync();
}

void QSettingsStore::setString(std::string_view key, std::string_view value) {
    settings_->setValue(keyOf(key), keyOf(value));
    sync();
}

void QSettingsStore::setBytes(std::string_view key, std::string_view bytes) {
    settings_->setValue(keyOf(key), bytesOf(bytes));
    sync();
}

void QSettingsStore::remove(std::string_view key) {
    settings_->remove(keyOf(key));
    sync();
}

} // namespace clarivo
