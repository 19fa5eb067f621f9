#include "core/Alternative.h"

namespace clarivo {

json::Json Alternative::toJson() const {
    json::Json object{{"text", text}};
    json::writeOptional(object, "note", note);
    return object;
}

std::optional<Alternative> Alternative::fromJson(const json::Json& value) {
    Alternative alternative;
    if (!json::readRequired(value, "text", alternative.text) ||
        !json::readOptional(value, "note", alternative.note))
        return std::nullopt;
    return alternative;
}

} // namespace clarivo
