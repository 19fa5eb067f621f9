#include "app/platform/QSettingsStore.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
QString unopenable(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        return QStringLiteral("it is a directory");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return {};
}

// A list of texts of which one starts with a single "@" is read as a list of variants, and as a
// list of texts once written again: it is kept as what a written file gives back.
QVariant readBack(QVariant value) {
    if (value.typeId() != QMetaType::QVariantList)
        return value;
    const QVariantList items = value.toList();
    for (const QVariant& item : items)
        if (item.typeId() != QMetaType::QString)
            return value;
    return value.toStringList();
}

// Reads every value of the file at `path` into `values`; gives why it cannot, or empty.
QString readValues(const QString& path, QMap<QString, QVariant>& values) {
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {};
    if (QString why = unopenable(path); !why.isEmpty())
        return why;
    const QSettings file(path, QSettings::IniFormat);
    // Listing the keys parses every section, so that a fault anywhere in the file shows now.
    const QStringList keys = file.allKeys();
    if (file.status() != QSettings::NoError)
        return QStringLiteral("it is not in the settings format");
    for (const QString& key : keys)
        values.insert(key, readBack(file.value(key)));
    return {};
}

// Renames `from` to `to`, replacing what `to` names; gives why it cannot, or empty.
QString renamed(const QString& from, const QString& to) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QString::fromLocal8Bit(std::strerror(errno));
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
    const QString why = readValues(filePath_, values_);
    if (why.isEmpty())
        return;
    values_.clear();
    moveAside(why);
}

void QSettingsStore::moveAside(const QString& why) {
    const QString aside = brokenName(filePath_);
    const std::string file = filePath_.toStdString();
    if (QDir().rename(filePath_, aside)) {
        say("clarivo: the settings file " + file + " cannot be read (" + why.toStdString() +
            "); it is kept as " + aside.toStdString() + " and the settings start from their defaults");
        return;
    }
    writable_ = false;
    saves_ = false;
    say("clarivo: the settings file " + file + " cannot be read (" + why.toStdString() +
        ") nor moved aside; settings are not saved in this run");
}

void QSettingsStore::say(const std::string& problem) {
    if (said_.insert(problem).second)
        err_ << problem << "\n" << std::flush;
}

void QSettingsStore::set(std::string_view key, QVariant value) {
    values_.insert(keyOf(key), std::move(value));
    save();
}

void QSettingsStore::save() {
    if (!writable_)
        return;
    const QString why = replaceFile();
    // Every save writes every value, so one that succeeds again has lost nothing.
    saves_ = why.isEmpty();
    if (saves_ || saidUnsaved_)
        return;
    saidUnsaved_ = true;
    say("clarivo: settings cannot be saved to " + filePath_.toStdString() + ": " + why.toStdString());
}

// Writes every value to a new file beside the settings file and, once it reads back whole, renames
// it over the settings file. The toolkit's own writer would rename a file cut short by a full disk.
QString QSettingsStore::replaceFile() const {
    if (!QDir().mkpath(QFileInfo(filePath_).absolutePath()))
        return QStringLiteral("its directory cannot be made");
    QTemporaryFile next(filePath_ + QStringLiteral(".new-XXXXXX"));
    if (!next.open())
        return next.errorString();
    if (!writeValues(next.fileName()))
        return QStringLiteral("it cannot be written");
    // Read back under a name of its own: the toolkit answers for a name it has just written from
    // what it meant to write.
    const QString written = next.fileName() + QStringLiteral("-written");
    QString why = renamed(next.fileName(), written);
    if (why.isEmpty()) {
        Values reread;
        if (!readValues(written, reread).isEmpty() || reread != values_)
            why = QStringLiteral("the disk took only part of it");
        else
            why = renamed(written, filePath_);
    }
    if (!why.isEmpty())
        QFile::remove(written);
    return why;
}

bool QSettingsStore::writeValues(const QString& path) const {
    QSettings file(path, QSettings::IniFormat);
    for (auto value = values_.begin(); value != values_.end(); ++value)
        file.setValue(value.key(), value.value());
    file.sync();
    return file.status() == QSettings::NoError;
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

// The file keeps no kinds: a boolean is kept as the text "true" or "false", and bytes as a byte
// array (written with the @ByteArray marker). A text is read as a string.
std::optional<bool> QSettingsStore::boolValue(std::string_view key) const {
    const QVariant value = values_.value(keyOf(key));
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true") || text == QLatin1String("false"))
            return text == QLatin1String("true");
    }
    return std::nullopt;
}

std::optional<std::string> QSettingsStore::stringValue(std::string_view key) const {
    const QVariant value = values_.value(keyOf(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString().toStdString();
}

std::optional<std::string> QSettingsStore::bytesValue(std::string_view key) const {
    const QVariant value = values_.value(keyOf(key));
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray().toStdString();
}

bool QSettingsStore::contains(std::string_view key) const {
    return values_.contains(keyOf(key));
}

void QSettingsStore::setBool(std::string_view key, bool value) {
    set(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void QSettingsStore::setString(std::string_view key, std::string_view value) {
    set(key, keyOf(value));
}

void QSettingsStore::setBytes(std::string_view key, std::string_view bytes) {
    set(key, bytesOf(bytes));
}

void QSettingsStore::remove(std::string_view key) {
    values_.remove(keyOf(key));
    save();
}

} // namespace clarivo
