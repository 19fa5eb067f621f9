#pragma once

#include <string_view>

namespace clarivo {

// The desktop's clipboard, as far as the panel needs it.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Replaces whatever the clipboard holds with this plain text.
    virtual void setString(std::string_view text) = 0;
};

} // namespace clarivo
