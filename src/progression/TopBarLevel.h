#pragma once
// The menu top bar's level display: a star with the level number and the experience bar with its
// "current/goal" text. Built in code and handed to the LevelManager, which keeps it current.
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Sprite.h"

class LevelManager;
namespace engine {
class SceneObject;
}

class TopBarLevel : public engine::Behaviour {
public:
    static constexpr float kWidth = 470;
    static constexpr float kHeight = 120;

    // Builds the display at the top left of `parent` (an interface element or a canvas), fills
    // the level manager's top-bar references and shows the current level at once.
    static TopBarLevel& Build(engine::SceneObject& parent, LevelManager& levels);

    explicit TopBarLevel(LevelManager& levels);
    ~TopBarLevel() override;

private:
    LevelManager* levels_;
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
