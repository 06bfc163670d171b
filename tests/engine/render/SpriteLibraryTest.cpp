/*
 * Feeds small JSON documents to a SpriteLibrary, from memory or from temporary files, and checks
 * the parsed shapes, the wording of errors and the number of sprites held afterwards. Errors are
 * matched by fragments: the source name passed to the load or the file's path, then in most checks
 * the sprite or field at fault. A load that fails must leave the library's count as it was, so the
 * size checks matter as much as the messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/SpriteLibrary.h"
#include "support/TempDir.h"

using namespace engine;
using nlohmann::json;

namespace {

// Supplies the valid version field, so a failing load points at the sprites; the test for a
// missing version builds its json by hand instead.
json Doc(json sprites) { return json{{"version", 1}, {"sprites", std::move(sprites)}}; }

// The shapes are checked by index, so their order in the document is part of the test: a new shape
// belongs at the end, or the numbers below must move.
TEST(RenderSpriteLibraryTest, LoadsEveryShapeKind) {
    json doc = Doc(
        {{"Coin",
          {{"size", {1, 1}},
           {"pivot", {0, -0.5}},
           {"shapes",
            {{{"type", "circle"}, {"radius", 0.5}, {"fill", "#ffcc00"}, {"outline", "#202020"}, {"outlineWidth", 0.05}},
             {{"type", "ellipse"}, {"center", {0, 0.1}}, {"radii", {0.2, 0.1}}, {"tint", false}},
             {{"type", "rect"}, {"size", {0.4, 0.2}}, {"corner", 0.05}, {"rotation", 45}},
             {{"type", "polygon"}, {"points", {{0, 0}, {1, 0}, {0, 1}}}, {"fill", "#ff000080"}},
             {{"type", "line"}, {"points", {{0, 0}, {1, 1}}}, {"width", 0.1}}}}}}});
    SpriteLibrary lib;
    std::string error;
    ASSERT_TRUE(lib.LoadSpritesFromJson(doc, error)) << error;
    const Sprite* coin = lib.Get("Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->name, "Coin");
    EXPECT_EQ(coin->pivot, Vec2(0, -0.5f));
    ASSERT_EQ(coin->shapes.size(), 5u);
    EXPECT_EQ(coin->shapes[0].kind, Shape::Kind::Circle);
    // A circle keeps its radius in size.x, while an ellipse keeps both radii in size, so what size
    // means depends on the kind.
    EXPECT_FLOAT_EQ(coin->shapes[0].size.x, 0.5f);
    EXPECT_FLOAT_EQ(coin->shapes[0].fill.g, 0xcc / 255.0f);
    EXPECT_FLOAT_EQ(coin->shapes[0].outlineWidth, 0.05f);
    EXPECT_FALSE(coin->shapes[1].tint);
    EXPECT_EQ(coin->shapes[1].size, Vec2(0.2f, 0.1f));
    EXPECT_FLOAT_EQ(coin->shapes[2].rotation, 45);
    // The fill's last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502, hence
    // the tolerance.
    EXPECT_NEAR(coin->shapes[3].fill.a, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(coin->shapes[4].width, 0.1f);
    EXPECT_EQ(lib.Get("Gem"), nullptr);
}

TEST(RenderSpriteLibraryTest, BadEntriesAreNamedAndNothingIsAdded) {
    // Wraps one shape in a sprite that is otherwise valid, so the shape is the only thing to
    // complain about and its index in the message is 0.
    auto shape = [](json s) { return json{{"size", {1, 1}}, {"shapes", {std::move(s)}}}; };
    struct Case {
        json sprite;
        const char* expected;  // part of the message after the sprite's name
    } cases[] = {
        {shape({{"type", "blob"}}), "shape 0: unknown type \"blob\""},
        {shape({{"radius", 1}}), "shape 0: missing \"type\""},
        {shape({{"type", "circle"}, {"radius", 1}, {"fill", "red"}}), "shape 0: \"fill\""},
        {shape({{"type", "circle"}, {"radius", 1}, {"outline", "#12345"}}), "shape 0: \"outline\""},
        {shape({{"type", "circle"}}), "shape 0: missing \"radius\""},
        {shape({{"type", "circle"}, {"radius", -1}}), "shape 0: \"radius\" must be positive"},
        {shape({{"type", "polygon"}, {"points", {{0, 0}, {1, 1}}}}), "shape 0: needs at least 3 points"},
        {shape({{"type", "polygon"}, {"points", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}}}), "shape 0: polygon"},
        {shape({{"type", "line"}, {"points", {{0, 0}, {1, 1}}}}), "shape 0: missing \"width\""},
        {shape({{"type", "rect"}, {"size", {1}}}), "shape 0: \"size\" must be [x, y]"},
        {json{{"size", {1, 1}}, {"shapes", json::array()}}, "non-empty \"shapes\""},
        {json{{"shapes", {{{"type", "circle"}, {"radius", 1}}}}}, "missing \"size\""},
    };
    for (const Case& c : cases) {
        // A fresh library for each case keeps the size check below about this document alone.
        SpriteLibrary lib;
        std::string error;
        // Keys of a json object are kept sorted, so "Good" comes before "Head": a loader that
        // stored sprites as it walked the object would leave one behind and fail the size check.
        json doc = Doc({{"Good", shape({{"type", "circle"}, {"radius", 1}})}, {"Head", c.sprite}});
        EXPECT_FALSE(lib.LoadSpritesFromJson(doc, error, "sprites.json")) << c.sprite.dump();
        EXPECT_NE(error.find("sprites.json: sprite \"Head\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_EQ(lib.size(), 0u) << "a failed document adds nothing";
    }
}

TEST(RenderSpriteLibraryTest, DocumentLevelErrors) {
    SpriteLibrary lib;
    std::string error;
    EXPECT_FALSE(lib.LoadSpritesFromJson(json{{"sprites", json::object()}}, error, "a.json"));
    EXPECT_NE(error.find("a.json: \"version\""), std::string::npos) << error;
    json one = Doc({{"Dot", {{"size", {1, 1}}, {"shapes", {{{"type", "circle"}, {"radius", 1}}}}}}});
    ASSERT_TRUE(lib.LoadSpritesFromJson(one, error, "a.json")) << error;
    // The same document again under another source name: the message must name the second source,
    // and the sprite from the first load stays. This relies on the load above having succeeded.
    EXPECT_FALSE(lib.LoadSpritesFromJson(one, error, "b.json"));
    EXPECT_NE(error.find("b.json: sprite \"Dot\" is already defined"), std::string::npos) << error;
    EXPECT_EQ(lib.size(), 1u);
}

TEST(RenderSpriteLibraryTest, LoadsFromFileAndNamesTheFile) {
    testsupport::TempDir dir("render-sprites");
    auto good = dir / "good.json", broken = dir / "broken.json";
    // The temporary stream closes at the end of the statement, so the whole text is on disk before
    // the library reads it.
    std::ofstream(good) << Doc({{"Dot", {{"size", {1, 1}}, {"shapes", {{{"type", "circle"}, {"radius", 1}}}}}}}).dump();
    std::ofstream(broken) << "{ \"version\": 1, ";
    SpriteLibrary lib;
    std::string error;
    EXPECT_TRUE(lib.LoadSpritesFromFile(good.string(), error)) << error;
    EXPECT_NE(lib.Get("Dot"), nullptr);
    EXPECT_FALSE(lib.LoadSpritesFromFile(broken.string(), error));
    EXPECT_NE(error.find(broken.string()), std::string::npos) << error;
    // The error string still holds the previous failure, which names broken.json, so finding
    // "missing.json" shows that this call wrote its own message.
    EXPECT_FALSE(lib.LoadSpritesFromFile((dir / "missing.json").string(), error));
    EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
}

}  // namespace
