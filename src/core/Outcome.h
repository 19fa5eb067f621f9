#pragma once

#include <string>
#include <utility>

namespace clarivo {

// Which text of a readable field is sent for checking, or why none is.
class Outcome {
public:
    enum class Kind {
        send,    // text: trimmed, 2 to the limit in characters, with at least one letter
        empty,   // no text, fewer than 2 characters, or no letter
        tooLong, // over the limit, even after narrowing to the caret's paragraph
    };

    static Outcome send(std::string text) { return Outcome(Kind::send, std::move(text)); }
    static Outcome empty() { return Outcome(Kind::empty, {}); }
    static Outcome tooLong() { return Outcome(Kind::tooLong, {}); }

    Kind kind() const { return kind_; }
    // The text to check; empty unless the kind is `send`.
    const std::string& text() const { return text_; }

    friend bool operator==(const Outcome&, const Outcome&) = default;

private:
    Outcome(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

    Kind kind_;
    std::string text_;
};

} // namespace clarivo
