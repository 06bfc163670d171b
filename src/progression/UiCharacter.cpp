/*
 * Draws a character as a stack of part pictures and dresses it from an item's sprites. Build
 * creates the pictures once, each in a holder that fixes its place, and UpdateVisuals then swaps
 * sprites and tints without creating objects. Each new sprite goes through FixToOriginalPivot,
 * which sizes the picture and lines it up with its holder. Gather collects the pictures on the
 * first update, and object names decide which ones take the skin colour.
 */
#include "progression/UiCharacter.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "match/UtilitiesManager.h"
#include "progression/CollectionManager.h"
#include "ui/PartImage.h"

using engine::SceneObject;
using engine::Vec2;
using engine::ui::RectTransform;

namespace {
// A part picture inside a holder placed at `at` (picture units from the box centre, y up).
PartImage* Part(SceneObject& root, const std::string& name, Vec2 at, bool mirror = false) {
    // The holder carries the position and the picture inside stays at offset zero.
    // FixToOriginalPivot can therefore reset the picture for every new sprite without losing the
    // part's place.
    SceneObject& holder = root.CreateChild(name + "Holder");
    holder.AddBehaviour<RectTransform>().Place({0.5f, 0.5f}, {10, 10}, at);
    SceneObject& picture = holder.CreateChild(name);
    picture.AddBehaviour<RectTransform>().Place({0.5f, 0.5f}, {0, 0});
    auto& image = picture.AddBehaviour<PartImage>();
    image.mirror = mirror;
    return &image;
}

const engine::Sprite* Empty() { return UtilitiesManager::instance ? UtilitiesManager::instance->emptySprite : nullptr; }
}  // namespace

// Only the legs get a sprite here; the other parts wait for UpdateVisuals. The order of the Part
// calls is the drawing order, so a new part must be inserted at its depth.
UiCharacter& UiCharacter::Build(SceneObject& parent, const std::string& name, bool outliner) {
    SceneObject& o = parent.CreateChild(name);
    o.AddBehaviour<RectTransform>().Place({0.5f, 0.5f}, kSize);
    UiCharacter& self = o.AddBehaviour<UiCharacter>();
    self.outlinerCharacter = outliner;
    // Back to front; "Skin" in a name marks the pictures tinted with the character's skin colour.
    self.backImage = Part(o, "Back", {0, 40});
    // Left parts are mirrored, which lets one sprite serve both sides. The trouser and shirt
    // halves share one holder position, so their sideways spread has to come from the sprite and
    // its pivot.
    self.rightLeg0image = Part(o, "RightLeg0Skin", {38, -150});
    self.leftLeg0image = Part(o, "LeftLeg0Skin", {-38, -150}, true);
    self.rightPants0image = Part(o, "RightPants0", {0, -90});
    self.leftPants0image = Part(o, "LeftPants0", {0, -90}, true);
    self.rightPants1image = Part(o, "RightPants1", {0, -90});
    self.leftPants1image = Part(o, "LeftPants1", {0, -90}, true);
    self.rightShoeImage = Part(o, "RightShoe", {44, -205});
    self.leftShoeImage = Part(o, "LeftShoe", {-44, -205}, true);
    self.bodyShirtImage = Part(o, "BodySkin", {0, 40});
    self.rightShirt0image = Part(o, "RightShirt0", {0, 40});
    self.leftShirt0image = Part(o, "LeftShirt0", {0, 40}, true);
    self.rightShirt1image = Part(o, "RightShirt1", {0, 40});
    self.leftShirt1image = Part(o, "LeftShirt1", {0, 40}, true);
    self.rightGloveImage = Part(o, "RightGlove", {114, 10});
    self.leftGloveImage = Part(o, "LeftGlove", {-114, 10}, true);
    self.headImage = Part(o, "HeadSkin", {0, 190});
    const DefinitionsManager* defs = DefinitionsManager::instance;
    // UpdateVisuals has no row for the legs, so their sprite and height are settled here and only
    // their width and tint are set later.
    for (PartImage* leg : {self.rightLeg0image, self.leftLeg0image}) {
        leg->sprite = defs ? defs->uncoloredLeg0 : nullptr;
        FixToOriginalPivot(*leg);
    }
    return self;
}

