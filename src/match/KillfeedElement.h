#pragma once
// One kill feed row: killer, weapon icon, victim. Shown for three seconds, newest at the top; it
// fades out during its last quarter second and hides itself.
#include <string>

#include "engine/core/Behaviour.h"
#include "progression/DefinitionsManager.h"

namespace engine {
class Animator;
namespace ui {
class Text;
class Image;
class CanvasGroup;
}  // namespace ui
}  // namespace engine

class KillfeedElement : public engine::Behaviour {
public:
    static constexpr std::string_view kSpawnAnim = "KillfeedSpawnAnim";
    static constexpr std::string_view kDespawnAnim = "KillfeedDespawnAnim";
    static constexpr float kShowTime = 3;
    static constexpr float kDespawnTime = 0.25f;

    engine::ui::Text* killerNameText = nullptr;
    engine::ui::Text* targetNameText = nullptr;
    engine::ui::Image* weaponImage = nullptr;
    float despawnIn = 0;
    bool despawning = false;
    // On this row's object, with the two clips; its opacity drives `fade` when set.
    engine::Animator* spawnAnims = nullptr;
    engine::ui::CanvasGroup* fade = nullptr;

    // Shows the row at the top of its list with the names and the weapon's icon.
    void ActivateElement(const std::string& killerName, const std::string& targetName,
                         const DefinitionsManager::Item* weapon);
    void Update(float dt) override;

    // Hooks the animator's opacity to the row's group (done by the row builder).
    void ConnectFade();
};
