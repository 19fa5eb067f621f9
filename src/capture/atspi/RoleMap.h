#pragma once

#include <atspi/atspi-constants.h>

#include <optional>
#include <string>

namespace clarivo::atspi {

// What decides how an AT-SPI element is named to the reader.
struct ElementTraits {
    AtspiRole role = ATSPI_ROLE_UNKNOWN;
    bool editable = false;
    bool multiLine = false;
    // Chromium's "text-input-type" attribute ("text", "password", "search", ...).
    std::string inputType;
    // Chromium's "xml-roles" attribute holds "searchbox" for ARIA search boxes.
    bool searchBox = false;
    // The element's parent is a combo box (the text inside an editable combo box).
    bool insideComboBox = false;
    // The parent holds the editable state too (a region inside an editable web region).
    bool parentEditable = false;
};

struct MappedRole {
    std::string role;
    std::optional<std::string> subrole;

    friend bool operator==(const MappedRole&, const MappedRole&) = default;
};

// The role and subrole the reader knows an element by. Roles with no counterpart map onto
// "AXUnknown", which the reader treats as neither a text box nor a container.
MappedRole mapRole(const ElementTraits& traits);

// A field whose text is never read, whatever the caller asks for.
bool isPasswordField(const ElementTraits& traits);

} // namespace clarivo::atspi
