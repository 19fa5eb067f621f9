#include "capture/atspi/RoleMap.h"

#include <algorithm>
#include <cctype>

namespace clarivo::atspi {
namespace {

bool isSingleLineText(AtspiRole role) {
    return role == ATSPI_ROLE_ENTRY || role == ATSPI_ROLE_TEXT || role == ATSPI_ROLE_EDITBAR;
}

std::string containerOrWindowRole(AtspiRole role) {
    switch (role) {
    case ATSPI_ROLE_DOCUMENT_WEB:
        return "AXWebArea";
    case ATSPI_ROLE_PANEL:
    case ATSPI_ROLE_SECTION:
    case ATSPI_ROLE_FILLER:
    case ATSPI_ROLE_FORM:
    case ATSPI_ROLE_GROUPING:
    case ATSPI_ROLE_PARAGRAPH:
        return "AXGroup";
    case ATSPI_ROLE_SCROLL_PANE:
    case ATSPI_ROLE_VIEWPORT:
        return "AXScrollArea";
    case ATSPI_ROLE_SPLIT_PANE:
        return "AXSplitGroup";
    case ATSPI_ROLE_FRAME:
    case ATSPI_ROLE_DIALOG:
    case ATSPI_ROLE_WINDOW:
    case ATSPI_ROLE_FILE_CHOOSER:
    case ATSPI_ROLE_ALERT:
        return "AXWindow";
    case ATSPI_ROLE_APPLICATION:
        return "AXApplication";
    case ATSPI_ROLE_LABEL:
    case ATSPI_ROLE_STATIC:
        return "AXStaticText";
    case ATSPI_ROLE_PUSH_BUTTON:
    case ATSPI_ROLE_PUSH_BUTTON_MENU:
        return "AXButton";
    case ATSPI_ROLE_TABLE_CELL:
        return "AXCell";
    default:
        return "AXUnknown";
    }
}

} // namespace

bool isPasswordField(const ElementTraits& traits) {
    if (traits.role == ATSPI_ROLE_PASSWORD_TEXT || traits.inputType == "password" || traits.onceSecure)
        return true;
    return traits.silentMasking && traits.role == ATSPI_ROLE_TEXT && !traits.multiLine;
}

bool masksSilently(std::string_view toolkitName, std::string_view toolkitVersion) {
    // GTK 3 calls itself "gtk", GTK 4 "GTK".
    bool gtk = std::ranges::equal(toolkitName, std::string_view("gtk"), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
    return gtk && toolkitVersion.starts_with("4.");
}

MappedRole mapRole(const ElementTraits& traits) {
    if (isPasswordField(traits))
        return {"AXTextField", "AXSecureTextField"};
    if (traits.role == ATSPI_ROLE_COMBO_BOX || (traits.insideComboBox && isSingleLineText(traits.role)))
        return {"AXComboBox", std::nullopt};
    if (traits.inputType == "search" || traits.searchBox)
        return {"AXSearchField", std::nullopt};
    if (traits.role == ATSPI_ROLE_DOCUMENT_TEXT)
        return {"AXTextArea", std::nullopt};
    // Only the outermost editable section is the text box; the regions inside it are groups.
    if (traits.role == ATSPI_ROLE_SECTION && traits.editable && !traits.parentEditable)
        return {"AXTextArea", std::nullopt};
    if (isSingleLineText(traits.role))
        return {traits.multiLine ? "AXTextArea" : "AXTextField", std::nullopt};
    return {containerOrWindowRole(traits.role), std::nullopt};
}

} // namespace clarivo::atspi
