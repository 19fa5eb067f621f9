#include "service/Explanations.h"

#include <algorithm>
#include <array>

namespace clarivo::service {
namespace {

struct Meaning {
    std::string_view word;
    std::string_view english;
    std::string_view vietnamese;
};

constexpr std::array<Meaning, 17> meanings{{
    {"there", "points to a place or says something exists", "chỉ nơi chốn hay sự tồn tại"},
    {"their", "means belonging to them", "nghĩa là của họ"},
    {"they're", "is “they are”", "là “they are”"},
    {"your", "means belonging to you", "nghĩa là của bạn"},
    {"you're", "is “you are”", "là “you are”"},
    {"then", "is about time or what follows", "chỉ thời gian hay điều tiếp theo"},
    {"than", "compares", "dùng để so sánh"},
    {"to", "is a preposition or marks a verb", "là giới từ hay đứng trước động từ"},
    {"too", "means also or more than enough", "nghĩa là cũng hoặc quá mức"},
    {"lose", "is the verb: to no longer have", "là động từ: mất, thua"},
    {"loose", "means not tight or free", "nghĩa là lỏng, không bị buộc"},
    {"affect", "is the verb: to act on", "là động từ: ảnh hưởng đến"},
    {"effect", "is the noun: a result", "là danh từ: kết quả, tác dụng"},
    {"its", "means belonging to it", "nghĩa là của nó"},
    {"it's", "is “it is” or “it has”", "là “it is” hoặc “it has”"},
    {"whose", "asks or tells to whom something belongs", "hỏi hay chỉ ai là chủ sở hữu"},
    {"who's", "is “who is” or “who has”", "là “who is” hoặc “who has”"},
}};

const Meaning* meaningOf(std::string_view word) {
    auto found =
        std::find_if(meanings.begin(), meanings.end(), [&](const Meaning& m) { return m.word == word; });
    return found == meanings.end() ? nullptr : &*found;
}

std::string quoted(std::string_view word) {
    return "“" + std::string(word) + "”";
}

} // namespace

Explanations::Explanations(std::string_view explainLanguage) : vietnamese_(explainLanguage == "vi") {}

std::string Explanations::why(FixReason reason) const {
    switch (reason) {
    case FixReason::spelling:
        return vietnamese_ ? "Sai chính tả." : "Spelling mistake.";
    case FixReason::irregularPast:
        return vietnamese_ ? "Động từ bất quy tắc: dạng quá khứ khác."
                           : "Irregular verb: it has its own past form.";
    case FixReason::baseForm:
        return vietnamese_ ? "Sau động từ khuyết thiếu hoặc “to” là động từ nguyên mẫu."
                           : "After a modal verb or “to” comes the base form of the verb.";
    case FixReason::pronounI:
        return vietnamese_ ? "Đại từ “I” luôn viết hoa." : "The pronoun “I” is always a capital letter.";
    case FixReason::sentenceCapital:
        return vietnamese_ ? "Đầu câu viết hoa." : "A sentence starts with a capital letter.";
    case FixReason::capitalisedWord:
        return vietnamese_ ? "Tên thứ, tháng, dân tộc và ngôn ngữ trong tiếng Anh luôn viết hoa."
                           : "Days, months, peoples and languages always start with a capital letter.";
    case FixReason::repeatedWord:
        return vietnamese_ ? "Từ bị lặp lại." : "The word is repeated.";
    case FixReason::doubledSpace:
        return vietnamese_ ? "Chỉ cần một dấu cách giữa hai từ." : "One space between words is enough.";
    case FixReason::article:
        return vietnamese_ ? "Dùng “an” trước âm nguyên âm, “a” trước âm phụ âm."
                           : "“an” goes before a vowel sound, “a” before a consonant sound.";
    case FixReason::contraction:
        return vietnamese_ ? "Dạng rút gọn cần dấu nháy đơn." : "A contraction needs its apostrophe.";
    case FixReason::confusable:
        return vietnamese_
                   ? "Từ này dễ nhầm với một từ phát âm giống; ngữ cảnh cần từ kia."
                   : "A word easily confused with one that sounds alike; the context needs the other.";
    case FixReason::agreement:
        return vietnamese_ ? "Động từ phải hợp với chủ ngữ ngôi thứ ba số ít."
                           : "The verb must agree with a third-person singular subject.";
    case FixReason::pluralAgreement:
        return vietnamese_ ? "Động từ phải hợp với chủ ngữ số nhiều."
                           : "The verb must agree with a plural subject.";
    case FixReason::modalHave:
        return vietnamese_ ? "Sau “would”, “could”, “should” là “have”, không phải “of”."
                           : "After “would”, “could” or “should” comes “have”, not “of”.";
    case FixReason::participle:
        return vietnamese_ ? "Sau “have” là quá khứ phân từ, không phải quá khứ đơn."
                           : "After “have” comes the past participle, not the simple past.";
    }
    return {};
}

std::string Explanations::rule(FixReason reason) const {
    switch (reason) {
    case FixReason::article:
        return vietnamese_ ? "Chọn “a” hay “an” theo âm đầu của từ sau, không theo chữ cái: “an hour”, "
                             "“a university”."
                           : "Whether “a” or “an” is used depends on the sound that follows, not the letter: "
                             "“an hour”, “a university”.";
    case FixReason::contraction:
        return vietnamese_ ? "Dấu nháy đơn đánh dấu chữ bị lược đi: “don't” là “do not”, “I'm” là “I am”."
                           : "The apostrophe stands for the letters left out: “don't” is “do not”, “I'm” is "
                             "“I am”.";
    case FixReason::confusable:
        return vietnamese_
                   ? "“there” chỉ nơi chốn hay sự tồn tại, “their” chỉ sở hữu, “they're” là “they are”; "
                     "“then” chỉ thời gian, “than” dùng để so sánh; “it's” là “it is”, “its” chỉ sở hữu."
                   : "“there” points to a place or says something exists, “their” means belonging to them "
                     "and “they're” is “they are”; “then” is about time, “than” compares; “it's” is "
                     "“it is”, “its” means belonging to it.";
    case FixReason::agreement:
        return vietnamese_
                   ? "Ở thì hiện tại, sau “he”, “she”, “it” động từ thêm -s: “she writes”, “he doesn't”."
                   : "In the present, a verb after “he”, “she” or “it” takes -s: “she writes”, “he "
                     "doesn't”.";
    case FixReason::pluralAgreement:
        return vietnamese_ ? "Sau “we”, “they” động từ ở dạng số nhiều: “we were”, “they have”."
                           : "After “we” or “they” the verb takes its plural form: “we were”, “they have”.";
    case FixReason::modalHave:
        return vietnamese_
                   ? "“would've”, “should've” là “would have”, “should have”; “of” chỉ nghe giống “'ve”."
                   : "“would've” and “should've” are “would have” and “should have”; “of” only sounds "
                     "like “'ve”.";
    case FixReason::baseForm:
        return vietnamese_
                   ? "“can”, “will”, “should” và “to” đi với động từ nguyên mẫu, không phải dạng quá khứ hay "
                     "dạng thêm “-s”: “can become”, “he can sing”, “to buy”."
                   : "“can”, “will”, “should” and “to” take the base form of a verb, not its past nor its "
                     "“-s” form: “can become”, “he can sing”, “to buy”.";
    case FixReason::participle:
        return vietnamese_ ? "Thì hoàn thành dùng “have” với quá khứ phân từ: “had gone”, “have written”."
                           : "The perfect tenses join “have” to the past participle: “had gone”, “have "
                             "written”.";
    case FixReason::spelling:
    case FixReason::irregularPast:
    case FixReason::pronounI:
    case FixReason::sentenceCapital:
    case FixReason::capitalisedWord:
    case FixReason::repeatedWord:
    case FixReason::doubledSpace:
        break;
    }
    return {};
}

std::string Explanations::confusedPair(std::string_view from, std::string_view to) const {
    const Meaning* typed = meaningOf(from);
    const Meaning* meant = meaningOf(to);
    if (!typed || !meant)
        return rule(FixReason::confusable);
    auto sense = [&](const Meaning& m) { return std::string(vietnamese_ ? m.vietnamese : m.english); };
    if (vietnamese_)
        return quoted(from) + " và " + quoted(to) + " dễ nhầm: " + quoted(to) + " " + sense(*meant) +
               ", còn " + quoted(from) + " " + sense(*typed) + ".";
    return quoted(from) + " and " + quoted(to) + " are easily confused: " + quoted(to) + " " + sense(*meant) +
           ", while " + quoted(from) + " " + sense(*typed) + ".";
}

std::string Explanations::mixedVariants(std::string_view american, std::string_view british) const {
    if (vietnamese_)
        return "Văn bản trộn chính tả Anh-Mỹ (" + quoted(american) + ") với Anh-Anh (" + quoted(british) +
               "); cả hai đều đúng nên được giữ nguyên như đã viết — nên chọn một kiểu cho thống nhất.";
    return "The text mixes American spelling (" + quoted(american) + ") with British spelling (" +
           quoted(british) +
           "); both are correct, so each word was kept as written — choose one for consistency.";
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
