#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace clarivo {

// Ends one subscription when destroyed. Outliving the observed value is harmless.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end_(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end_(std::exchange(other.end_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            end_ = std::exchange(other.end_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { reset(); }

    void reset() {
        if (auto end = std::exchange(end_, nullptr))
            end();
    }

private:
    std::function<void()> end_;
};

using Subscriptions = std::vector<Subscription>;

// A value that tells its subscribers about every assignment, an equal value included,
// synchronously and in the order they subscribed.
template <class T> class Observable {
public:
    using Callback = std::function<void(const T&)>;

    explicit Observable(T initial = T{}) : value_(std::move(initial)) {}
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& get() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        // A copy, so that subscribers may subscribe or unsubscribe while being told.
        auto entries = registry_->entries;
        const T current = value_;
        for (const auto& entry : entries)
            if (entry->active)
                entry->callback(current);
    }

    // The callback receives the current value at once, then every assignment.
    [[nodiscard]] Subscription subscribe(Callback callback) {
        callback(value_);
        return subscribeToChanges(std::move(callback));
    }

    // The callback receives every later assignment only.
    [[nodiscard]] Subscription subscribeToChanges(Callback callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        registry_->entries.push_back(entry);
        return Subscription([weakRegistry = std::weak_ptr<Registry>(registry_), entry] {
            entry->active = false;
            if (auto registry = weakRegistry.lock())
                std::erase(registry->entries, entry);
        });
    }

private:
    struct Entry {
        Callback callback;
        bool active;
    };
    struct Registry {
        std::vector<std::shared_ptr<Entry>> entries;
    };

    T value_;
    std::shared_ptr<Registry> registry_ = std::make_shared<Registry>();
};

} // namespace clarivo
