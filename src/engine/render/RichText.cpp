/*
 * Turns label markup into a flat list of styled runs in one left-to-right pass. Opening tags push
 * onto a colour or size stack or raise the bold count, closing tags undo that, and the text
 * between takes whatever is on top. Tags that fail to parse go through the same `append` as
 * ordinary text, so malformed markup stays visible instead of being dropped.
 */
#include "engine/render/RichText.h"

#include <charconv>

namespace engine {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseNumber(std::string_view s, float& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole string has to be used up, so "12px" fails and its tag shows as written.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool ParseIndex(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

}  // namespace

bool ParseHexColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    float channels[4] = {1, 1, 1, 1};
    // i sits just before each digit pair: "#ff8000" gives i = 0, 2, 4 and channels 1, 128 / 255
    // and 0, with alpha left at 1.
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

std::vector<TextRun> ParseRichText(std::string_view markup, const RichTextBase& base) {
    std::vector<TextRun> runs;
    ParseRichText(markup, base, runs);
    return runs;
}

void ParseRichText(std::string_view markup, const RichTextBase& base, std::vector<TextRun>& runs) {
    // `markup` must not view text held in `runs`, which goes away here.
    runs.clear();
    // Style stacks; the bottom entry is the base style and is never popped.
    Color colors[16] = {base.color};
    float sizes[16] = {base.size};
    // Depths count the base entry, so 15 nested colours or sizes fit, and a further opening tag
    // shows as written. Bold has no value to restore, so a count is enough.
    int colorDepth = 1, sizeDepth = 1, boldDepth = 0;
    auto append = [&](std::string_view text) {
        if (text.empty()) return;
        Color c = colors[colorDepth - 1];
        float sz = sizes[sizeDepth - 1];
        bool b = base.bold || boldDepth > 0;
        // Text after an icon starts a new run, because icon runs keep an empty string.
        if (!runs.empty() && runs.back().sprite < 0 && runs.back().color == c && runs.back().size == sz &&
            runs.back().bold == b) {
            runs.back().text.append(text);
            return;
        }
        runs.push_back({std::string(text), c, b, sz, -1});
    };

    size_t i = 0;
    while (i < markup.size()) {
        size_t open = markup.find('<', i);
        if (open == std::string_view::npos) {
            append(markup.substr(i));
            break;
        }
        append(markup.substr(i, open - i));
        size_t close = markup.find('>', open + 1);
        if (close == std::string_view::npos) {
            append(markup.substr(open));
            break;
        }
        std::string_view tag = markup.substr(open + 1, close - open - 1);
        // In "a < b <b>c" the first '<' pairs with the '>' of the bold tag, giving " b <b";
        // emitting one character lets the real tag be found next.
        if (tag.find('<') != std::string_view::npos) {
            // A lone '<' in the text: keep it and look for a tag after it.
            append(markup.substr(open, 1));
            i = open + 1;
            continue;
        }
        std::string_view whole = markup.substr(open, close - open + 1);
        bool known = true;
        Color c;
        float f = 0;
        int n = 0;
        if (tag == "b") {
            ++boldDepth;
        } else if (tag == "/b") {
            if (boldDepth > 0)
                --boldDepth;
            else
                known = false;
        } else if (tag.starts_with("color=") && ParseHexColor(tag.substr(6), c) && colorDepth < 16) {
            colors[colorDepth++] = c;
        } else if (tag == "/color") {
            if (colorDepth > 1)
                --colorDepth;
            else
                known = false;
        } else if (tag.starts_with("size=") && ParseNumber(tag.substr(5), f) && f > 0 && sizeDepth < 16) {
            sizes[sizeDepth++] = f;
        } else if (tag == "/size") {
            if (sizeDepth > 1)
                --sizeDepth;
            else
                known = false;
        } else if (tag.starts_with("sprite=") && ParseIndex(tag.substr(7), n)) {
            // An icon is a run of its own with the current colour and size, so two in a row stay
            // separate.
            runs.push_back(
                {std::string(), colors[colorDepth - 1], base.bold || boldDepth > 0, sizes[sizeDepth - 1], n});
        } else {
            known = false;
        }
        if (!known) append(whole);
        i = close + 1;
    }
}

}  // namespace engine
