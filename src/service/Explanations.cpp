#include "service/Explanations.h"

namespace clarivo::service {

Explanations::Explanations(std::string_view explainLanguage) : vietnamese_(explainLanguage == "vi") {}

std::string Explanations::why(FixReason reason) const {
    switch (reason) {
    case FixReason::spelling:
        return vietnamese_ ? "Sai chính tả." : "Spelling mistake.";
    case FixReason::irregularPast:
        return vietnamese_ ? "Động từ bất quy tắc: dạng quá khứ khác."
                           : "Irregular verb: it has its own past form.";
    case FixReason::pronounI:
        return vietnamese_ ? "Đại từ “I” luôn viết hoa." : "The pronoun “I” is always a capital letter.";
    case FixReason::sentenceCapital:
        return vietnamese_ ? "Đầu câu viết hoa." : "A sentence starts with a capital letter.";
    case FixReason::repeatedWord:
        return vietnamese_ ? "Từ bị lặp lại." : "The word is repeated.";
    case FixReason::doubledSpace:
        return vietnamese_ ? "Chỉ cần một dấu cách giữa hai từ." : "One space between words is enough.";
    }
    return {};
}

std::string Explanations::summary(std::size_t fixes) const {
    std::string count = std::to_string(fixes);
    if (vietnamese_)
        return "Đã sửa " + count + " lỗi.";
    return fixes == 1 ? "Corrected 1 mistake." : "Corrected " + count + " mistakes.";
}

std::string Explanations::noMistakes() const {
    return vietnamese_ ? "Không tìm thấy lỗi nào." : "No mistakes found.";
}

std::string Explanations::unsupportedLanguage() const {
    return vietnamese_ ? "Ngôn ngữ này chưa được kiểm tra khi không có mạng."
                       : "This language cannot be checked offline.";
}

std::string Explanations::tooManyUnknownWords() const {
    return vietnamese_ ? "Phần lớn các từ không có trong từ điển."
                       : "Most of the words are not in the dictionary.";
}

} // namespace clarivo::service
