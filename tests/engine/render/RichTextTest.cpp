/*
 * Checks how markup is split into runs, each a piece of text or an icon with the colour, weight
 * and size in force at that point, and how hex colours are read. Expected runs are built by two
 * small helpers and compared as whole lists, so where a run starts and ends counts as much as its
 * style.
 */
#include <gtest/gtest.h>

#include "engine/render/RichText.h"

using namespace engine;

namespace {

constexpr Color kWhite = Color::White();
constexpr Color kRed{1, 0, 0, 1};

// The last field is the icon index; -1 marks a run of text.
TextRun Text(std::string t, Color c = kWhite, bool bold = false, float size = 32) {
    return {std::move(t), c, bold, size, -1};
}
TextRun Icon(int n, Color c = kWhite, float size = 32) { return {"", c, false, size, n}; }

TEST(RenderRichTextTest, ParsesIntoStyledRuns) {
    // A tag left open holds to the end of the text, but a closing tag with no opener stays as
    // text, and a stray < does not stop a later tag from working.
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    } cases[] = {
        {"plain", {Text("plain")}},
        {"", {}},
        {"a<color=#ff0000>b</color>c", {Text("a"), Text("b", kRed), Text("c")}},
        {"<color=#ff000080>x</color>", {Text("x", Color{1, 0, 0, 128 / 255.0f})}},
        {"<b>10</b> coins", {Text("10", kWhite, true), Text(" coins")}},
        {"<size=48>big</size>", {Text("big", kWhite, false, 48)}},
        {"<color=#ff0000><b>x</b></color>", {Text("x", kRed, true)}},
        {"Buy <sprite=1> 5", {Text("Buy "), Icon(1), Text(" 5")}},
        {"<color=#ff0000><sprite=0></color>", {Icon(0, kRed)}},
        // Unknown or malformed tags stay as written.
        {"<i>x</i>", {Text("<i>x</i>")}},
        {"<color=red>x</color>", {Text("<color=red>x</color>")}},
        {"<color=#ff00>x", {Text("<color=#ff00>x")}},
        {"<sprite=-1>", {Text("<sprite=-1>")}},
        {"</b>x", {Text("</b>x")}},
        {"1 < 2 <b>3</b>", {Text("1 < 2 "), Text("3", kWhite, true)}},
        {"a <b", {Text("a <b")}},
        {"<b>open", {Text("open", kWhite, true)}},
    };
    // The default base must equal the helpers' defaults (white, not bold, size 32), or even the
    // plain case fails.
    for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.markup, RichTextBase{}), c.runs) << c.markup;
}

TEST(RenderRichTextTest, BaseStyleAppliesOutsideTags) {
    // The tag replaces only the colour: b turns white but stays bold at size 20.
    RichTextBase base{kRed, true, 20};
    EXPECT_EQ(ParseRichText("a<color=#ffffff>b</color>", base),
              (std::vector<TextRun>{Text("a", kRed, true, 20), Text("b", kWhite, true, 20)}));
}

TEST(RenderRichTextTest, HexColours) {
    Color c;
    EXPECT_TRUE(ParseHexColor("#336699", c));
    EXPECT_EQ(c, (Color{0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}));
    // The last two of eight digits are alpha, here 0; with six digits alpha is 1.
    EXPECT_TRUE(ParseHexColor("#FFFFFF00", c));
    EXPECT_EQ(c, (Color{1, 1, 1, 0}));
    for (const char* bad : {"336699", "#33669", "#3366999", "#33669g", ""}) EXPECT_FALSE(ParseHexColor(bad, c)) << bad;
}

}  // namespace
