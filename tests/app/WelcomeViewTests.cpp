#include "app/windows/WelcomeView.h"

#include "app/panel/PanelStyle.h"
#include "core/L10n.h"
#include "support/InMemoryStore.h"
#include "support/ManualLoop.h"
#include "support/SimulatedAccessibility.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace clarivo {
namespace {

using namespace std::chrono_literals;

QString english(const char* key) {
    return QString::fromStdString(*L10n::en().find(key));
}
QString vietnamese(const char* key) {
    return QString::fromStdString(*L10n::vi().find(key));
}

class WelcomeViewTest : public testing::Test {
protected:
    void TearDown() override {
        view.reset();
        L10n::setLanguage("en");
    }

    WelcomeView& open(bool trusted) {
        accessibility.setTrusted(trusted);
        view = std::make_unique<WelcomeView>(
            settings, loop, accessibility, [this] { ++settingsOpened; }, [this] { ++agreed; },
            [this] { ++postponed; });
        return *view;
    }

    template <class Widget = QWidget> Widget* part(const char* name) const {
        auto* found = view->findChild<Widget*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* name) const { return part<QLabel>(name)->text(); }
    QString status() const { return text("accessStatus"); }
    QColor statusColour() const { return part<TintedLabel>("accessStatus")->textColour(); }
    PanelStyle::Colours colours() const { return PanelStyle::colours(view->palette()); }

    static void press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    }

    testing_support::InMemoryStore store;
    AppSettings settings{store, {"en-US"}};
    testing_support::ManualLoop loop;
    testing_support::SimulatedAccessibility accessibility;
    int settingsOpened = 0;
    int agreed = 0;
    int postponed = 0;
    std::unique_ptr<WelcomeView> view;
};

TEST_F(WelcomeViewTest, ShowsTheTextsInOrderAtTheContentWidth) {
    open(false);
    EXPECT_EQ(view->width(), 520);
    EXPECT_EQ(part("icon")->size(), QSize(48, 48));
    EXPECT_EQ(text("title"), "Welcome to Clarivo");
    EXPECT_TRUE(part<QLabel>("title")->font().bold());
    EXPECT_EQ(text("tagline"), "Express better. Effortlessly.");
    EXPECT_EQ(text("body"), english("welcome.body"));
    EXPECT_EQ(part<QGroupBox>("whyBox")->title(), "Why Accessibility access?");
    EXPECT_EQ(part<QGroupBox>("privacyBox")->title(), "Privacy");
    EXPECT_EQ(part<QPushButton>("openSettingsButton")->text(), "Open Accessibility settings");
    EXPECT_EQ(part<QPushButton>("laterButton")->text(), "Not now");
    EXPECT_EQ(part<QPushButton>("agreeButton")->text(), "I understand. Start Clarivo");
    EXPECT_TRUE(part<QPushButton>("agreeButton")->isDefault());
    EXPECT_FALSE(part<QPushButton>("laterButton")->isDefault());

    view->show();
    const char* const order[] = {"title", "body", "whyBox", "privacyBox", "languagePicker", "agreeButton"};
    int previousTop = -1;
    for (const char* name : order) {
        const int top = part(name)->mapTo(view.get(), QPoint(0, 0)).y();
        EXPECT_GT(top, previousTop) << name;
        previousTop = top;
    }
    EXPECT_LT(part("laterButton")->mapTo(view.get(), QPoint(0, 0)).x(),
              part("agreeButton")->mapTo(view.get(), QPoint(0, 0)).x());
}

TEST_F(WelcomeViewTest, TheStatusStartsFromTheAccessAtCreation) {
    open(true);
    EXPECT_TRUE(view->trusted());
    EXPECT_EQ(status(), "Accessibility access: granted ✓");
    EXPECT_EQ(statusColour(), colours().green);

    open(false);
    EXPECT_FALSE(view->trusted());
    EXPECT_EQ(status(), english("welcome.axMissing"));
    EXPECT_EQ(statusColour(), colours().secondary);
}

TEST_F(WelcomeViewTest, TheStatusFollowsAccessWithinOnePollWhileShown) {
    open(false).show();
    accessibility.setTrusted(true);
    loop.advance(999ms);
    EXPECT_EQ(status(), english("welcome.axMissing"));
    loop.advance(1ms);
    EXPECT_EQ(status(), "Accessibility access: granted ✓");
    EXPECT_EQ(statusColour(), colours().green);

    accessibility.setTrusted(false);
    loop.advance(1s);
    EXPECT_EQ(status(), english("welcome.axMissing"));
    EXPECT_EQ(statusColour(), colours().secondary);
}

