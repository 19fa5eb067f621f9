#include "app/shell/Observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace clarivo {
namespace {

TEST(ObservableTest, SubscribeReceivesTheCurrentValueThenEveryAssignment) {
    Observable<std::string> value{"a"};
    std::vector<std::string> all;
    std::vector<std::string> changes;
    const Subscription first = value.subscribe([&](const std::string& text) { all.push_back(text); });
    const Subscription second =
        value.subscribeToChanges([&](const std::string& text) { changes.push_back(text); });
    value.set("b");
    value.set("b");
    EXPECT_EQ(all, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(changes, (std::vector<std::string>{"b", "b"}));
}

TEST(ObservableTest, AnEndedSubscriptionHearsNothingEvenWhenEndedDuringANotification) {
    Observable<int> value;
    int laterCalls = 0;
    Subscription later;
    const Subscription earlier = value.subscribeToChanges([&](int) { later.reset(); });
    later = value.subscribeToChanges([&](int) { ++laterCalls; });
    value.set(1);
    value.set(2);
    EXPECT_EQ(laterCalls, 0);
}

TEST(ObservableTest, ASubscriptionMayOutliveTheValue) {
    Subscription subscription;
    {
        Observable<int> value;
        subscription = value.subscribeToChanges([](int) {});
    }
    subscription.reset();
    SUCCEED();
}

TEST(ObservableTest, SubscribersAreToldInTheOrderTheySubscribed) {
    Observable<int> value;
    std::vector<int> order;
    Subscriptions subscriptions;
    for (int index = 0; index < 3; ++index)
        subscriptions.push_back(value.subscribeToChanges([&order, index](int) { order.push_back(index); }));
    value.set(7);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

} // namespace
} // namespace clarivo
