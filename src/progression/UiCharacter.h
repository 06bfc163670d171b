#pragma once
// A character drawn from its layered part pictures (front view): back item, legs, trousers in
// two layers, shoes, body, shirt in two layers, gloves and head, each placed by its sprite's own
// pivot. The outlined copy (outlinerCharacter) is drawn black with a dark outline around every
// part and sits behind the character itself.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "progression/DefinitionsManager.h"

class PartImage;
namespace engine {
class SceneObject;
}

class UiCharacter : public engine::Behaviour {
public:
    static constexpr float kLegWidth = 63.2f;
    static constexpr float kOutlineOffset = 6;
    static constexpr engine::Vec2 kSize{360, 600};  // the picture's box at scale 1

    // Builds the picture and its part pictures under a new child `name` of `parent`.
    static UiCharacter& Build(engine::SceneObject& parent, const std::string& name, bool outliner);

    void UpdateVisuals(const DefinitionsManager::Item* character);
    static void FixToOriginalPivot(PartImage& entryImage);

    PartImage *headImage = nullptr, *bodyShirtImage = nullptr;
    PartImage *rightShirt0image = nullptr, *leftShirt0image = nullptr, *rightShirt1image = nullptr,
              *leftShirt1image = nullptr;
    PartImage *rightGloveImage = nullptr, *leftGloveImage = nullptr;
    PartImage *rightPants0image = nullptr, *leftPants0image = nullptr, *rightPants1image = nullptr,
              *leftPants1image = nullptr;
    PartImage *rightShoeImage = nullptr, *leftShoeImage = nullptr, *backImage = nullptr;
    PartImage *rightLeg0image = nullptr, *leftLeg0image = nullptr;
    bool outlinerCharacter = false;

    const std::vector<PartImage*>& allCharacterImages() const { return allCharacterImages_; }
    const std::vector<PartImage*>& allSkinColorImages() const { return allSkinColorImages_; }
    bool addedOutlines() const { return addedOutlines_; }

private:
    void Gather(engine::SceneObject& o);
    bool addedOutlines_ = false;
    std::vector<PartImage*> allCharacterImages_;
    std::vector<PartImage*> allSkinColorImages_;
};
