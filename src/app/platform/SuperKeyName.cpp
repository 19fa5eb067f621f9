#include "app/platform/SuperKeyName.h"

#include <cstring>

namespace clarivo {

QString SuperKeyName::translate(const char* context, const char* sourceText, const char*, int) const {
    if (context && sourceText && std::strcmp(context, "QShortcut") == 0 &&
        std::strcmp(sourceText, "Meta") == 0)
        return QStringLiteral("Super");
    return {};
}

} // namespace clarivo
