#pragma once

#include "service/CorrectionBackend.h"

#include <condition_variable>
#include <mutex>

namespace clarivo::testing_support {

// A backend that answers what the test sets, and can hold every call until released, so that
// tests fill the service's in-flight work or pass a deadline without sleeping.
class FakeBackend final : public service::CorrectionBackend {
public:
    service::BackendResult correct(const CorrectRequest& request,
                                   const service::WorkDeadline& deadline) override {
        std::unique_lock lock(mutex_);
        ++calls_;
        ++running_;
        lastRequest_ = request;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
        deadlinePassed_ = deadline.passed();
        --running_;
        changed_.notify_all();
        return result_;
    }

    RemoteConfig config() const override {
        return RemoteConfig{{RemoteConfig::fallback().targetLanguages[0]}, {"en"}};
    }

    void answer(service::BackendResult result) {
        std::lock_guard lock(mutex_);
        result_ = std::move(result);
    }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Blocks until `count` calls are inside the backend at once.
    void waitUntilRunning(int count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return running_ >= count; });
    }
    int calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // Whether the last call, once released, found its deadline passed (it would stop its work).
    bool deadlinePassed() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return running_ == 0; });
        return deadlinePassed_;
    }
    CorrectRequest lastRequest() const {
        std::lock_guard lock(mutex_);
        return lastRequest_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    service::BackendResult result_ = CorrectResponse{ResultStatus::unchanged, "ok", "", "en", "en", {}, {}};
    bool holding_ = false;
    int calls_ = 0;
    int running_ = 0;
    bool deadlinePassed_ = false;
    CorrectRequest lastRequest_;
};

} // namespace clarivo::testing_support
