#include "app/platform/Speaker.h"
#include "support/CaseName.h"
#include "support/FakeSpeech.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace clarivo {
namespace {

using namespace std::chrono_literals;
using testing_support::FakeSpeech;
using testing_support::ManualLoop;

class SpeakerTest : public ::testing::Test {
protected:
    SpeakerTest() {
        speaker->onChange = [this](bool speaking) { changes.push_back(speaking); };
    }
    void deliverReports() {
        speech.deliver();
        loop.runDue();
    }

    ManualLoop loop;
    FakeSpeech speech;
    std::shared_ptr<Speaker> speaker = std::make_shared<Speaker>(speech, loop);
    std::vector<bool> changes;
};

struct VoiceCase {
    std::string name;
    std::string tag;
    std::vector<std::string> available;
    std::vector<std::string> queries;
    std::optional<std::string> chosen;
};

class SpeakerVoiceTest : public SpeakerTest, public ::testing::WithParamInterface<VoiceCase> {};

TEST_P(SpeakerVoiceTest, ChoosesTheFullTagThenTheLanguageThenTheDefault) {
    const VoiceCase& c = GetParam();
    for (const std::string& tag : c.available)
        speech.voices[tag] = SpeechVoice{tag + "-voice"};
    speaker->toggle("Xin chào", c.tag);
    ASSERT_EQ(speech.readings.size(), 1U);
    EXPECT_EQ(speech.voiceQueries, c.queries);
    const std::optional<SpeechVoice> expected =
        c.chosen ? std::optional<SpeechVoice>(SpeechVoice{*c.chosen + "-voice"}) : std::nullopt;
    EXPECT_EQ(speech.readings[0].voice, expected);
    EXPECT_DOUBLE_EQ(speech.readings[0].rate, 0.9);
}

INSTANTIATE_TEST_SUITE_P(Tags, SpeakerVoiceTest,
                         ::testing::Values(VoiceCase{"fullTag", "vi-VN", {"vi-VN", "vi"}, {"vi-VN"}, "vi-VN"},
                                           VoiceCase{"language", "zh-CN", {"zh"}, {"zh-CN", "zh"}, "zh"},
                                           VoiceCase{"none", "fr-CA", {"en"}, {"fr-CA", "fr"}, std::nullopt},
                                           VoiceCase{"bareLanguage", "en", {"en"}, {"en"}, "en"},
                                           VoiceCase{"shortTag", "e", {}, {"e"}, std::nullopt}),
                         testing_support::CaseName());

TEST_F(SpeakerTest, SecondToggleStopsAndTheButtonTurnsBackOnlyWithTheReport) {
    speaker->toggle("Hello.", "en-US");
    EXPECT_EQ(changes, std::vector<bool>{true});
    speaker->toggle("Hello.", "en-US");
    EXPECT_EQ(speech.stops, 1);
    EXPECT_EQ(speech.readings.size(), 1U);
    loop.runDue();
    EXPECT_EQ(changes, std::vector<bool>{true});
    speech.deliver();
    EXPECT_EQ(changes, std::vector<bool>{true}) << "the report is handed to the main loop, not run in place";
    loop.runDue();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SpeakerTest, ReadingToTheEndTurnsTheButtonBack) {
    speaker->toggle("Hello.", "en");
    speech.finish();
    deliverReports();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    speaker->toggle("A new suggestion.", "en");
    EXPECT_EQ(speech.readings.back().text, "A new suggestion.");
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true}));
}

TEST_F(SpeakerTest, AQuickRestartIsNotEndedByTheEarlierCancellation) {
    speaker->toggle("First.", "en");
    speaker->toggle("First.", "en");
    speaker->toggle("Second.", "en");
    deliverReports();
    EXPECT_EQ(changes, (std::vector<bool>{true, true}));
    speech.finish();
    deliverReports();
    EXPECT_EQ(changes, (std::vector<bool>{true, true, false}));
}

TEST_F(SpeakerTest, WithoutAListenerNothingBreaks) {
    speaker->onChange = nullptr;
    speaker->toggle("Hello.", "en");
    speech.finish();
    deliverReports();
    EXPECT_FALSE(speech.isSpeaking());
}

TEST_F(SpeakerTest, AReportAfterTheSpeakerIsGoneIsDropped) {
    speaker->toggle("Hello.", "en");
    speech.finish();
    speech.deliver();
    speaker.reset();
    loop.runDue();
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_FALSE(speech.hasListener());
    EXPECT_EQ(loop.pendingTimers(), 0U);
}

struct WatchdogCase {
    std::string name;
    std::string text;
    MainLoop::Duration delay;
};

class SpeakerWatchdogTest : public SpeakerTest, public ::testing::WithParamInterface<WatchdogCase> {};

