/*
 * Checks lookup and listing of text files embedded in the test binary, and the test-only layer
 * that can add, replace or hide them. TextResources is used through static calls, so changes made
 * by one test would be seen by the next, and the fixture clears them after each test. The expected
 * texts and paths mirror the embedded fixture folder, so a change to its files has to be made here
 * as well.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/resources/TextResources.h"

using Engine::Resources::TextResources;

namespace {

class TextResourcesTest : public ::testing::Test {
protected:
    // GoogleTest calls this even after a failed ASSERT has ended the test body early, so added and
    // removed texts do not leak into later tests.
    void TearDown() override { TextResources::ClearForTests(); }
};

} // namespace

// The fixture folder tests/engine/resources is embedded into this binary by the build.
TEST_F(TextResourcesTest, EmbeddedFilesAreFoundByPathWithoutTheirLastExtension) {
    auto sample = TextResources::Find("EmbedFixture/Nested/Sample");
    // An ASSERT rather than an EXPECT, because the next line dereferences the optional, which is
    // undefined when it is empty.
    ASSERT_TRUE(sample.has_value());
    EXPECT_EQ(*sample, "{\n  \"Name\": \"Sample\",\n  \"Count\": 3\n}\n");

    EXPECT_FALSE(TextResources::Exists("EmbedFixture/Nested/Sample.json")) << "the extension is not part of the path";
    EXPECT_TRUE(TextResources::Exists("EmbedFixture/Manifest.json")) << "only the last extension goes";
    EXPECT_EQ(TextResources::Find("EmbedFixture/Manifest.json"), std::optional<std::string_view>("{\"Build\":\"42\"}"));
    EXPECT_FALSE(TextResources::Exists("EmbedFixture/Manifest"));
    EXPECT_FALSE(TextResources::Exists("embedfixture/nested/sample")) << "paths are case-sensitive";
}

TEST_F(TextResourcesTest, EmbeddedBytesAreKeptExactly) {
    auto escapes = TextResources::Find("EmbedFixture/Escapes");
    ASSERT_TRUE(escapes.has_value());
    // The literal is split before "de" because a hex escape takes in every hex digit that follows,
    // and d and e would become part of \xb6. The doubled backslash in \\x41 stands for four plain
    // characters, which must not turn into the letter A.
    EXPECT_EQ(*escapes, "\"quoted\" \\back\\slash \\x41 tab\there \xc3\xbcnic\xc3\xb6"
                        "de\nsecond line of more than twenty-four bytes\n");

    auto empty = TextResources::Find("EmbedFixture/Empty");
    ASSERT_TRUE(empty.has_value()) << "an empty file is still a resource";
    EXPECT_TRUE(empty->empty());
}

TEST_F(TextResourcesTest, ListGivesSortedPathsUnderAPrefixWithoutHiddenFiles) {
    EXPECT_EQ(TextResources::List("EmbedFixture/"),
              (std::vector<std::string>{"EmbedFixture/Empty", "EmbedFixture/Escapes", "EmbedFixture/Manifest.json",
                                        "EmbedFixture/Nested/Sample"}));
    EXPECT_TRUE(TextResources::List("NoSuchFolder/").empty());
    // Without a prefix the list may hold other embedded texts too, so only its order and one known
    // entry are checked.
    auto all = TextResources::List();
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_NE(std::find(all.begin(), all.end(), "EmbedFixture/Nested/Sample"), all.end());
}

TEST_F(TextResourcesTest, TestTextsHideAndRemoveBuiltInOnesUntilCleared) {
    TextResources::AddForTests("EmbedFixture/Nested/Sample", "replaced");
    TextResources::AddForTests("Added/ForTests", "[1, 2]");
    TextResources::RemoveForTests("EmbedFixture/Empty");

    EXPECT_EQ(TextResources::Find("EmbedFixture/Nested/Sample"), std::optional<std::string_view>("replaced"));
    EXPECT_EQ(TextResources::Find("Added/ForTests"), std::optional<std::string_view>("[1, 2]"));
    EXPECT_FALSE(TextResources::Exists("EmbedFixture/Empty"));
    // The replaced path is listed once, the removed one is missing, and the added one does not
    // match this prefix.
    EXPECT_EQ(TextResources::List("EmbedFixture/"),
              (std::vector<std::string>{"EmbedFixture/Escapes", "EmbedFixture/Manifest.json", "EmbedFixture/Nested/Sample"}));
    EXPECT_EQ(TextResources::List("Added/"), std::vector<std::string>{"Added/ForTests"});

    TextResources::ClearForTests();
    // The built-in text begins with a brace and the replacement did not, so one character shows
    // which of them is found.
    EXPECT_EQ(TextResources::Find("EmbedFixture/Nested/Sample")->substr(0, 1), "{");
    EXPECT_TRUE(TextResources::Exists("EmbedFixture/Empty"));
    EXPECT_FALSE(TextResources::Exists("Added/ForTests"));
}
