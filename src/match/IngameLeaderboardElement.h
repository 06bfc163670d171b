#pragma once
// One row of the in-match scoreboard: position, name and kills. The scoreboard's owner picks the
// rows and fills them; the top row of a king is drawn in the king colour.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Text;
class Image;
}  // namespace engine::ui

class IngameLeaderboardElement : public engine::Behaviour {
public:
    engine::ui::Text* nameText = nullptr;
    engine::ui::Text* posText = nullptr;
    engine::ui::Text* scoreText = nullptr;
    engine::Color normalColor = engine::Color::White();
    engine::Color kingColor{1.0f, 0.82f, 0.2f, 1};
    // Backing plate and crown of the row; they follow the king look too (either may be null).
    engine::ui::Image* background = nullptr;
    engine::ui::Image* crownImage = nullptr;
    static constexpr engine::Color kNormalPlate{0.05f, 0.06f, 0.12f, 0.62f};
    static constexpr engine::Color kKingPlate{0.34f, 0.25f, 0.04f, 0.8f};

    // Fills the three texts: "<position>." , the name, the count; `king` picks kingColor.
    void Fill(int position, const std::string& name, int count, bool king);
    // Colours the texts; kingColor also shows the crown and the gold plate.
    void SetTextColor(engine::Color color);
};
