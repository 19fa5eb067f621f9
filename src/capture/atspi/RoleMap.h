#pragma once

#include <atspi/atspi-constants.h>

#include <optional>
#include <string>
#include <string_view>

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
    // The toolkit masks single-line entries without saying so (see `masksSilently`).
    bool silentMasking = false;
    // The element was seen as a password field before: revealing the characters does not make
    // it an ordinary field.
    bool onceSecure = false;
};

struct MappedRole {
    std::string role;
    std::optional<std::string> subrole;

    friend bool operator==(const MappedRole&, const MappedRole&) = default;
};

// The role and subrole the reader knows an element by. Roles with no counterpart map onto
// "AXUnknown", which the reader treats as neither a text box nor a container.
MappedRole mapRole(const ElementTraits& traits);

// A field whose text is never read, whatever the caller asks for: a password field by role or
// input type, one seen as such before, and a single-line entry of a toolkit that masks
// characters without saying so.
bool isPasswordField(const ElementTraits& traits);

// GTK 4 entries with their visibility off keep the text role, the states, the attributes, the
// interfaces and the clear text of a visible entry: nothing tells them apart, so every
// single-line entry of GTK 4 counts as masked. GTK 3 switches such an entry to the password
// role; Qt gives every echo mode but the normal one the password role; Chromium says
// "text-input-type" password.
bool masksSilently(std::string_view toolkitName, std::string_view toolkitVersion);

} // namespace clarivo::atspi
