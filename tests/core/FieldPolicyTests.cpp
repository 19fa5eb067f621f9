#include "core/FieldPolicy.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <cctype>
#include <thread>
#include <vector>

namespace clarivo {
namespace {

struct DecideCase {
    const char* name;
    FieldInfo info;
    FieldDecision expected;
};

class FieldPolicyDecideTest : public testing::TestWithParam<DecideCase> {};

TEST_P(FieldPolicyDecideTest, GivesTheFirstVerdictInOrder) {
    EXPECT_EQ(FieldPolicy::decide(GetParam().info), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldPolicyDecideTest,
    testing::Values(
        DecideCase{"secureSubroleBeforeLabel",
                   {.role = "AXTextField",
                    .subrole = "AXSecureTextField",
                    .title = "Password",
                    .isValueSettable = true},
                   FieldDecision::secure},
        DecideCase{"secureRole", {.role = "AXSecureTextField"}, FieldDecision::secure},
        DecideCase{"labelBeforeMissingRole", {.title = "Password"}, FieldDecision::sensitive},
        DecideCase{"labelBeforeEditability",
                   {.role = "AXTextArea", .label = "Security code", .isValueSettable = true},
                   FieldDecision::sensitive},
        DecideCase{"placeholderVietnamese",
                   {.role = "AXTextField", .placeholder = "Nhập mã OTP", .isValueSettable = true},
                   FieldDecision::sensitive},
        DecideCase{"identifierSplitAtCase",
                   {.role = "AXTextField", .identifier = "cardNumber", .isValueSettable = true},
                   FieldDecision::sensitive},
        DecideCase{"identifierWithoutBoundary",
                   {.role = "AXTextField", .identifier = "cardnumber", .isValueSettable = true},
                   FieldDecision::read},
        DecideCase{"noRoleNoLabel", {.title = "Notes"}, FieldDecision::notEditable},
        DecideCase{"textFieldWithoutFlags", {.role = "AXTextField"}, FieldDecision::notEditable},
        DecideCase{
            "textFieldSettable", {.role = "AXTextField", .isValueSettable = true}, FieldDecision::read},
        DecideCase{
            "comboBoxEditableRoot", {.role = "AXComboBox", .isEditableRoot = true}, FieldDecision::read},
        DecideCase{
            "searchFieldSettable", {.role = "AXSearchField", .isValueSettable = true}, FieldDecision::read},
        DecideCase{
            "groupOnlySettable", {.role = "AXGroup", .isValueSettable = true}, FieldDecision::notEditable},
        DecideCase{"groupEditableRoot", {.role = "AXGroup", .isEditableRoot = true}, FieldDecision::read},
        DecideCase{"webAreaOnlySettable",
                   {.role = "AXWebArea", .isValueSettable = true},
                   FieldDecision::notEditable},
        DecideCase{"webAreaEditableRoot", {.role = "AXWebArea", .isEditableRoot = true}, FieldDecision::read},
        DecideCase{"staticTextBothFlags",
                   {.role = "AXStaticText", .isValueSettable = true, .isEditableRoot = true},
                   FieldDecision::notEditable},
        DecideCase{"buttonBothFlags",
                   {.role = "AXButton", .isValueSettable = true, .isEditableRoot = true},
                   FieldDecision::notEditable},
        DecideCase{"rolesCompareExactly",
                   {.role = "axtextfield", .subrole = "axsecuretextfield", .isValueSettable = true},
                   FieldDecision::notEditable},
        DecideCase{
            "emptyTitle", {.role = "AXTextField", .title = "", .isValueSettable = true}, FieldDecision::read},
        DecideCase{"blankTitle",
                   {.role = "AXTextField", .title = "   ", .isValueSettable = true},
                   FieldDecision::read},
        DecideCase{
            "longIdentifier",
            {.role = "AXTextField", .identifier = std::string(20000, 'x') + "Pin", .isValueSettable = true},
            FieldDecision::sensitive},
        DecideCase{"visibleLabel",
                   {.role = "AXTextField", .isValueSettable = true, .visibleLabel = "Mã OTP"},
                   FieldDecision::sensitive},
        DecideCase{"ordinaryVisibleLabel",
                   {.role = "AXTextField", .isValueSettable = true, .visibleLabel = "Your name"},
                   FieldDecision::read},
        DecideCase{"visibleLabelMakesNothingReadable",
                   {.role = "AXStaticText", .isValueSettable = true, .visibleLabel = "Notes"},
                   FieldDecision::notEditable},
        DecideCase{"secureBeforeVisibleLabel",
                   {.role = "AXTextField", .subrole = "AXSecureTextField", .visibleLabel = "Card number"},
                   FieldDecision::secure},
        DecideCase{"illFormedLabel",
                   {.role = "AXTextField", .label = "\xFF\xFEpin\xC3", .isValueSettable = true},
                   FieldDecision::sensitive}),
    testing_support::CaseName());

struct LabelCase {
    const char* name;
    std::string text;
    bool sensitive;
};

class LooksSensitiveTest : public testing::TestWithParam<LabelCase> {};

TEST_P(LooksSensitiveTest, MatchesWholeWordsCaseInsensitively) {
    EXPECT_EQ(FieldPolicy::looksSensitive(GetParam().text), GetParam().sensitive);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LooksSensitiveTest,
    testing::Values(
        LabelCase{"pinInsideWord", "Spinner", false}, LabelCase{"pinBeforeDigit", "pin2", false},
        LabelCase{"pinBeforeUnderscore", "pin_code", false},
        LabelCase{"pluralIsAnotherWord", "passwords", false}, LabelCase{"capitalPin", "PIN", true},
        LabelCase{"pinCode", "PIN code", true}, LabelCase{"yourPin", "Your pin", true},
        LabelCase{"oneTimeSpace", "One time code", true},
        LabelCase{"oneTimeHyphen", "one-time password", true}, LabelCase{"twoFactor", "2FA", true},
        LabelCase{"cvv", "CVV", true}, LabelCase{"cardNumber", "Card number", true},
        LabelCase{"iban", "Your IBAN:", true}, LabelCase{"vietnameseOtp", "Nhập mã OTP", true},
        LabelCase{"vietnameseCapitals", "MẬT KHẨU", true},
        LabelCase{"vietnameseWithoutMarks", "Mat khau", true},
        LabelCase{"verificationInnerGroup", "Mã xác nhận", true},
        LabelCase{"verificationInnerGroupOther", "MÃ XÁC THỰC", true},
        LabelCase{"cardNumberVietnamese", "Số thẻ", true},
        // Letters written with combining marks are not normalised first.
        LabelCase{"decomposedVietnamese", "ma\xCC\xA3\xCC\x82t khau", false}, LabelCase{"empty", "", false},
        LabelCase{"blank", "   ", false},
        LabelCase{"nulIsNotAWordCharacter", std::string("\0otp\0", 5), true},
        LabelCase{"nulDoesNotJoinWords", std::string("pass\0word", 9), false},
        LabelCase{"illFormedAroundWord", "\xE2\x82pwd\xFF", true},
        LabelCase{"encodedSurrogate", "\xED\xA0\x80secret", true},
        LabelCase{"matchFarIntoLongText", std::string(20000, ' ') + "ssn", true},
        // Matching folds case fully, so these fold onto the words.
        LabelCase{"longS", "PA\u017F\u017FWORD", true}, LabelCase{"ligature", "veri\uFB01cation code", true},
        LabelCase{"capitalSharpS", "\u1E9EN", true}, LabelCase{"dottedCapitalI", "P\u0130N", false}),
    testing_support::CaseName());

TEST(LooksSensitiveTest, MatchesEveryAlternativeInEitherCase) {
    const std::vector<std::string> alternatives{"password",      "passwd",
                                                "pwd",           "passcode",
                                                "passphrase",    "pin",
                                                "otp",           "one-time",
                                                "one time",      "2fa",
                                                "mfa",           "verification code",
                                                "security code", "cvv",
                                                "cvc",           "csc",
                                                "card number",   "credit card",
                                                "debit card",    "iban",
                                                "ssn",           "social security",
                                                "secret",        "mật khẩu",
                                                "mat khau",      "mã pin",
                                                "mã otp",        "mã xác thực",
                                                "mã xác nhận",   "số thẻ"};
    for (const std::string& alternative : alternatives) {
        std::string upper = alternative;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(FieldPolicy::looksSensitive("Your " + alternative + ".")) << alternative;
        EXPECT_TRUE(FieldPolicy::looksSensitive(upper)) << upper;
        EXPECT_FALSE(FieldPolicy::looksSensitive("x" + alternative + "x")) << alternative;
    }
    EXPECT_TRUE(FieldPolicy::looksSensitive("MÃ XÁC THỰC"));
    EXPECT_TRUE(FieldPolicy::looksSensitive("SỐ THẺ"));
}

TEST(LooksSensitiveTest, PatternKeepsTheFirstAlternativesInTheirOrder) {
    EXPECT_TRUE(FieldPolicy::sensitivePattern.starts_with(
        "\\b(password|passwd|pwd|passcode|passphrase|pin|otp|one[- ]time|2fa|mfa|verification code|"
        "security code|cvv|cvc|csc|card number|credit card|debit card|iban|ssn|social security|secret|"
        "mật khẩu|mat khau|mã pin|mã otp|mã xác (thực|nhận)|số thẻ|"));
    EXPECT_TRUE(FieldPolicy::sensitivePattern.ends_with(")\\b"));
}

TEST(LooksSensitiveTest, MatchesKeysTokensAndRecoveryPhrasesInBothLanguages) {
    const std::vector<std::string> labels{"API key",
                                          "api_key",
                                          "APIKEY",
                                          "Access token",
                                          "access key",
                                          "Access code",
                                          "Auth code",
                                          "Authentication code",
                                          "authorization token",
                                          "auth-token",
                                          "Bearer token",
                                          "Refresh token",
                                          "Private key",
                                          "Recovery phrase",
                                          "recovery code",
                                          "Seed phrase",
                                          "Mnemonic phrase",
                                          "Backup codes: backup code",
                                          "Client secrets",
                                          "Passkey",
                                          "Khóa API",
                                          "khoá API",
                                          "Khoa API",
                                          "Khóa bí mật",
                                          "Khóa riêng tư",
                                          "Mã bảo mật",
                                          "MÃ BẢO MẬT",
                                          "Ma bao mat",
                                          "Mã truy cập",
                                          "Mã khôi phục",
                                          "Cụm từ khôi phục",
                                          "cum tu khoi phuc",
                                          "Cụm từ bí mật",
                                          "Mã xác minh"};
    for (const std::string& label : labels)
        EXPECT_TRUE(FieldPolicy::looksSensitive("Your " + label + ":")) << label;
    for (const char* ordinary : {"Keyboard layout", "Tokenizer", "Author", "Accessibility", "Recovery",
                                 "Khoa học", "Mã bưu chính", "Cụm từ"})
        EXPECT_FALSE(FieldPolicy::looksSensitive(ordinary)) << ordinary;
}

TEST(LooksSensitiveTest, GivesTheSameAnswersOnSeveralThreadsAtOnce) {
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (std::size_t t = 0; t < wrong.size(); ++t) {
        threads.emplace_back([&wrong, t] {
            for (int i = 0; i < 500; ++i) {
                if (!FieldPolicy::looksSensitive("Enter your one-time code") ||
                    FieldPolicy::looksSensitive("Spinner label for the subject"))
                    ++wrong[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

struct SplitCase {
    const char* name;
    std::string identifier;
    std::string expected;
};

class SplitIdentifierTest : public testing::TestWithParam<SplitCase> {};

TEST_P(SplitIdentifierTest, SeparatesWordsOfAnIdentifier) {
    EXPECT_EQ(FieldPolicy::splitIdentifier(GetParam().identifier), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitIdentifierTest,
    testing::Values(SplitCase{"camelCase", "cardNumber", "card Number"},
                    SplitCase{"underscore", "user_pwd", "user pwd"},
                    SplitCase{"hyphenAndDot", "otp-code.input", "otp code input"},
                    SplitCase{"colon", "field:pin", "field pin"},
                    SplitCase{"capitalRunStaysTogether", "URLField", "URLField"},
                    SplitCase{"digitIsCaseless", "pin2Code", "pin2Code"},
                    SplitCase{"separatorEachBecomesSpace", "a__b", "a  b"},
                    SplitCase{"separatorIsPreviousCharacter", "a_B", "a B"},
                    SplitCase{"nonAsciiLetters", "mậtKhẩu", "mật Khẩu"},
                    // Letters of several code points go by their case mappings.
                    SplitCase{"decomposedLowercase", "e\xCC\x81Pin", "e\xCC\x81 Pin"},
                    SplitCase{"decomposedUppercase", "aE\xCC\x81", "a E\xCC\x81"}, SplitCase{"empty", "", ""},
                    SplitCase{"illFormedIsCaseless",
                              "a\xFF"
                              "B",
                              "a\xEF\xBF\xBD"
                              "B"},
                    SplitCase{"nulIsKept", std::string("a\0b", 3), std::string("a\0b", 3)}),
    testing_support::CaseName());

} // namespace
} // namespace clarivo
