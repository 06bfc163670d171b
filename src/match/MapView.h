#pragma once
// The arena's look: the floor with its faint grid and the walls as raised blocks with a shadow,
// built from a map's authored data as one backdrop sprite. Owns the sprites it makes.
#include <memory>
#include <vector>

#include "content/GameContent.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

class MapView : public engine::Behaviour {
public:
    // Builds the floor and walls as children of `parent`; the returned view sits on `parent`.
    static MapView& Build(engine::SceneObject& parent, const MapData& map);

private:
    const engine::Sprite& Own(engine::Sprite s);
    std::vector<std::unique_ptr<engine::Sprite>> sprites_;
};
