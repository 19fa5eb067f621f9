#pragma once

#include "app/panel/Pasteboard.h"

namespace clarivo {

// The application's clipboard (QGuiApplication::clipboard).
class QtClipboard final : public Pasteboard {
public:
    void setString(std::string_view text) override;
};

} // namespace clarivo
