#pragma once
// The report's picture: kills per minute (left) and deaths per minute (right) of every fighter in
// every match against its bot difficulty, the band means drawn as bars behind the points, and the
// local player in a column of its own left of difficulty 0. Drawn with the game's own renderer on
// its headless surface.
#include <string>

#include "app/ReportTables.h"
#include "engine/core/Math.h"
#include "engine/render/Painter.h"

namespace engine {
class Renderer;
}

class ReportPlot {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;
    // Colours a test can look for.
    static constexpr engine::Color kAxis{0.92f, 0.93f, 0.96f, 1};
    static constexpr engine::Color kBackground{0.09f, 0.1f, 0.16f, 1};
    static constexpr engine::Color kLocal{1.0f, 0.8f, 0.2f, 1};

    ReportPlot(const ReportTables& tables, std::string subtitle) : tables_(tables), subtitle_(std::move(subtitle)) {}

    // Draws the plot on `renderer` (which should be kWidth x kHeight).
    void Draw(engine::Renderer& renderer) const;
    // Draws it headless and writes the PNG; false with a message.
    bool Save(const std::string& path, std::string& error) const;

    // The two panels' plotting areas in canvas pixels (left: kills, right: deaths).
    static engine::Rect PanelArea(int panel);
    // Where the local player's column stands in a panel (canvas x).
    static float LocalColumnX(int panel);

private:
    void DrawPanel(engine::Painter& p, int panel, double yMax) const;
    bool HasLocal() const;  // the local player played in the report's matches

    const ReportTables& tables_;
    std::string subtitle_;
};
