#include "core/L10n.h"

#include <gtest/gtest.h>

#include <map>

namespace clarivo {
namespace {

struct Message {
    std::string_view key;
    std::string_view english;
    std::string_view vietnamese;
};

// Every key with both of its texts, in table order.
const Message messages[] = {
    {"app.tagline", "Express better. Effortlessly.", "Diễn đạt hay hơn. Thật dễ dàng."},
    {"menu.monitoring", "Monitoring", "Theo dõi"},
    {"menu.showPanel", "Show panel", "Hiện bảng gợi ý"},
    {"menu.hidePanel", "Hide panel", "Ẩn bảng gợi ý"},
    {"menu.tone", "Tone", "Giọng văn"},
    {"tone.natural", "Natural", "Tự nhiên"},
    {"tone.professional", "Professional", "Chuyên nghiệp"},
    {"menu.practice", "Practice language", "Ngôn ngữ luyện"},
    {"menu.explain", "Explain in", "Giải thích bằng"},
    {"menu.checkNow", "Check now", "Kiểm tra ngay"},
    {"menu.allowApp", "Allow “%@”", "Cho phép “%@”"},
    {"menu.settings", "Settings…", "Cài đặt…"},
    {"menu.about", "About Clarivo", "Giới thiệu Clarivo"},
    {"menu.quit", "Quit Clarivo", "Thoát Clarivo"},
    {"menu.accessibility", "Grant Accessibility access…", "Cấp quyền Trợ năng…"},
    {"status.off", "Paused", "Đang tạm dừng"},
    {"status.ready", "Ready", "Sẵn sàng"},
    {"status.typing", "Typing…", "Đang gõ…"},
    {"status.loading", "Checking…", "Đang kiểm tra…"},
    {"status.corrected", "Corrected", "Đã sửa"},
    {"status.translated", "Translated", "Đã dịch"},
    {"status.unchanged", "Looks correct ✓", "Câu đã đúng ✓"},
    {"status.unclear", "Not sure", "Chưa rõ"},
    {"status.error", "Couldn’t check", "Chưa kiểm tra được"},
    {"status.noPermission", "Needs Accessibility", "Cần quyền Trợ năng"},
    {"status.appNotAllowed", "Not in your app list", "Ứng dụng chưa được cho phép"},
    {"status.secure", "Protected field: not read", "Ô được bảo vệ: không đọc"},
    {"status.notEditable", "Click into a text box", "Hãy bấm vào một ô nhập chữ"},
    {"status.tooLong", "Too long (over 1,000 characters): skipped", "Quá dài (trên 1.000 ký tự): bỏ qua"},
    {"panel.hint",
     "Type in an allowed app. Pause a moment and your sentence appears here, corrected or translated.",
     "Gõ trong một ứng dụng được cho phép. Dừng một chút, câu của bạn sẽ hiện ở đây, đã sửa hoặc đã dịch."},
    {"panel.noPermission", "Clarivo needs Accessibility access to read the text box you’re typing in.",
     "Clarivo cần quyền Trợ năng để đọc ô bạn đang gõ."},
    {"panel.openSettings", "Open System Settings", "Mở Cài đặt hệ thống"},
    {"panel.notAllowed", "%@ isn’t in your app list.", "%@ chưa có trong danh sách ứng dụng."},
    {"panel.allow", "Allow", "Cho phép"},
    {"panel.copy", "Copy", "Sao chép"},
    {"panel.copied", "Copied", "Đã chép"},
    {"panel.listen", "Listen", "Nghe"},
    {"panel.stop", "Stop", "Dừng"},
    {"panel.close", "Hide", "Ẩn"},
    {"panel.alsoMeans", "Also:", "Cũng có thể:"},
    {"error.invalid", "Clarivo couldn’t read this text.", "Clarivo không đọc được đoạn này."},
    {"error.unauthorized", "This app version isn’t accepted. Please update Clarivo.",
     "Phiên bản này không còn được chấp nhận. Hãy cập nhật Clarivo."},
    {"error.tooLong", "Too long: keep it under 1,000 characters.", "Quá dài: hãy giữ dưới 1.000 ký tự."},
    {"error.rateLimited", "Too many checks. Try again in a moment.",
     "Kiểm tra quá nhiều. Thử lại sau chút nhé."},
    {"error.rateLimitedIn", "Too many checks. Try again in %d s.",
     "Kiểm tra quá nhiều. Thử lại sau %d giây."},
    {"error.busy", "Clarivo is busy right now. Please try again later.",
     "Clarivo đang bận. Vui lòng thử lại sau."},
    {"error.timeout", "That took too long. Try again.", "Lâu quá. Thử lại nhé."},
    {"error.server", "Something went wrong. Try again.", "Có lỗi xảy ra. Thử lại nhé."},
    {"error.offline", "You’re offline.", "Bạn đang mất mạng."},
    {"welcome.title", "Welcome to Clarivo", "Chào mừng đến với Clarivo"},
    {"welcome.body",
     "Clarivo shows a better version of the sentence you’re typing, in a small floating panel. It only suggests: it never types, pastes or changes your text.",
     "Clarivo hiện phiên bản tốt hơn của câu bạn đang gõ trong một bảng nhỏ nổi trên màn hình. Ứng dụng chỉ gợi ý: không bao giờ gõ, dán hay sửa chữ của bạn."},
    {"welcome.whyTitle", "Why Accessibility access?", "Vì sao cần quyền Trợ năng?"},
    {"welcome.why",
     "To see what you type in other apps, Linux requires Accessibility access. Clarivo reads only the text box you’re typing in, only in the apps on your list, and never password fields.",
     "Để thấy chữ bạn gõ trong ứng dụng khác, Linux yêu cầu quyền Trợ năng (Accessibility). Clarivo chỉ đọc ô bạn đang gõ, chỉ trong các ứng dụng bạn cho phép, và không bao giờ đọc ô mật khẩu."},
    {"welcome.privacyTitle", "Privacy", "Quyền riêng tư"},
    {"welcome.privacy",
     "Text from allowed apps is sent to Clarivo to produce the result. Corrected sentences may be kept in an anonymous answer library (no account, IP or device id). Nothing is saved on your computer. See https://clarivo.app/privacy.",
     "Chữ từ các ứng dụng được cho phép sẽ được gửi đến Clarivo để tạo kết quả. Câu đã sửa có thể được lưu ẩn danh trong thư viện câu trả lời (không tài khoản, IP hay mã thiết bị). Không có gì được lưu trên máy tính của bạn. Xem https://clarivo.app/privacy."},
    {"welcome.agree", "I understand. Start Clarivo", "Tôi hiểu. Bắt đầu dùng Clarivo"},
    {"welcome.openAX", "Open Accessibility settings", "Mở cài đặt Trợ năng"},
    {"welcome.axGranted", "Accessibility access: granted ✓", "Quyền Trợ năng: đã cấp ✓"},
    {"welcome.axMissing",
     "Accessibility access: not granted yet. Turn on Clarivo in the list, then come back.",
     "Quyền Trợ năng: chưa cấp. Bật Clarivo trong danh sách rồi quay lại đây."},
    {"welcome.later", "Not now", "Để sau"},
    {"settings.title", "Clarivo Settings", "Cài đặt Clarivo"},
    {"settings.general", "General", "Chung"},
    {"settings.apps", "Apps", "Ứng dụng"},
    {"settings.privacy", "Privacy", "Quyền riêng tư"},
    {"settings.practice", "Language I’m practising", "Ngôn ngữ tôi đang luyện"},
    {"settings.explain", "Explanations in", "Giải thích bằng"},
    {"settings.tone", "Writing tone", "Giọng văn"},
    {"settings.shortcut", "Check now shortcut", "Phím tắt Kiểm tra ngay"},
    {"settings.shortcutUnavailable",
     "This desktop lets no program claim a shortcut. Use Check now in the menu, or give “clarivo --check-now” a "
     "shortcut in the desktop’s own settings.",
     "Màn hình nền này không cho chương trình nào đăng ký phím tắt. Hãy chọn Kiểm tra ngay trong menu, hoặc gán "
     "phím tắt cho “clarivo --check-now” trong cài đặt của màn hình nền."},
    {"settings.launchAtLogin", "Open at login", "Mở khi đăng nhập"},
    {"settings.uiLanguage", "App language", "Ngôn ngữ ứng dụng"},
    {"settings.uiSystem", "System", "Theo hệ thống"},
    {"settings.autoCheck", "Check automatically while I type", "Tự kiểm tra khi tôi gõ"},
    {"settings.appsHelp", "Clarivo reads text only in the ticked apps. Password managers are never read.",
     "Clarivo chỉ đọc chữ trong các ứng dụng được đánh dấu. Trình quản lý mật khẩu không bao giờ được đọc."},
    {"settings.addApp", "Add the app I used last", "Thêm ứng dụng vừa dùng"},
    {"settings.addRunning", "Add a running app…", "Thêm ứng dụng đang chạy…"},
    {"settings.test", "Test connection", "Kiểm tra kết nối"},
    {"settings.testOK", "Connected ✓", "Đã kết nối ✓"},
    {"settings.testFail", "Can’t reach Clarivo", "Không kết nối được Clarivo"},
    {"settings.restartNote", "The app language applies to new windows and menus.",
     "Ngôn ngữ ứng dụng áp dụng cho cửa sổ và menu mới."},
    {"about.text", "Clarivo for Linux %@ (Beta). Free. https://clarivo.app",
     "Clarivo cho Linux %@ (Beta). Miễn phí. https://clarivo.app"},
    {"lang.en", "English", "English"},
    {"lang.vi", "Tiếng Việt", "Tiếng Việt"},
};

// Restores the interface language after each test.
class L10nTest : public testing::Test {
protected:
    void TearDown() override { L10n::setLanguage(saved); }
    std::string saved = L10n::language();
};

TEST_F(L10nTest, BothTablesHoldEveryKeyInOrderWithItsText) {
    ASSERT_EQ(std::size(messages), 83u);
    ASSERT_EQ(L10n::en().size(), 83u);
    ASSERT_EQ(L10n::vi().size(), 83u);
    for (std::size_t row = 0; row < std::size(messages); ++row) {
        const Message& message = messages[row];
        EXPECT_EQ(L10n::en().entries()[row].first, message.key) << row;
        EXPECT_EQ(L10n::en().entries()[row].second, message.english) << message.key;
        EXPECT_EQ(L10n::vi().entries()[row].first, message.key) << row;
        EXPECT_EQ(L10n::vi().entries()[row].second, message.vietnamese) << message.key;
    }
}

TEST_F(L10nTest, LooksUpInTheCurrentLanguage) {
    L10n::setLanguage("vi");
    EXPECT_EQ(L10n::t("status.ready"), "Sẵn sàng");
    EXPECT_EQ(L10n::t("lang.vi"), "Tiếng Việt");
    L10n::setLanguage("en");
    EXPECT_EQ(L10n::t("status.ready"), "Ready");
    EXPECT_EQ(L10n::t("lang.vi"), "Tiếng Việt");
}

TEST_F(L10nTest, FormatsOnlyWhenArgumentsAreGiven) {
    L10n::setLanguage("en");
    EXPECT_EQ(L10n::t("menu.allowApp"), "Allow “%@”");
    EXPECT_EQ(L10n::t("menu.allowApp", "Notes"), "Allow “Notes”");
    EXPECT_EQ(L10n::t("error.rateLimitedIn", 12), "Too many checks. Try again in 12 s.");
    EXPECT_EQ(L10n::t("error.rateLimitedIn", 1234567), "Too many checks. Try again in 1234567 s.");
    L10n::setLanguage("vi");
    EXPECT_EQ(L10n::t("menu.allowApp", std::string("Notes")), "Cho phép “Notes”");
    EXPECT_EQ(L10n::t("error.rateLimitedIn", 12), "Kiểm tra quá nhiều. Thử lại sau 12 giây.");
}

TEST_F(L10nTest, MissingKeyComesBackAsItselfAndIsStillFormatted) {
    for (const char* language : {"en", "vi"}) {
        L10n::setLanguage(language);
        EXPECT_EQ(L10n::t("no.such.key"), "no.such.key");
        EXPECT_EQ(L10n::t("odd %@ key %d", "x", -3), "odd x key -3");
    }
}

TEST_F(L10nTest, FormatHandlesPercentSignsAndShortArgumentLists) {
    const L10n::Arg args[] = {std::string_view("a")};
    EXPECT_EQ(L10n::format("100%% %@ %@ %d", args), "100% a %@ %d");
    EXPECT_EQ(L10n::format("trailing %", args), "trailing %");
}

TEST_F(L10nTest, LanguageStaysEnglishOrVietnamese) {
    L10n::setLanguage("fr");
    EXPECT_EQ(L10n::language(), "en");
    L10n::setLanguage("vi");
    EXPECT_EQ(L10n::language(), "vi");
}

struct ResolveCase {
    std::string setting;
    std::vector<std::string> preferred;
    std::string expected;
};

class L10nResolveTest : public testing::TestWithParam<ResolveCase> {};

TEST_P(L10nResolveTest, Resolves) {
    EXPECT_EQ(L10n::resolve(GetParam().setting, GetParam().preferred), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, L10nResolveTest,
                         testing::Values(ResolveCase{"system", {"vi-VN", "en-US"}, "vi"},
                                         ResolveCase{"system", {"en-US", "vi-VN"}, "en"},
                                         ResolveCase{"system", {}, "en"}, ResolveCase{"system", {"VI"}, "vi"},
                                         ResolveCase{"en", {"vi-VN"}, "en"}, ResolveCase{"vi", {}, "vi"},
                                         ResolveCase{"fr", {"vi"}, "vi"}, ResolveCase{"VI", {}, "en"},
                                         ResolveCase{"VI", {"vi-VN"}, "vi"}));

TEST(L10nPreferredLanguagesTest, ReadsLocaleVariablesInOrder) {
    std::map<std::string, std::string> environment{{"LANGUAGE", "vi:en_GB::fr"},
                                                   {"LC_ALL", ""},
                                                   {"LC_MESSAGES", "de_DE.UTF-8@euro"},
                                                   {"LANG", "C.UTF-8"}};
    auto lookup = [&environment](const char* name) -> const char* {
        auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    };
    EXPECT_EQ(L10n::preferredLanguages(lookup),
              (std::vector<std::string>{"vi", "en-GB", "fr", "de-DE", "en"}));
    environment = {{"LANG", "vi_VN.UTF-8"}};
    EXPECT_EQ(L10n::preferredLanguages(lookup), std::vector<std::string>{"vi-VN"});
    EXPECT_EQ(L10n::resolve("system", L10n::preferredLanguages(lookup)), "vi");
    environment.clear();
    EXPECT_TRUE(L10n::preferredLanguages(lookup).empty());
}

} // namespace
} // namespace clarivo
