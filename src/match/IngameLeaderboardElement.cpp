/*
 * Writes a scoreboard row's texts, then colours them through SetTextColor, which derives the crown
 * and the plate from that same colour.
 */
#include "match/IngameLeaderboardElement.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The king look depends on exact equality with kingColor, so normalColor must differ from it or
// ordinary rows would show the crown.
void IngameLeaderboardElement::SetTextColor(engine::Color color) {
    for (engine::ui::Text* t : {nameText, posText, scoreText})
        if (t) t->color = color;
    // The king colour brings the rest of the king look with it.
    bool king = color == kingColor;
    if (crownImage) crownImage->object().SetActive(king);
    if (background) background->color = king ? kKingPlate : kNormalPlate;
}

void IngameLeaderboardElement::Fill(int position, const std::string& name, int count, bool king) {
    if (posText) posText->text = std::to_string(position) + ".";
    if (nameText) nameText->text = name;
    if (scoreText) scoreText->text = std::to_string(count);
    SetTextColor(king ? kingColor : normalColor);
}
