#include "core/L10n.h"

#include "core/Product.h"

#include <cctype>

namespace clarivo::L10n {
namespace {

std::string withAddress(std::string_view text, std::string_view address, std::string_view ending) {
    std::string joined(text);
    joined.append(" ").append(address).append(ending);
    return joined;
}

std::vector<MessageTable::Entry> englishEntries() {
    return {
        {"app.tagline", "Express better. Effortlessly."},
        {"menu.monitoring", "Monitoring"},
        {"menu.showPanel", "Show panel"},
        {"menu.hidePanel", "Hide panel"},
        {"menu.tone", "Tone"},
        {"tone.natural", "Natural"},
        {"tone.professional", "Professional"},
        {"menu.practice", "Practice language"},
        {"menu.explain", "Explain in"},
        {"menu.checkNow", "Check now"},
        {"menu.allowApp", "Allow “%@”"},
        {"menu.settings", "Settings…"},
        {"menu.about", "About Clarivo"},
        {"menu.quit", "Quit Clarivo"},
        {"menu.accessibility", "Grant Accessibility access…"},
        {"status.off", "Paused"},
        {"status.ready", "Ready"},
        {"status.typing", "Typing…"},
        {"status.loading", "Checking…"},
        {"status.corrected", "Corrected"},
        {"status.translated", "Translated"},
        {"status.unchanged", "Looks correct ✓"},
        {"status.unclear", "Not sure"},
        {"status.error", "Couldn’t check"},
        {"status.noPermission", "Needs Accessibility"},
        {"status.appNotAllowed", "Not in your app list"},
        {"status.secure", "Protected field: not read"},
        {"status.notEditable", "Click into a text box"},
        {"status.tooLong", "Too long (over 1,000 characters): skipped"},
        {"panel.hint",
         "Type in an allowed app. Pause a moment and your sentence appears here, corrected or translated."},
        {"panel.noPermission", "Clarivo needs Accessibility access to read the text box you’re typing in."},
        {"panel.openSettings", "Open System Settings"},
        {"panel.notAllowed", "%@ isn’t in your app list."},
        {"panel.allow", "Allow"},
        {"panel.copy", "Copy"},
        {"panel.copied", "Copied"},
        {"panel.listen", "Listen"},
        {"panel.stop", "Stop"},
        {"panel.close", "Hide"},
        {"panel.alsoMeans", "Also:"},
        {"error.invalid", "Clarivo couldn’t read this text."},
        {"error.unauthorized", "This app version isn’t accepted. Please update Clarivo."},
        {"error.tooLong", "Too long: keep it under 1,000 characters."},
        {"error.rateLimited", "Too many checks. Try again in a moment."},
        {"error.rateLimitedIn", "Too many checks. Try again in %d s."},
        {"error.busy", "Clarivo is busy right now. Please try again later."},
        {"error.timeout", "That took too long. Try again."},
        {"error.server", "Something went wrong. Try again."},
        {"error.offline", "You’re offline."},
        {"welcome.title", "Welcome to Clarivo"},
        {"welcome.body",
         "Clarivo shows a better version of the sentence you’re typing, in a small floating panel. It only suggests: it never types, pastes or changes your text."},
        {"welcome.whyTitle", "Why Accessibility access?"},
        {"welcome.why",
         "To see what you type in other apps, Linux requires Accessibility access. Clarivo reads only the text box you’re typing in, only in the apps on your list, and never password fields."},
        {"welcome.privacyTitle", "Privacy"},
        {"welcome.privacy",
         withAddress(
             "Text from allowed apps is sent to Clarivo to produce the result. Corrected sentences may be kept in an anonymous answer library (no account, IP or device id). Nothing is saved on your computer. See",
             product::privacyAddress, ".")},
        {"welcome.agree", "I understand. Start Clarivo"},
        {"welcome.openAX", "Open Accessibility settings"},
        {"welcome.axGranted", "Accessibility access: granted ✓"},
        {"welcome.axMissing",
         "Accessibility access: not granted yet. Turn on Clarivo in the list, then come back."},
        {"welcome.later", "Not now"},
        {"settings.title", "Clarivo Settings"},
        {"settings.general", "General"},
        {"settings.apps", "Apps"},
        {"settings.privacy", "Privacy"},
        {"settings.practice", "Language I’m practising"},
        {"settings.explain", "Explanations in"},
        {"settings.tone", "Writing tone"},
        {"settings.shortcut", "Check now shortcut"},
        {"settings.shortcutUnavailable",
         "This desktop lets no program claim a shortcut. Use Check now in the menu, or give "
         "“clarivo --check-now” a shortcut in the desktop’s own settings."},
        {"settings.launchAtLogin", "Open at login"},
        {"settings.uiLanguage", "App language"},
        {"settings.uiSystem", "System"},
        {"settings.autoCheck", "Check automatically while I type"},
        {"settings.appsHelp",
         "Clarivo reads text only in the ticked apps. Password managers are never read."},
        {"settings.addApp", "Add the app I used last"},
        {"settings.addRunning", "Add a running app…"},
        {"settings.test", "Test connection"},
        {"settings.testOK", "Connected ✓"},
        {"settings.testFail", "Can’t reach Clarivo"},
        {"settings.restartNote", "The app language applies to new windows and menus."},
        {"about.text", withAddress("Clarivo for Linux %@ (Beta). Free.", product::webAddress, "")},
        {"lang.en", "English"},
        {"lang.vi", "Tiếng Việt"},
    };
}

std::vector<MessageTable::Entry> vietnameseEntries() {
    return {
        {"app.tagline", "Diễn đạt hay hơn. Thật dễ dàng."},
        {"menu.monitoring", "Theo dõi"},
        {"menu.showPanel", "Hiện bảng gợi ý"},
        {"menu.hidePanel", "Ẩn bảng gợi ý"},
        {"menu.tone", "Giọng văn"},
        {"tone.natural", "Tự nhiên"},
        {"tone.professional", "Chuyên nghiệp"},
        {"menu.practice", "Ngôn ngữ luyện"},
        {"menu.explain", "Giải thích bằng"},
        {"menu.checkNow", "Kiểm tra ngay"},
        {"menu.allowApp", "Cho phép “%@”"},
        {"menu.settings", "Cài đặt…"},
        {"menu.about", "Giới thiệu Clarivo"},
        {"menu.quit", "Thoát Clarivo"},
        {"menu.accessibility", "Cấp quyền Trợ năng…"},
        {"status.off", "Đang tạm dừng"},
        {"status.ready", "Sẵn sàng"},
        {"status.typing", "Đang gõ…"},
        {"status.loading", "Đang kiểm tra…"},
        {"status.corrected", "Đã sửa"},
        {"status.translated", "Đã dịch"},
        {"status.unchanged", "Câu đã đúng ✓"},
        {"status.unclear", "Chưa rõ"},
        {"status.error", "Chưa kiểm tra được"},
        {"status.noPermission", "Cần quyền Trợ năng"},
        {"status.appNotAllowed", "Ứng dụng chưa được cho phép"},
        {"status.secure", "Ô được bảo vệ: không đọc"},
        {"status.notEditable", "Hãy bấm vào một ô nhập chữ"},
        {"status.tooLong", "Quá dài (trên 1.000 ký tự): bỏ qua"},
        {"panel.hint",
         "Gõ trong một ứng dụng được cho phép. Dừng một chút, câu của bạn sẽ hiện ở đây, đã sửa hoặc đã dịch."},
        {"panel.noPermission", "Clarivo cần quyền Trợ năng để đọc ô bạn đang gõ."},
        {"panel.openSettings", "Mở Cài đặt hệ thống"},
        {"panel.notAllowed", "%@ chưa có trong danh sách ứng dụng."},
        {"panel.allow", "Cho phép"},
        {"panel.copy", "Sao chép"},
        {"panel.copied", "Đã chép"},
        {"panel.listen", "Nghe"},
        {"panel.stop", "Dừng"},
        {"panel.close", "Ẩn"},
        {"panel.alsoMeans", "Cũng có thể:"},
        {"error.invalid", "Clarivo không đọc được đoạn này."},
        {"error.unauthorized", "Phiên bản này không còn được chấp nhận. Hãy cập nhật Clarivo."},
        {"error.tooLong", "Quá dài: hãy giữ dưới 1.000 ký tự."},
        {"error.rateLimited", "Kiểm tra quá nhiều. Thử lại sau chút nhé."},
        {"error.rateLimitedIn", "Kiểm tra quá nhiều. Thử lại sau %d giây."},
        {"error.busy", "Clarivo đang bận. Vui lòng thử lại sau."},
        {"error.timeout", "Lâu quá. Thử lại nhé."},
        {"error.server", "Có lỗi xảy ra. Thử lại nhé."},
        {"error.offline", "Bạn đang mất mạng."},
        {"welcome.title", "Chào mừng đến với Clarivo"},
        {"welcome.body",
         "Clarivo hiện phiên bản tốt hơn của câu bạn đang gõ trong một bảng nhỏ nổi trên màn hình. Ứng dụng chỉ gợi ý: không bao giờ gõ, dán hay sửa chữ của bạn."},
        {"welcome.whyTitle", "Vì sao cần quyền Trợ năng?"},
        {"welcome.why",
         "Để thấy chữ bạn gõ trong ứng dụng khác, Linux yêu cầu quyền Trợ năng (Accessibility). Clarivo chỉ đọc ô bạn đang gõ, chỉ trong các ứng dụng bạn cho phép, và không bao giờ đọc ô mật khẩu."},
        {"welcome.privacyTitle", "Quyền riêng tư"},
        {"welcome.privacy",
         withAddress(
             "Chữ từ các ứng dụng được cho phép sẽ được gửi đến Clarivo để tạo kết quả. Câu đã sửa có thể được lưu ẩn danh trong thư viện câu trả lời (không tài khoản, IP hay mã thiết bị). Không có gì được lưu trên máy tính của bạn. Xem",
             product::privacyAddress, ".")},
        {"welcome.agree", "Tôi hiểu. Bắt đầu dùng Clarivo"},
        {"welcome.openAX", "Mở cài đặt Trợ năng"},
        {"welcome.axGranted", "Quyền Trợ năng: đã cấp ✓"},
        {"welcome.axMissing", "Quyền Trợ năng: chưa cấp. Bật Clarivo trong danh sách rồi quay lại đây."},
        {"welcome.later", "Để sau"},
        {"settings.title", "Cài đặt Clarivo"},
        {"settings.general", "Chung"},
        {"settings.apps", "Ứng dụng"},
        {"settings.privacy", "Quyền riêng tư"},
        {"settings.practice", "Ngôn ngữ tôi đang luyện"},
        {"settings.explain", "Giải thích bằng"},
        {"settings.tone", "Giọng văn"},
        {"settings.shortcut", "Phím tắt Kiểm tra ngay"},
        {"settings.shortcutUnavailable",
         "Màn hình nền này không cho chương trình nào đăng ký phím tắt. Hãy chọn Kiểm tra ngay trong "
         "menu, hoặc gán phím tắt cho “clarivo --check-now” trong cài đặt của màn hình nền."},
        {"settings.launchAtLogin", "Mở khi đăng nhập"},
        {"settings.uiLanguage", "Ngôn ngữ ứng dụng"},
        {"settings.uiSystem", "Theo hệ thống"},
        {"settings.autoCheck", "Tự kiểm tra khi tôi gõ"},
        {"settings.appsHelp",
         "Clarivo chỉ đọc chữ trong các ứng dụng được đánh dấu. Trình quản lý mật khẩu không bao giờ được đọc."},
        {"settings.addApp", "Thêm ứng dụng vừa dùng"},
        {"settings.addRunning", "Thêm ứng dụng đang chạy…"},
        {"settings.test", "Kiểm tra kết nối"},
        {"settings.testOK", "Đã kết nối ✓"},
        {"settings.testFail", "Không kết nối được Clarivo"},
        {"settings.restartNote", "Ngôn ngữ ứng dụng áp dụng cho cửa sổ và menu mới."},
        {"about.text", withAddress("Clarivo cho Linux %@ (Beta). Miễn phí.", product::webAddress, "")},
        {"lang.en", "English"},
        {"lang.vi", "Tiếng Việt"},
    };
}

bool& vietnameseSelected() {
    static bool selected = resolve("system", preferredLanguages()) == "vi";
    return selected;
}

std::string lowercased(std::string_view text) {
    std::string lower(text);
    for (char& character : lower)
        character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
    return lower;
}

// "vi_VN.UTF-8@euro" gives "vi-VN"; the C locale speaks English.
std::string localeTag(std::string_view locale) {
    std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    if (name == "C" || name == "POSIX")
        return "en";
    std::string tag(name);
    for (char& character : tag) {
        if (character == '_')
            character = '-';
    }
    return tag;
}

void appendTags(std::vector<std::string>& tags, std::string_view list) {
    while (!list.empty()) {
        std::size_t colon = list.find(':');
        std::string_view locale = list.substr(0, colon);
        if (!locale.empty())
            tags.push_back(localeTag(locale));
        list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
}

void appendArgument(std::string& out, const Arg& argument) {
    if (const auto* string = std::get_if<std::string_view>(&argument))
        out.append(*string);
    else
        out.append(std::to_string(std::get<long long>(argument)));
}

} // namespace

std::string language() {
    return vietnameseSelected() ? "vi" : "en";
}

void setLanguage(std::string_view code) {
    vietnameseSelected() = code == "vi";
}

std::string resolve(std::string_view setting, const std::vector<std::string>& preferred) {
    if (setting == "en" || setting == "vi")
        return std::string(setting);
    if (!preferred.empty() && lowercased(preferred.front()).starts_with("vi"))
        return "vi";
    return "en";
}

std::vector<std::string> preferredLanguages() {
    return preferredLanguages([](const char* name) -> const char* { return std::getenv(name); });
}

std::vector<std::string> preferredLanguages(const EnvironmentLookup& lookup) {
    std::vector<std::string> tags;
    if (const char* list = lookup("LANGUAGE"))
        appendTags(tags, list);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* locale = lookup(name);
        if (locale && *locale)
            tags.push_back(localeTag(locale));
    }
    return tags;
}

const MessageTable& en() {
    static const MessageTable table(englishEntries());
    return table;
}

const MessageTable& vi() {
    static const MessageTable table(vietnameseEntries());
    return table;
}

std::string_view text(std::string_view key) {
    if (vietnameseSelected()) {
        if (const std::string* found = vi().find(key))
            return *found;
    }
    if (const std::string* found = en().find(key))
        return *found;
    return key;
}

std::string format(std::string_view text, std::span<const Arg> args) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t next = 0;
    for (std::size_t position = 0; position < text.size(); ++position) {
        char current = text[position];
        char following = position + 1 < text.size() ? text[position + 1] : '\0';
        bool placeholder = current == '%' && (following == '@' || following == 'd');
        if (placeholder && next < args.size()) {
            appendArgument(out, args[next++]);
            ++position;
        } else if (current == '%' && following == '%') {
            out.push_back('%');
            ++position;
        } else {
            out.push_back(current);
        }
    }
    return out;
}

} // namespace clarivo::L10n
