#pragma once

namespace clarivo {

// Whether the focused element may be read, and if not, why.
enum class FieldDecision {
    read,
    secure,      // a password-type field
    sensitive,   // labelled as asking for a secret, a one-time code or a payment or identity number
    notEditable, // not a text box, or nothing usable is focused
};

} // namespace clarivo
