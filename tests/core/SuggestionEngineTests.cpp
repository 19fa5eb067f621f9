#include "core/SuggestionEngine.h"

#include "support/CaseName.h"
#include "support/ManualLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clarivo {

void PrintTo(const EngineState& state, std::ostream* out);
void PrintTo(const EngineState& state, std::ostream* out) {
    constexpr const char* names[] = {"idle", "typing", "loading", "result", "failed", "tooLong"};
    *out << names[static_cast<int>(state.kind())];
    if (state.response())
        *out << "(" << state.text() << ")";
    if (state.error())
        *out << "(" << state.error()->messageKey() << " status " << state.error()->status() << " retry "
             << state.error()->retryAfter().value_or(-1) << ")";
}

namespace {

using namespace std::chrono_literals;
using testing_support::ManualLoop;

CorrectRequest request(std::string text, Tone tone = Tone::natural, std::string target = "en",
                       std::string explain = "en") {
    return CorrectRequest{std::move(text), std::move(target), std::move(explain), tone};
}

CorrectResponse responseFor(const std::string& text) {
    CorrectResponse response;
    response.status = ResultStatus::corrected;
    response.suggestion = text + ", corrected";
    return response;
}

EngineState resultFor(const std::string& text) {
    return EngineState::result(text, responseFor(text));
}

// An engine with a 0.7 s debounce on a virtual-time loop, whose fetch waits for the test to answer.
class SuggestionEngineTest : public testing::Test {
protected:
    struct Call {
        CorrectRequest request;
        CancellationToken token;
        Completion<CorrectResponse> done;
    };

    SuggestionEngineTest() {
        engine->onChange = [this](const EngineState& state) { notified.push_back(state); };
    }

    SuggestionEngine::Fetch recordingFetch() {
        return [this](const CorrectRequest& sent, CancellationToken token, Completion<CorrectResponse> done) {
            calls.push_back(Call{sent, std::move(token), std::move(done)});
        };
    }

    // Submits, waits out the debounce and answers the request that left.
    void answered(const std::string& text) {
        engine->submit(request(text));
        loop.advance(700ms);
        ASSERT_FALSE(calls.empty());
        calls.back().done(responseFor(text));
    }

    ManualLoop loop;
    std::vector<Call> calls;
    std::vector<EngineState> notified;
    std::unique_ptr<SuggestionEngine> engine =
        std::make_unique<SuggestionEngine>(loop, 0.7, recordingFetch(), [this] { return loop.now(); });
};

TEST_F(SuggestionEngineTest, SendsOnlyTheLastOfTextsTypedWithinTheDebounce) {
    engine->submit(request("I has"));
    loop.advance(300ms);
    engine->submit(request("I has a"));
    loop.advance(300ms);
    engine->submit(request("I has a cat"));
    loop.advance(699ms);
    EXPECT_TRUE(calls.empty());
    loop.advance(1ms);

    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].request.text, "I has a cat");
    EXPECT_EQ(engine->requestCount(), 1);
    calls[0].done(responseFor("I has a cat"));
    EXPECT_EQ(notified,
              (std::vector{EngineState::typing(), EngineState::loading(), resultFor("I has a cat")}));
}

TEST_F(SuggestionEngineTest, DuplicateWhileWaitingOrLoadingChangesNothing) {
    engine->submit(request("hello"));
    loop.advance(500ms);
    engine->submit(request("hello"));
    loop.advance(200ms);
    ASSERT_EQ(calls.size(), 1u) << "the wait was restarted";

    engine->submit(request("hello"));
    loop.advance(1s);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(calls[0].token.isCancelled());
    EXPECT_EQ(notified, (std::vector{EngineState::typing(), EngineState::loading()}));
}

TEST_F(SuggestionEngineTest, SameTextAfterAResultIsDropped) {
    answered("hello");
    engine->submit(request("hello"));
    loop.advance(1s);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(engine->state(), resultFor("hello"));
}

TEST_F(SuggestionEngineTest, CheckNowAnswersFromTheCacheOrSendsAtOnce) {
    answered("hello");
    engine->submit(request("world"));
    notified.clear();

    engine->checkNow(request("hello"));
    engine->checkNow(request("hello"));
    EXPECT_EQ(notified, std::vector{resultFor("hello")}) << "an equal state notified twice";
    loop.advance(1s);
    EXPECT_EQ(calls.size(), 1u);

    // Not cached, and equal to the last accepted request: still sent, on the next turn.
    engine->submit(request("again"));
    engine->checkNow(request("again"));
    EXPECT_EQ(engine->state(), EngineState::loading());
    loop.runDue();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].request.text, "again");
    loop.advance(1s);
    EXPECT_EQ(calls.size(), 2u) << "the debounced job survived checkNow";
}

