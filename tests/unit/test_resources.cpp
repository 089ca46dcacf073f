// The embedded asset table: lookup by id and type, and the failure text.
#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

TEST(EmbeddedResources, LookupReturnsTheBytesUnderTheRequestedHint) {
    auto src = fw::loadEmbeddedResource("../resources/ProggySquare.ttf", 129, "RZ_FONT");
    ASSERT_TRUE(src);
    EXPECT_EQ(src->pathHint(), "../resources/ProggySquare.ttf");
    EXPECT_EQ(src->extension(), "ttf");
    ASSERT_GE(src->size(), 4u);
    // A TrueType file starts with the sfnt version 0x00010000.
    EXPECT_EQ(src->data()[0], 0x00);
    EXPECT_EQ(src->data()[1], 0x01);
}

TEST(EmbeddedResources, MissingEntriesThrowTheExactMessage) {
    struct Case {
        int id;
        const char* type;
        const char* message;
    } cases[] = {
        {999, "RZ_TEX", "Failed to load resource: #999 type: RZ_TEX"},
        {129, "RZ_TEX", "Failed to load resource: #129 type: RZ_TEX"}, // right id, wrong type
        {-1, "RZ_FONT", "Failed to load resource: #-1 type: RZ_FONT"},
    };
    for (const Case& c : cases) {
        try {
            fw::loadEmbeddedResource("x.png", c.id, c.type);
            ADD_FAILURE() << "no exception for #" << c.id << " " << c.type;
        } catch (const fw::ResourceLoadExc& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(EmbeddedResources, ExtensionComesFromTheLastPathComponent) {
    struct Case {
        const char* hint;
        const char* ext;
    } cases[] = {
        {"../resources/a.PNG", "png"}, {"dir.v2/file", ""}, {"noext", ""}, {"a.b/c.wav", "wav"}};
    for (const Case& c : cases)
        EXPECT_EQ(fw::dataSourceFromMemory("", 0, c.hint)->extension(), c.ext) << c.hint;
}

} // namespace
