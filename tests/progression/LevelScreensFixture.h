#pragma once
// A signed-in game (real SQLite file) with the utilities the level and upgrade screens draw
// with, game-time helpers, and a way to load the authored content and render a screen to a PNG.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../account/AccountFixture.h"
#include "content/ContentLoader.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "match/UtilitiesManager.h"

namespace levelstest {

using accounttest::MakeItem;

inline DefinitionsManager::Item Weapon(std::string id, DefinitionsManager::itemType type, int tier, int unlockLevel,
                                       const engine::Sprite* picture = nullptr) {
    DefinitionsManager::Item item = MakeItem(std::move(id), type, tier);
    item.unlockLevelRequirement = unlockLevel;
    item.uiSprite = picture;
    return item;
}

class LevelScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        utilities = &game.scene.root().CreateChild("UtilitiesManager").AddBehaviour<UtilitiesManager>();
        coinsIcon.name = "coins";
        gemsIcon.name = "gems";
        emptyIcon.name = "empty";
        utilities->coinsSingle = &coinsIcon;
        utilities->diamondSingle = &gemsIcon;
        utilities->emptySprite = &emptyIcon;
        game.StartUp();
    }

    // Runs frames until at least `seconds` of game time have passed.
    void Advance(float seconds) {
        const float until = engine::Time::time + seconds;
        while (engine::Time::time < until - 1e-4f) game.Frame(0.05f);
    }

    // Replaces the test items with the game's authored ones (pictures included).
    void LoadAuthoredContent() {
        content = ContentLoader::Load(ContentLoader::DefaultFolder());
        std::string error;
        for (const auto& file : content.spriteFiles) {
            ASSERT_TRUE(sprites.LoadSpritesFromFile(file, error)) << error;
        }
        auto lookup = [this](const std::string& name) { return sprites.Get(name); };
        game.defs->Load(content);
        ASSERT_TRUE(game.defs->ResolveSprites(lookup));
        ASSERT_TRUE(utilities->SetTiersAndIcons(content, lookup));
    }

    // Draws every canvas above `screen` headless; saved under ARENA_SCREENSHOT_DIR when set.
    std::unique_ptr<engine::Renderer> Render(engine::SceneObject& screen, const std::string& fileName) {
        std::string error;
        auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
        EXPECT_TRUE(renderer) << error;
        if (!renderer) return renderer;
        renderer->painter().SetInlineSprites({sprites.Get(content.icons.coinsSingle),
                                              sprites.Get(content.icons.diamondSingle),
                                              sprites.Get(content.icons.energySingle)});
        renderer->BeginFrame(engine::Color{0.25f, 0.55f, 0.85f, 1});
        for (engine::SceneObject* o = &screen; o; o = o->parent())
            if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
        if (const char* dir = std::getenv("ARENA_SCREENSHOT_DIR")) {
            EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(dir) / fileName).string()));
        }
        return renderer;
    }

    // The colour drawn at a point of an element, given as fractions of its rect from the top left.
    static engine::Color ColourAt(engine::Renderer& renderer, const engine::SceneObject& element,
                                  engine::Vec2 at = {0.5f, 0.5f}) {
        const engine::Rect r = engine::ui::RectTransform::CanvasRectOf(element);
        const engine::Vec2 c{r.x + r.w * at.x, r.y + r.h * at.y};
        const engine::Vec2 s = renderer.painter().CanvasToScreen(c);
        return renderer.PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    }

    accounttest::TempDir dir;
    accounttest::Game game{dir.path()};
    UtilitiesManager* utilities = nullptr;
    engine::Sprite coinsIcon, gemsIcon, emptyIcon;
    GameContent content;
    engine::SpriteLibrary sprites;
};

}  // namespace levelstest
