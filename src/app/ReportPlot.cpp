/*
 * Draws kills and deaths per minute against bot difficulty as two panels side by side and saves
 * them as a PNG without a window. Save creates the renderer and calls Draw, which picks one y axis
 * for both panels, calls DrawPanel for each and adds the legend. PanelArea and XFor supply the
 * coordinates. Later fills cover earlier ones, so the order of the drawing steps is the layering.
 */
#include "app/ReportPlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/render/Renderer.h"

using engine::Color;
using engine::Rect;
using engine::TextStyle;

namespace {

// Left of difficulty 0, so the local player's column cannot mix with the bots. Its bar runs from
// -0.17 to -0.03, which fits inside the axis start at -0.2.
constexpr float kLocalColumn = -0.1f;  // where the local player stands on the difficulty axis
constexpr float kXMin = -0.2f, kXMax = 1.0f;
constexpr float kMarker = 9;

const Color kGrid{1, 1, 1, 0.08f};
const Color kKills{0.35f, 0.85f, 0.45f, 1};
const Color kDeaths{0.95f, 0.4f, 0.35f, 1};
const Color kText{0.92f, 0.93f, 0.96f, 1};
const Color kMuted{0.65f, 0.68f, 0.75f, 1};
const Color kMeanLine{0.97f, 0.97f, 1.0f, 1};

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// An axis top that is a round number: 1, 2 or 5 times a power of ten, over the highest value.
double NiceTop(double v) {
    // An empty or all-zero report still gets a positive axis, which DrawPanel needs because it
    // divides by the top.
    if (v <= 0) return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(v)));
    // Takes the first step that leaves 5 percent of room above the value. For 37 the magnitude is
    // 10 and 38.85 is needed, so the top is 40.
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 8.0, 10.0})
        if (m * magnitude >= v * 1.05) return m * magnitude;
    // Reached when even the last step leaves less than 5 percent: 9.8 would need 10.29, and the
    // top is 10.
    return 10 * magnitude;
}

std::string Number(double v, int places) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, v);
    return text;
}

TextStyle Style(float size, Color color, engine::HAlign h = engine::HAlign::Center,
                engine::VAlign v = engine::VAlign::Middle, bool bold = false) {
    TextStyle s;
    s.fontSize = size;
    s.color = color;
    s.hAlign = h;
    s.vAlign = v;
    s.bold = bold;
    // Labels are drawn as plain text, so nothing in them is taken for markup.
    s.richText = false;
    return s;
}

// The strips lie inside the rectangle and overlap at the corners, where a translucent colour would
// be laid on twice.
void Outline(engine::Painter& p, Rect r, float width, Color c) {
    p.FillRect({r.x, r.y, r.w, width}, c);
    p.FillRect({r.x, r.y + r.h - width, r.w, width}, c);
    p.FillRect({r.x, r.y, width, r.h}, c);
    p.FillRect({r.x + r.w - width, r.y, width, r.h}, c);
}

}  // namespace

Rect ReportPlot::PanelArea(int panel) {
    // Panel 0 spans x 150 to 880 and panel 1 spans 1120 to 1850. The gap must hold the second
    // panel's tick labels, which start 120 to the left of its area.
    constexpr float left = 150, top = 190, width = 730, height = 700, gap = 240;
    return {left + static_cast<float>(panel) * (width + gap), top, width, height};
}

namespace {
float XFor(const Rect& area, double difficulty) {
    // Linear and not clamped: -0.2 falls on the left edge and 1 on the right. Difficulty 0 lies
    // 0.2 / 1.2 of the width in, about 122 of 730 pixels.
    return area.x + static_cast<float>((difficulty - kXMin) / (kXMax - kXMin)) * area.w;
}
}  // namespace

float ReportPlot::LocalColumnX(int panel) { return XFor(PanelArea(panel), kLocalColumn); }

bool ReportPlot::HasLocal() const {
    return std::any_of(tables_.bands.begin(), tables_.bands.end(), [](const auto& b) { return b.local; });
}

