#include "core/WebAddress.h"

#include <gtest/gtest.h>

namespace clarivo {
namespace {

TEST(WebAddressTest, RedactionHidesUserNameAndPasswordOnly) {
    struct Case {
        const char* url;
        const char* shown;
    };
    for (Case test : {
             Case{"https://user:hunter2@models.example/v1", "https://***@models.example/v1"},
             Case{"http://a:b@c@127.0.0.1:8427/v1/", "http://***@127.0.0.1:8427/v1/"},
             Case{"http://u:pa/ss@host/v1", "http://***@host/v1"},
             Case{"https://example.com/v1/?q=a@b", "https://example.com/v1/?q=a@b"},
             Case{"http://10.0.0.2/v1/?\x1b[2J", "http://10.0.0.2/v1/??[2J"},
             Case{"not a url", "not a url"},
         }) {
        EXPECT_EQ(WebAddress::redacted(test.url), test.shown) << test.url;
        EXPECT_EQ(WebAddress::hasUserInfo(test.url), std::string(test.shown).find("***") != std::string::npos)
            << test.url;
    }
}

TEST(WebAddressTest, LoopbackIsOnlyTheCanonicalForms) {
    for (const char* url :
         {"http://127.0.0.1:8427/v1/", "https://localhost/", "http://[::1]:80/", "http://127.1.2.3"})
        EXPECT_TRUE(WebAddress::isLoopback(url)) << url;
    for (const char* url : {"http://127.0.0.01/", "http://0x7f.0.0.1/", "http://127.0.0.1.example.com/",
                            "http://user@127.0.0.1/", "ftp://127.0.0.1/", "http://[::2]/"})
        EXPECT_FALSE(WebAddress::isLoopback(url)) << url;
    EXPECT_TRUE(WebAddress::isHttps("HTTPS://example.com/"));
    EXPECT_FALSE(WebAddress::isHttps("http://example.com/"));
}

} // namespace
} // namespace clarivo