// Sizes the picture to its sprite and converts the sprite's pivot, measured from the centre in
// sprite units, to a 0 to 1 fraction. A sprite of size {2, 4} with pivot {0.5, -1} gives {0.75,
// 0.25}.
void UiCharacter::FixToOriginalPivot(PartImage& entryImage) {
    auto* rect = entryImage.object().GetBehaviour<RectTransform>();
    if (!rect) return;
    const engine::Sprite* s = entryImage.sprite;
    // Also guards the divisions below against a zero size. Such a picture shrinks to nothing and
    // keeps its old pivot.
    if (!s || s->size.x <= 0 || s->size.y <= 0) {
        rect->sizeDelta = {0, 0};
    } else {
        rect->sizeDelta = s->size * CollectionManager::kPicturePixelsPerUnit;
        rect->pivot = {0.5f + s->pivot.x / s->size.x, 0.5f + s->pivot.y / s->size.y};
    }
    rect->anchoredPosition = {0, 0};
}

// Walks the tree depth first, parents before children. Holders of skin parts also have "Skin" in
// their names but carry no PartImage, so they are not collected.
void UiCharacter::Gather(SceneObject& o) {
    if (auto* image = o.GetBehaviour<PartImage>()) {
        allCharacterImages_.push_back(image);
        if (o.name.find("Skin") != std::string::npos) allSkinColorImages_.push_back(image);
    }
    for (size_t i = 0; i < o.childCount(); ++i) Gather(*o.child(i));
}

// A null character leaves the picture as it was. Otherwise the object ends up active, even if it
// was hidden before.
void UiCharacter::UpdateVisuals(const DefinitionsManager::Item* character) {
    if (!character) return;
    object().SetActive(false);
    object().SetActive(true);
    // Cleared first, because a character without an entry for one of these parts would otherwise
    // keep the previous character's piece.
    for (PartImage* p :
         {rightShirt0image, rightShirt1image, leftShirt0image, leftShirt1image, rightPants0image, rightPants1image,
          leftPants0image, leftPants1image, rightGloveImage, leftGloveImage, backImage})
        if (p) p->sprite = Empty();
    for (PartImage* leg : {leftLeg0image, rightLeg0image})
        if (auto* rect = leg ? leg->object().GetBehaviour<RectTransform>() : nullptr) rect->sizeDelta.x = kLegWidth;
    object().SetLocalScale({1, 1});

    // Gathered once, so a PartImage added under this object after the first update is not tinted.
    if (allCharacterImages_.empty()) Gather(object());
    for (PartImage* p : allSkinColorImages_) p->color = character->skinColor;

    struct Row {
        const char* part;
        std::vector<PartImage*> pictures;
    };
    // Each key is looked up in the item's atlas, and its sprite goes to every picture in the row.
    const Row rows[] = {
        {"Head", {headImage}},
        {"Body", {bodyShirtImage}},
        {"Shirt0", {rightShirt0image, leftShirt0image}},
        {"Shirt1", {rightShirt1image, leftShirt1image}},
        {"Glove", {rightGloveImage, leftGloveImage}},
        {"Pants0", {rightPants0image, leftPants0image}},
        {"Pants1", {rightPants1image, leftPants1image}},
        {"Back", {backImage}},
        {"Shoe", {rightShoeImage, leftShoeImage}},
    };
    for (const Row& row : rows) {
        auto it = character->connectedUiAtlas.find(row.part);
        if (it == character->connectedUiAtlas.end() || !it->second) continue;
        for (PartImage* p : row.pictures) {
            if (!p) continue;
            p->sprite = it->second;
            // Must follow the sprite change, since size and pivot are computed from the new
            // sprite.
            FixToOriginalPivot(*p);
        }
    }

    if (outlinerCharacter && !addedOutlines_) {
        addedOutlines_ = true;
        for (PartImage* p : allCharacterImages_) {
            p->color = engine::Color{0, 0, 0, 1};
            p->silhouette = true;
            p->outlineOffset = kOutlineOffset;
        }
    }
}
