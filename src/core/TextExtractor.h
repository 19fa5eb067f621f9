#pragma once

#include "core/Outcome.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Picks the text of a readable field to send: the selection, else the whole value, narrowed to
// the caret's paragraph when too long. Texts are UTF-8; the caret and paragraph positions are
// UTF-16 code-unit offsets, as the accessibility interface reports them. Lengths are counted in
// user-perceived characters.
namespace clarivo::TextExtractor {

Outcome extract(const std::optional<std::string>& value, const std::optional<std::string>& selected,
                std::optional<std::int64_t> caret, std::size_t maxChars);

// The paragraph of `text` that holds the offset `at`, without its line breaks. An offset past the
// end is the end and one below zero is zero; a surrogate pair is never split. A caret right after
// a line break that ends the text or an empty line belongs to the paragraph above.
std::string paragraph(std::string_view text, std::int64_t at);
// The same over UTF-16; the result is a view into `text`.
std::u16string_view paragraph(std::u16string_view text, std::int64_t at);

} // namespace clarivo::TextExtractor
