#include "app/shell/ConfigStore.h"

#include "core/L10n.h"

#include <QString>

namespace clarivo {
namespace {

// Upper-cases the first character (a whole code point, full case mapping: "ß" gives "SS").
std::string withCapitalFirst(const std::string& text) {
    const QString unicode = QString::fromStdString(text);
    if (unicode.isEmpty())
        return text;
    const qsizetype firstLength = unicode.front().isHighSurrogate() && unicode.size() > 1 ? 2 : 1;
    return (unicode.first(firstLength).toUpper() + unicode.sliced(firstLength)).toStdString();
}

} // namespace

std::string ConfigStore::languageName(std::string_view code) const {
    const LanguageInfo* language = config.get().language(code);
    if (!language)
        return std::string(code);
    if (L10n::language() == "vi" && language->viName)
        return withCapitalFirst(*language->viName);
    if (language->nativeName && *language->nativeName != language->name)
        return language->name + " · " + *language->nativeName;
    return language->name;
}

} // namespace clarivo
