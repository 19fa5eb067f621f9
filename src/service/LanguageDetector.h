#pragma once

#include <string>
#include <string_view>

namespace clarivo::service {

// The language of a text: CLD2's answer when it calls it reliable, otherwise the script's,
// where a Latin text without Vietnamese letters is taken to be in the hinted language (the
// language the writer practises) if that is written in Latin letters, or English.
// Gives configuration codes ("en", "zh-CN"); an empty code when nothing can be told.
struct Detection {
    std::string language;
    // False when the language is only the script's guess.
    bool reliable = false;
};
Detection detectLanguage(std::string_view text, std::string_view hint);

} // namespace clarivo::service
