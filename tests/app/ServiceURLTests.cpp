#include "app/shell/ServiceURL.h"
#include "support/InMemoryStore.h"

#include <gtest/gtest.h>

#include <sstream>

namespace clarivo {
namespace {

using testing_support::InMemoryStore;

TEST(ServiceURLTest, AcceptsHttpsAnywhereAndPlainHttpOnlyToLoopbackWithAFinalSlash) {
    struct Case {
        std::string url;
        // Empty when refused.
        std::string baseURL;
    } cases[] = {
        {"https://example.com/v1/", "https://example.com/v1/"},
        {"https://example.com/v1", "https://example.com/v1/"},
        {"https://example.com", "https://example.com/"},
        {"HTTPS://Example.com:8443/v1/", "HTTPS://Example.com:8443/v1/"},
        {"http://127.0.0.1:8427/v1/", "http://127.0.0.1:8427/v1/"},
        {"http://localhost:9000/v1", "http://localhost:9000/v1/"},
        {"http://[::1]:8427/v1/", "http://[::1]:8427/v1/"},
        {"http://example.com/v1/", ""},
        {"http://127.0.0.1.example.com/", ""},
        {"http://192.168.1.10:8427/v1/", ""},
        {"http://127.0.0.1@example.com/", ""},
        {"https://user:secret@example.com/v1/", ""},
        {"ftp://example.com/", ""},
        {"example.com/v1/", ""},
        {"https:///v1/", ""},
        {"https://:443/v1/", ""},
        {"https://example.com:99999/", ""},
        {"https://example.com:/", ""},
        {"https://[]/", ""},
        {"https://example.com/v1/?key=1", ""},
        {"https://example.com/v1/#top", ""},
        {"https://exa mple.com/", ""},
        {"https://example.com/v1/\n", ""},
        {"", ""},
    };
    for (const Case& test : cases) {
        const ServiceURL::Checked checked = ServiceURL::check(test.url);
        EXPECT_EQ(checked.baseURL, test.baseURL) << test.url;
        EXPECT_EQ(checked.accepted(), checked.refusal.empty()) << test.url;
        EXPECT_EQ(checked.slashAdded, checked.accepted() && !test.url.ends_with('/')) << test.url;
    }
}

TEST(ServiceURLTest, SettingStoresTheCheckedURLRemovesAnEmptyOneAndKeepsTheOldOneOnRefusal) {
    InMemoryStore store;
    std::ostringstream out, err;
    EXPECT_EQ(ServiceURL::set(store, "https://example.com/v1", out, err), 0);
    EXPECT_EQ(store.stringValue(ServiceURL::key), "https://example.com/v1/");
    EXPECT_NE(out.str().find("https://example.com/v1/ (a \"/\" was added"), std::string::npos) << out.str();

    out.str("");
    EXPECT_EQ(ServiceURL::set(store, "http://example.com/v1/", out, err), 1);
    EXPECT_EQ(store.stringValue(ServiceURL::key), "https://example.com/v1/") << "a refusal stores nothing";
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("refusing the service URL \"http://example.com/v1/\": plain http"),
              std::string::npos)
        << err.str();

    err.str("");
    EXPECT_EQ(ServiceURL::set(store, "", out, err), 0);
    EXPECT_EQ(store.stringValue(ServiceURL::key), std::nullopt);
    EXPECT_NE(out.str().find("bundled local service"), std::string::npos) << out.str();
    EXPECT_EQ(err.str(), "");
}

TEST(ServiceURLTest, AStoredURLIsUsedOnlyWhenItPassesTheCheck) {
    InMemoryStore store;
    std::ostringstream err;
    EXPECT_EQ(ServiceURL::stored(store, err), std::nullopt);
    store.setString(ServiceURL::key, "http://localhost:9000/v1");
    EXPECT_EQ(ServiceURL::stored(store, err), "http://localhost:9000/v1/");
    EXPECT_EQ(err.str(), "");

    store.setString(ServiceURL::key, "http://10.0.0.2/v1/\x1b[2J");
    EXPECT_EQ(ServiceURL::stored(store, err), std::nullopt);
    EXPECT_NE(err.str().find("ignoring the stored service URL \"http://10.0.0.2/v1/?[2J\""),
              std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("using the bundled local service"), std::string::npos);
}

} // namespace
} // namespace clarivo