TEST_F(WelcomeViewTest, PollsOnlyWhileShownAndStopsWhenDestroyed) {
    open(false);
    EXPECT_EQ(loop.pendingTimers(), 0u);
    view->show();
    view->show();
    EXPECT_EQ(loop.pendingTimers(), 1u);
    view->hide();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    accessibility.setTrusted(true);
    loop.advance(3s);
    EXPECT_FALSE(view->trusted());

    view->show();
    loop.advance(1s);
    EXPECT_TRUE(view->trusted());
    view.reset();
    EXPECT_EQ(loop.pendingTimers(), 0u);
    loop.advance(2s);
}

TEST_F(WelcomeViewTest, OpeningTheSettingsAsksForAccessEachTimeAndWaitsForThePoll) {
    open(false).show();
    auto* button = part<QPushButton>("openSettingsButton");
    button->click();
    button->click();
    EXPECT_EQ(accessibility.trustRequests(), 2);
    EXPECT_EQ(settingsOpened, 2);
    accessibility.setTrusted(true);
    EXPECT_EQ(status(), english("welcome.axMissing"));
    loop.advance(1s);
    EXPECT_EQ(status(), "Accessibility access: granted ✓");
    EXPECT_EQ(agreed + postponed, 0);
}

TEST_F(WelcomeViewTest, TheButtonsCallTheirActionsAndWriteNothing) {
    open(false);
    const std::size_t writes = store.writes();
    part<QPushButton>("laterButton")->click();
    EXPECT_EQ(postponed, 1);
    EXPECT_EQ(agreed, 0);
    part<QPushButton>("agreeButton")->click();
    EXPECT_EQ(agreed, 1);
    EXPECT_EQ(store.writes(), writes);
    EXPECT_FALSE(settings.consented.get());
}

TEST_F(WelcomeViewTest, ReturnPressesAgreeWhereverTheFocusIs) {
    open(false);
    press(view.get(), Qt::Key_Return);
    EXPECT_EQ(agreed, 1);
    press(part("laterButton"), Qt::Key_Return);
    press(part("openSettingsButton"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(agreed, 3);
    EXPECT_EQ(postponed, 0);
    EXPECT_EQ(settingsOpened, 0);
    press(view.get(), Qt::Key_Return, Qt::ShiftModifier);
    press(view.get(), Qt::Key_Escape);
    EXPECT_EQ(agreed, 3);
}

TEST_F(WelcomeViewTest, ChoosingVietnameseRebuildsEveryTextAtOnce) {
    open(true).show();
    auto* picker = part<QComboBox>("languagePicker");
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(picker->itemText(0), "System");

    picker->setCurrentIndex(2);
    EXPECT_EQ(settings.uiLanguage.get(), "vi");
    EXPECT_EQ(store.stringValue("uiLanguage"), "vi");
    EXPECT_EQ(text("title"), "Chào mừng đến với Clarivo");
    EXPECT_EQ(text("body"), vietnamese("welcome.body"));
    EXPECT_EQ(text("why"), vietnamese("welcome.why"));
    EXPECT_EQ(part<QGroupBox>("whyBox")->title(), "Vì sao cần quyền Trợ năng?");
    EXPECT_EQ(status(), "Quyền Trợ năng: đã cấp ✓");
    EXPECT_EQ(part<QPushButton>("agreeButton")->text(), "Tôi hiểu. Bắt đầu dùng Clarivo");
    EXPECT_TRUE(part<QPushButton>("agreeButton")->isDefault());
    EXPECT_EQ(part<QPushButton>("laterButton")->text(), "Để sau");

    // Only the rebuilt content is left, with the choice shown and the names kept as written.
    EXPECT_EQ(view->findChildren<QComboBox*>().size(), 1);
    picker = part<QComboBox>("languagePicker");
    EXPECT_EQ(picker->currentIndex(), 2);
    EXPECT_EQ(picker->itemText(0), "Theo hệ thống");
    EXPECT_EQ(picker->itemText(1), "English");
    EXPECT_EQ(picker->itemText(2), "Tiếng Việt");

    // The rebuilt view still polls and still answers Return.
    accessibility.setTrusted(false);
    loop.advance(1s);
    EXPECT_EQ(status(), vietnamese("welcome.axMissing"));
    press(view.get(), Qt::Key_Return);
    EXPECT_EQ(agreed, 1);

    picker->setCurrentIndex(1);
    EXPECT_EQ(text("title"), "Welcome to Clarivo");
}

TEST_F(WelcomeViewTest, ALanguageChangedElsewhereRebuildsTheViewToo) {
    open(false);
    settings.uiLanguage.set("vi");
    EXPECT_EQ(part<QPushButton>("laterButton")->text(), "Để sau");
    EXPECT_EQ(part<QComboBox>("languagePicker")->currentIndex(), 2);
}

} // namespace
} // namespace clarivo
