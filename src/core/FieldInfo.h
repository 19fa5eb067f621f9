#pragma once

#include <optional>
#include <string>

namespace clarivo {

// A plain description of the focused element, as the accessibility reader sees it. An absent
// text is not the same as an empty one.
struct FieldInfo {
    std::optional<std::string> role{};
    std::optional<std::string> subrole{};
    std::optional<std::string> title{};
    std::optional<std::string> label{};
    // The developer's identifier of the element, e.g. "cardNumber".
    std::optional<std::string> identifier{};
    std::optional<std::string> placeholder{};
    bool isValueSettable = false;
    // The element is the outermost element of an editable region (a rich-text or web editor).
    bool isEditableRoot = false;
    // The text a person sees beside or above the field when nothing links it to the field,
    // inferred from the reading order. Only ever tested for sensitive wording.
    std::optional<std::string> visibleLabel{};

    friend bool operator==(const FieldInfo&, const FieldInfo&) = default;
};

} // namespace clarivo