TEST_P(SpeakerWatchdogTest, AReadingThatNeverEndsIsCancelledAfterItsTime) {
    const WatchdogCase& c = GetParam();
    EXPECT_EQ(Speaker::watchdogDelay(c.text), c.delay);
    speech.stuck = true;
    speaker->toggle(c.text, "en");
    loop.advance(c.delay - 1ms);
    EXPECT_EQ(changes, std::vector<bool>{true});
    loop.advance(1ms);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(speech.stops, 1);
    // The engine may be stuck, but the next click reads again.
    speaker->toggle(c.text, "en");
    EXPECT_EQ(speech.readings.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpeakerWatchdogTest,
                         ::testing::Values(WatchdogCase{"empty", "", 5s},
                                           WatchdogCase{"graphemesNotBytes", "Vi\u1EC7t", 5600ms},
                                           WatchdogCase{"sentence", std::string(100, 'a'), 20s},
                                           WatchdogCase{"longest", std::string(1000, 'a'), 155s}),
                         testing_support::CaseName());

TEST_F(SpeakerTest, AReadingThatEndsInTimeLeavesNoWatchdog) {
    speaker->toggle("Hello.", "en");
    speech.finish();
    deliverReports();
    EXPECT_EQ(loop.pendingTimers(), 0U);
    loop.advance(10min);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_EQ(speech.stops, 0);
}

TEST_F(SpeakerTest, AStopTheEngineNeverConfirmsCountsAfterASecond) {
    speech.stuck = true;
    speaker->toggle(std::string(500, 'a'), "en");
    speaker->toggle(std::string(500, 'a'), "en");
    loop.advance(Speaker::stopGrace - 1ms);
    EXPECT_EQ(changes, std::vector<bool>{true});
    loop.advance(1ms);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SpeakerTest, ALateReportAfterTheWatchdogIsIgnored) {
    speaker->toggle("Hello.", "en");
    loop.advance(Speaker::watchdogDelay("Hello."));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    deliverReports();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

// Creating the engine takes seconds, on its own thread.
class SpeakerWithEngineComingTest : public SpeakerTest {
protected:
    SpeakerWithEngineComingTest() {
        speech.startUnready();
        speech.voices["vi-VN"] = SpeechVoice{"vi_VN"};
    }
    void engineReady() {
        speech.becomeReady();
        loop.runDue();
    }
};

TEST_F(SpeakerWithEngineComingTest, TheClickAnswersAtOnceAndTheReadingBeginsWhenTheEngineIsReady) {
    speaker->toggle("Xin chào", "vi-VN");
    EXPECT_EQ(changes, std::vector<bool>{true}) << "the button says Stop at once";
    EXPECT_TRUE(speech.readings.empty());
    EXPECT_TRUE(speech.voiceQueries.empty()) << "voices are asked for only from a ready engine";
    EXPECT_EQ(speech.prepares, 1);
    speech.becomeReady();
    EXPECT_TRUE(speech.readings.empty()) << "the engine's report is handed to the main loop";
    loop.runDue();
    ASSERT_EQ(speech.readings.size(), 1U);
    EXPECT_EQ(speech.readings[0].voice, SpeechVoice{"vi_VN"});
    speech.finish();
    deliverReports();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SpeakerWithEngineComingTest, AStopBeforeTheEngineIsReadyCancelsTheReading) {
    speaker->toggle("Xin chào", "vi-VN");
    speaker->toggle("Xin chào", "vi-VN");
    EXPECT_EQ(changes, std::vector<bool>{true}) << "the end comes on a later turn";
    loop.runDue();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    engineReady();
    EXPECT_TRUE(speech.readings.empty());
    EXPECT_EQ(loop.pendingTimers(), 0U);

    speaker->toggle("Again.", "vi-VN");
    EXPECT_EQ(speech.readings.size(), 1U) << "a ready engine reads at once";
}

TEST_F(SpeakerWithEngineComingTest, AnEngineThatNeverBecomesReadyEndsTheReadingAfterItsTime) {
    speaker->toggle("Hello.", "en");
    loop.advance(Speaker::watchdogDelay("Hello."));
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FALSE(speech.hasReadyCallback());
    engineReady();
    EXPECT_TRUE(speech.readings.empty());
}

TEST_F(SpeakerWithEngineComingTest, TheWatchdogStartsAfreshWhenTheReadingBegins) {
    const std::string text(100, 'a');
    speaker->toggle(text, "en");
    loop.advance(Speaker::watchdogDelay(text) - 1s);
    engineReady();
    loop.advance(Speaker::watchdogDelay(text) - 1ms);
    EXPECT_EQ(changes, std::vector<bool>{true});
    loop.advance(1ms);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(SpeakerWithEngineComingTest, ASpeakerGoneWhileWaitingLeavesNoCallbackBehind) {
    speaker->toggle("Hello.", "en");
    speaker.reset();
    EXPECT_FALSE(speech.hasReadyCallback());
    speech.becomeReady();
    loop.runDue();
    EXPECT_TRUE(speech.readings.empty());
}

} // namespace
} // namespace clarivo
