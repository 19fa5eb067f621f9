#include "core/InstallID.h"

#include "support/InMemoryStore.h"

#include <gtest/gtest.h>

#include <regex>

namespace clarivo {
namespace {

using testing_support::InMemoryStore;

bool isNewLowerCaseUUID(const std::string& id) {
    static const std::regex version4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    return std::regex_match(id, version4);
}

TEST(InstallIDTest, CreatesStoresAndKeepsANewLowerCaseUUID) {
    InMemoryStore store;
    std::string first = InstallID::get(store);
    EXPECT_TRUE(isNewLowerCaseUUID(first)) << first;
    EXPECT_EQ(store.stringValue("installID"), first);
    EXPECT_EQ(InstallID::get(store), first);
    EXPECT_EQ(store.writes(), 1u);

    InMemoryStore other;
    EXPECT_NE(InstallID::get(other), first);
}

TEST(InstallIDTest, ReturnsAStoredUUIDInEitherCaseAsStored) {
    for (const char* stored : {"0F8FAD5B-D9CB-469F-A165-70867728950E", "7c9e6679-7425-40de-944b-e07fc1f90ae7",
                               "7C9e6679-7425-40DE-944b-e07fc1f90ae7"}) {
        InMemoryStore store;
        store.setString("installID", stored);
        EXPECT_EQ(InstallID::get(store), stored);
        EXPECT_EQ(store.writes(), 1u);
    }
}

TEST(InstallIDTest, ReplacesAStoredValueThatIsNoUUID) {
    for (const char* stored :
         {"", "not a uuid", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb469fa16570867728950e",
          "0f8fad5b-d9cb-469f-a165-70867728950g", "0f8fad5b-d9cb-469f-a16570-867728950e",
          "{0f8fad5b-d9cb-469f-a165-70867728950e}"}) {
        InMemoryStore store;
        store.setString("installID", stored);
        std::string id = InstallID::get(store);
        EXPECT_TRUE(isNewLowerCaseUUID(id)) << stored;
        EXPECT_EQ(store.stringValue("installID"), id);
    }
}

TEST(InstallIDTest, ReplacesAValueOfAnotherKind) {
    InMemoryStore store;
    store.setBytes("installID", "0f8fad5b-d9cb-469f-a165-70867728950e");
    std::string id = InstallID::get(store);
    EXPECT_TRUE(isNewLowerCaseUUID(id));
    EXPECT_EQ(store.stringValue("installID"), id);
}

} // namespace
} // namespace clarivo
