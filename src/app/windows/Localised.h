#pragma once

#include "core/L10n.h"

#include <QString>

#include <string_view>

namespace clarivo {

// The text of a message key in the current interface language, for Qt widgets.
template <class... Args> QString localised(std::string_view key, const Args&... args) {
    return QString::fromStdString(L10n::t(key, args...));
}

} // namespace clarivo