// Panel 0 shows kills, any other deaths. yMax must be above 0.
void ReportPlot::DrawPanel(engine::Painter& p, int panel, double yMax) const {
    const Rect area = PanelArea(panel);
    const bool kills = panel == 0;
    const Color colour = kills ? kKills : kDeaths;
    auto X = [&](double d) { return XFor(area, d); };
    // Screen y grows downwards, so 0 sits on the bottom edge, and values over yMax stop at the
    // top. With yMax 4, a value of 1 lies 175 of the 700 pixels above the bottom.
    auto Y = [&](double v) { return area.y + area.h - static_cast<float>(std::min(v, yMax) / yMax) * area.h; };

    // Grid and y ticks.
    constexpr int kTicks = 5;
    for (int i = 0; i <= kTicks; ++i) {
        const double v = yMax * i / kTicks;
        const float y = Y(v);
        p.FillRect({area.x, y - 1, area.w, 2}, kGrid);
        p.FillRect({area.x - 12, y - 1.5f, 12, 3}, kAxis);
        // A low axis has fractional ticks, so it gets a decimal: a top of 2 is labelled 0.0, 0.4,
        // 0.8 and so on.
        p.DrawText(Number(v, yMax < 5 ? 1 : 0), {area.x - 120, y - 20, 100, 40},
                   Style(28, kText, engine::HAlign::Right));
    }

    // Band means as bars, behind the points; the local player's mean as a bar in its column.
    auto span = [&](const ReportTables::Band& b) {
        // The local band is placed by its fixed column and not by low and high. The others are
        // drawn 6 pixels in on both sides, which leaves a gap between bands that share an edge.
        return b.local ? std::pair{X(kLocalColumn - 0.07), X(kLocalColumn + 0.07)}
                       : std::pair{X(b.low) + 6, X(b.high) - 6};
    };
    for (const auto& b : tables_.bands) {
        // A band nobody played in has no mean, so it gets no bar here and no line or figure below.
        if (b.fighterMatches == 0) continue;
        const double mean = kills ? b.KillsPerMinute() : b.DeathsPerMinute();
        const auto [x0, x1] = span(b);
        const Color barColour = b.local ? kLocal : colour;
        p.FillRect({x0, Y(mean), x1 - x0, Y(0) - Y(mean)}, WithAlpha(barColour, 0.28f));
    }

    // One point per fighter and match; the local player's spread across its column so that
    // equal results stay apart.
    for (size_t i = 0; i < tables_.points.size(); ++i) {
        const auto& pt = tables_.points[i];
        const double v = kills ? pt.killsPerMinute : pt.deathsPerMinute;
        // Gives -0.5 to 0.5 in eleven steps from the index alone: points 0, 1 and 2 get -0.5, -0.1
        // and 0.3. Without a random source the same tables give the same picture.
        const float spread = static_cast<float>((i * 37) % 11) / 10.0f - 0.5f;
        // The spread shifts a local point by at most 0.05 on the axis, about 30 pixels; bots stand
        // at their true difficulty.
        const float x = pt.local ? X(kLocalColumn + 0.1 * spread) : X(pt.difficulty), y = Y(v);
        if (pt.local) {
            p.FillRect({x - kMarker, y - kMarker, 2 * kMarker, 2 * kMarker}, WithAlpha(kLocal, 0.55f));
            Outline(p, {x - kMarker, y - kMarker, 2 * kMarker, 2 * kMarker}, 2, kLocal);
        } else {
            p.FillRect({x - kMarker / 2, y - kMarker / 2, kMarker, kMarker}, WithAlpha(colour, 0.45f));
        }
    }

    // The band means' tops over the points, so a dense cloud cannot hide them, and their figures
    // heading the columns.
    for (const auto& b : tables_.bands) {
        if (b.fighterMatches == 0) continue;
        const auto [x0, x1] = span(b);
        const float top = Y(kills ? b.KillsPerMinute() : b.DeathsPerMinute());
        p.FillRect({x0, top - 4, x1 - x0, 8}, kBackground);
        p.FillRect({x0, top - 2, x1 - x0, 4}, kMeanLine);
        // The figure stands at a fixed height at the top of the panel, whatever the mean, and its
        // box is 30 wider on each side so that it has room over a narrow band.
        p.DrawText(Number(kills ? b.KillsPerMinute() : b.DeathsPerMinute(), 2), {x0 - 30, area.y + 6, x1 - x0 + 60, 40},
                   Style(30, b.local ? kLocal : colour, engine::HAlign::Center, engine::VAlign::Middle, true));
    }

    // Axes over everything, with the x ticks and the labels.
    p.FillRect({area.x - 3, area.y, 3, area.h + 3}, kAxis);
    p.FillRect({area.x - 3, area.y + area.h, area.w + 3, 3}, kAxis);
    // Ticks run from 0 to 1 only; the stretch left of 0 is no difficulty and gets the "you" tick
    // instead, when there is a local player.
    for (int i = 0; i <= 4; ++i) {
        const double d = i * 0.25;
        p.FillRect({X(d) - 1.5f, area.y + area.h, 3, 12}, kAxis);
        p.DrawText(Number(d, 2), {X(d) - 60, area.y + area.h + 14, 120, 40}, Style(28, kText));
    }
    if (HasLocal()) {
        p.FillRect({X(kLocalColumn) - 1.5f, area.y + area.h, 3, 12}, kLocal);
        p.DrawText("you", {X(kLocalColumn) - 60, area.y + area.h + 14, 120, 40}, Style(28, kLocal));
    }
    p.DrawText("bot difficulty", {area.x, area.y + area.h + 56, area.w, 44}, Style(32, kText));
    p.DrawText(kills ? "kills per minute" : "deaths per minute", {area.x - 130, area.y - 64, area.w, 44},
               Style(34, colour, engine::HAlign::Left, engine::VAlign::Middle, true));
}

