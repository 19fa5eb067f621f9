#include "core/Fix.h"

namespace clarivo {

json::Json Fix::toJson() const {
    return json::Json{{"from", from}, {"to", to}, {"why", why}};
}

std::optional<Fix> Fix::fromJson(const json::Json& value) {
    Fix fix;
    if (!json::readRequired(value, "from", fix.from) || !json::readRequired(value, "to", fix.to) ||
        !json::readRequired(value, "why", fix.why))
        return std::nullopt;
    return fix;
}

} // namespace clarivo