TEST_F(SuggestionEngineTest, ToneAndLanguagesArePartOfTheKey) {
    answered("hello");
    const CorrectRequest variants[] = {request("hello", Tone::professional),
                                       request("hello", Tone::natural, "vi"),
                                       request("hello", Tone::natural, "en", "vi")};
    for (const CorrectRequest& variant : variants) {
        engine->submit(variant);
        EXPECT_EQ(engine->state(), EngineState::typing()) << variant.cacheKey();
        loop.advance(700ms);
        ASSERT_EQ(calls.back().request, variant);
        calls.back().done(responseFor(variant.cacheKey()));
        EXPECT_EQ(engine->state(), EngineState::result("hello", responseFor(variant.cacheKey())));
    }
    engine->submit(request("hello"));
    EXPECT_EQ(engine->state(), resultFor("hello"));
    EXPECT_EQ(engine->requestCount(), 4);
}

struct LengthCase {
    const char* name;
    std::string text;
    EngineState expected;
};

class SuggestionEngineLengthTest : public SuggestionEngineTest,
                                   public testing::WithParamInterface<LengthCase> {};

TEST_P(SuggestionEngineLengthTest, CountsUserPerceivedCharacters) {
    engine->submit(request(GetParam().text));
    EXPECT_EQ(engine->state(), GetParam().expected);
    loop.advance(700ms);
    EXPECT_EQ(calls.size(), GetParam().expected == EngineState::typing() ? 1u : 0u);
}

std::string repeated(std::string_view unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += unit;
    return text;
}

INSTANTIATE_TEST_SUITE_P(
    Limit, SuggestionEngineLengthTest,
    testing::Values(LengthCase{"Exactly1000", repeated("a", 1000), EngineState::typing()},
                    LengthCase{"Over1000", repeated("a", 1001), EngineState::tooLong()},
                    LengthCase{"CombiningAccents1000", repeated("e\xCC\x81", 1000), EngineState::typing()},
                    LengthCase{"CombiningAccents1001", repeated("e\xCC\x81", 1001), EngineState::tooLong()}),
    testing_support::CaseName());

TEST_F(SuggestionEngineTest, OverLongTextSubmittedAgainIsDropped) {
    engine->submit(request(repeated("a", 1001)));
    engine->reset();
    engine->submit(request(repeated("a", 1001)));
    notified.clear();
    engine->submit(request(repeated("a", 1001)));
    EXPECT_TRUE(notified.empty());
    EXPECT_EQ(engine->state(), EngineState::tooLong());
}

TEST_F(SuggestionEngineTest, LateAnswerIsNeitherShownNorCached) {
    engine->submit(request("first"));
    loop.advance(700ms);
    engine->submit(request("second"));
    EXPECT_TRUE(calls[0].token.isCancelled());
    calls[0].done(responseFor("first"));
    EXPECT_EQ(engine->state(), EngineState::typing());

    loop.advance(700ms);
    calls[1].done(responseFor("second"));
    engine->submit(request("first"));
    EXPECT_EQ(engine->state(), EngineState::typing()) << "the late answer was cached";
}

TEST_F(SuggestionEngineTest, ResetWhileInFlightShowsIdleAndDropsTheAnswer) {
    engine->submit(request("hello"));
    loop.advance(700ms);
    engine->reset();
    EXPECT_EQ(engine->state(), EngineState::idle());
    EXPECT_TRUE(calls[0].token.isCancelled());
    calls[0].done(responseFor("hello"));
    EXPECT_EQ(engine->state(), EngineState::idle());

    engine->submit(request("hello"));
    EXPECT_EQ(engine->state(), EngineState::typing()) << "reset kept the last key";
}

TEST_F(SuggestionEngineTest, TooLongAbandonsTheWaitingRequest) {
    engine->submit(request("hello"));
    engine->tooLong();
    loop.advance(1s);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(engine->state(), EngineState::tooLong());
    engine->submit(request("hello"));
    EXPECT_EQ(engine->state(), EngineState::typing());
}

TEST_F(SuggestionEngineTest, CancelledFetchIsSilent) {
    engine->submit(request("hello"));
    loop.advance(700ms);
    calls[0].done(Cancelled{});
    EXPECT_EQ(engine->state(), EngineState::loading());
    EXPECT_EQ(notified.size(), 2u);
    engine->submit(request("hello"));
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(notified.size(), 2u);
}

struct FailureCase {
    const char* name;
    CallResult<CorrectResponse> outcome;
    APIError shown;
};

class SuggestionEngineFailureTest : public SuggestionEngineTest,
                                    public testing::WithParamInterface<FailureCase> {};

