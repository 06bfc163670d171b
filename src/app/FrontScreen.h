#pragma once
// The front screen shown until the menus exist: one arena with its walls and the game's
// characters standing in it, dressed from their part sprites, each with a generated name.
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "match/FighterRig.h"

namespace engine {
class SpriteLibrary;
}

class FrontScreen : public engine::Behaviour {
public:
    struct Fighter {
        std::string name;
        const DefinitionsManager::Item* character = nullptr;
        engine::SceneObject* body = nullptr;
        FighterRig rig;
    };

    // Builds the arena of `map` and one fighter per character under this screen's object.
    void Build(const MapData& map, const engine::SpriteLibrary& sprites);
    void Update(float dt) override;
    // Names above the fighters and the title, drawn over the world.
    void DrawOverlay(engine::Painter& painter, const engine::Camera& camera) const;

    const std::vector<Fighter>& fighters() const { return fighters_; }
    const std::string& mapName() const { return mapName_; }
    engine::Vec2 arenaCentre() const { return centre_; }

private:
    std::vector<Fighter> fighters_;
    std::string mapName_;
    engine::Vec2 centre_;
    float clock_ = 0;
};