void ReportPlot::Draw(engine::Renderer& renderer) const {
    renderer.BeginFrame(kBackground);
    engine::Painter& p = renderer.painter();
    p.DrawText("Kills and deaths per minute by bot difficulty", {0, 20, static_cast<float>(kWidth), 60},
               Style(44, kText, engine::HAlign::Center, engine::VAlign::Middle, true));
    p.DrawText(subtitle_, {60, 80, static_cast<float>(kWidth) - 120, 40}, Style(28, kMuted));

    double top = 0;
    // The highest of both rates over all points, so equal heights in the two panels mean equal
    // rates.
    for (const auto& pt : tables_.points) top = std::max({top, pt.killsPerMinute, pt.deathsPerMinute});
    const double yMax = NiceTop(top);
    DrawPanel(p, 0, yMax);
    DrawPanel(p, 1, yMax);

    // Legend along the bottom.
    const float y = 1010;
    float x = 60;
    // Draws at x and then moves x past the swatch, the measured label and a gap of 60, so the
    // order of the calls is the order on the page. A label 100 wide moves it by 192.
    auto swatch = [&](Color c, bool outlined, const std::string& label) {
        p.FillRect({x, y - 10, 20, 20}, WithAlpha(c, outlined ? 0.55f : 0.6f));
        if (outlined) Outline(p, {x, y - 10, 20, 20}, 2, c);
        p.DrawText(label, {x + 32, y - 20, 520, 40}, Style(28, kText, engine::HAlign::Left));
        x += 32 + p.MeasureText(label, Style(28, kText)).x + 60;
    };
    swatch(kKills, false, "a bot in one match: kills");
    swatch(kDeaths, false, "a bot in one match: deaths");
    if (HasLocal()) swatch(kLocal, true, "the local player in one match");
    p.FillRect({x, y - 14, 36, 28}, WithAlpha(kMuted, 0.28f));
    p.FillRect({x, y - 16, 36, 4}, kMeanLine);
    p.DrawText("band mean (figure on top)", {x + 48, y - 20, 480, 40}, Style(28, kText, engine::HAlign::Left));
}

bool ReportPlot::Save(const std::string& path, std::string& error) const {
    auto renderer = engine::Renderer::CreateHeadless(kWidth, kHeight, error);
    if (!renderer) {
        // The renderer's own reason is already in error and is kept behind the prefix.
        error = "cannot draw the plot: " + error;
        return false;
    }
    Draw(*renderer);
    // The picture is saved while the frame is still open; EndFrame follows only after that.
    if (!renderer->SavePNG(path)) {
        error = "cannot write " + path;
        return false;
    }
    renderer->EndFrame();
    return true;
}