TEST_P(SuggestionEngineFailureTest, IsReportedAndTheSameTextIsSentAgain) {
    engine->submit(request("hello"));
    loop.advance(700ms);
    calls[0].done(GetParam().outcome);
    EXPECT_EQ(engine->state(), EngineState::failed(GetParam().shown));

    engine->submit(request("hello"));
    EXPECT_EQ(engine->state(), EngineState::typing());
    loop.advance(700ms);
    EXPECT_EQ(calls.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SuggestionEngineFailureTest,
    testing::Values(FailureCase{"ServiceError", APIError::server(500), APIError::server(500)},
                    FailureCase{"BusyStartsNoPause", APIError::busy(20), APIError::busy(20)},
                    FailureCase{"Offline", APIError::offline(), APIError::offline()},
                    FailureCase{"OtherFailure", Failure{"boom"}, APIError::server(0)}),
    testing_support::CaseName());

struct PauseCase {
    const char* name;
    std::optional<int> retryAfter;
    MainLoop::Duration probeAfter;
    int remainingAtProbe;
    MainLoop::Duration end;
};

class SuggestionEnginePauseTest : public SuggestionEngineTest,
                                  public testing::WithParamInterface<PauseCase> {};

TEST_P(SuggestionEnginePauseTest, FailsAtOnceWithTheRemainingSecondsUntilThePauseEnds) {
    answered("cached");
    engine->submit(request("hello"));
    loop.advance(700ms);
    calls.back().done(APIError::rateLimited(GetParam().retryAfter));
    EXPECT_EQ(engine->state(), EngineState::failed(APIError::rateLimited(GetParam().retryAfter)));
    auto answeredAt = loop.now();

    loop.advance(GetParam().probeAfter);
    engine->submit(request("other"));
    EXPECT_EQ(engine->state(), EngineState::failed(APIError::rateLimited(GetParam().remainingAtProbe)));
    engine->checkNow(request("forced"));
    EXPECT_EQ(engine->state().kind(), EngineState::Kind::failed) << "checkNow bypassed the pause";
    engine->submit(request("cached"));
    EXPECT_EQ(engine->state(), resultFor("cached")) << "the cache answers during a pause";
    loop.advance(1s);
    EXPECT_EQ(calls.size(), 2u);

    loop.advance(answeredAt + GetParam().end - loop.now());
    engine->submit(request("other"));
    EXPECT_EQ(engine->state(), EngineState::typing());
    loop.advance(700ms);
    EXPECT_EQ(calls.size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Pauses, SuggestionEnginePauseTest,
                         testing::Values(PauseCase{"Announced", 12, 4500ms, 8, 12s},
                                         PauseCase{"Default", std::nullopt, 29500ms, 1, 30s},
                                         PauseCase{"LastFraction", 2, 1999ms, 1, 2s}),
                         testing_support::CaseName());

TEST_F(SuggestionEngineTest, DestroyedEngineEndsItsJobWithoutEffect) {
    engine->submit(request("waiting"));
    engine.reset();
    loop.advance(1s);
    EXPECT_TRUE(calls.empty());

    engine = std::make_unique<SuggestionEngine>(loop, 0.7, recordingFetch(), [this] { return loop.now(); });
    engine->submit(request("in flight"));
    loop.advance(700ms);
    ASSERT_EQ(calls.size(), 1u);
    engine.reset();
    EXPECT_TRUE(calls[0].token.isCancelled());
    calls[0].done(responseFor("in flight"));
}

TEST_F(SuggestionEngineTest, FetchThatCompletesInsideTheCallIsHandled) {
    engine = std::make_unique<SuggestionEngine>(
        loop, 0, [](const CorrectRequest& sent, CancellationToken, Completion<CorrectResponse> done) {
            done(responseFor(sent.text));
        });
    engine->submit(request("hello"));
    loop.runDue();
    EXPECT_EQ(engine->state(), resultFor("hello"));
}

// The callback is handed a state of its own: resetting the engine from inside it, or replacing
// the callback itself, changes nothing the running callback still reads.
TEST_F(SuggestionEngineTest, AChangeCallbackThatChangesTheEngineKeepsTheStateItWasGiven) {
    const std::string text = "re-entered";
    std::vector<EngineState> readAfterReset;
    engine->onChange = [this, &readAfterReset](const EngineState& state) {
        if (state.kind() != EngineState::Kind::result)
            return;
        engine->reset();
        engine->onChange = nullptr;
        readAfterReset.push_back(state);
    };
    answered(text);
    ASSERT_EQ(readAfterReset.size(), 1u);
    EXPECT_EQ(readAfterReset[0], resultFor(text));
    EXPECT_EQ(engine->state(), EngineState::idle());
}

} // namespace
} // namespace clarivo
