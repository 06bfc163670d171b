#pragma once
// Rich text markup of labels: <color=#rrggbb> or <color=#rrggbbaa> .. </color>, <b>..</b>,
// <size=N>..</size> (canvas pixels) and <sprite=N> inline icons. A tag we don't know, or a closing
// tag with nothing open, is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct TextRun {
    std::string text;  // empty for an icon
    Color color;
    bool bold = false;
    float size = 32;
    int sprite = -1;  // inline icon index, or -1 for text
    bool operator==(const TextRun&) const = default;
};

struct RichTextBase {
    Color color = Color::White();
    bool bold = false;
    float size = 32;
};

// Splits markup into runs of one style each; neighbouring text of the same style is merged.
std::vector<TextRun> ParseRichText(std::string_view markup, const RichTextBase& base);
// Same, into a caller's vector (reused between frames).
void ParseRichText(std::string_view markup, const RichTextBase& base, std::vector<TextRun>& runs);

// "#rrggbb" or "#rrggbbaa"; false for anything else.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace engine
