#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../account/AccountFixture.h"
#include "content/ContentLoader.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/TalentElement.h"
#include "progression/TalentsManager.h"
#include "progression/TalentsScreen.h"

using accounttest::Game;
using accounttest::TempDir;

namespace {

// The game's own talents and sprites, drawn by the headless renderer.
class TalentsScreenRender : public ::testing::Test {
protected:
    void SetUp() override {
        content = ContentLoader::Load(ARENA_CONTENT_DIR);
        for (const auto& file : content.spriteFiles) {
            std::string error;
            ASSERT_TRUE(sprites.LoadSpritesFromFile(file, error)) << error;
        }
        game.defs->Load(content);
        ASSERT_TRUE(game.defs->ResolveSprites([this](const std::string& n) { return sprites.Get(n); }));
        game.StartUp();
        talents = &game.scene.root().CreateChild("TalentsManager").AddBehaviour<TalentsManager>();
        screen = &TalentsScreen::Build(game.scene.root(), *talents);
        game.Frame();
    }

    GameContent content;
    engine::SpriteLibrary sprites;
    TempDir dir;
    Game game{dir.path()};
    TalentsManager* talents = nullptr;
    TalentsScreen* screen = nullptr;
};

}  // namespace

TEST_F(TalentsScreenRender, GaugesFillWithTheTalentColourAsLevelsGrow) {
    ASSERT_EQ(screen->slots.size(), game.defs->talents.size());
    // Seventeen made: the first six earned, five more open, the last two still locked.
    const int32_t levels[] = {5, 3, 4, 2, 1, 2};
    for (int32_t i = 0; i < 6; ++i) talents->SetTalentLevel(i, levels[i]);
    game.collection->ModifyAmount("Currency", 20000);
    talents->OpenTalentsScreen();
    talents->UpgradeTalent();
    // Just after the landing: the burst, the halo and the landed talent's bubble are up.
    game.Frames(static_cast<int>(3.0f / Game::kFrame));
    ASSERT_EQ(talents->GetTeaseCounter(), TalentsManager::kTeaseSteps);

    std::string error;
    auto renderer = engine::Renderer::CreateHeadless(1280, 720, error);
    ASSERT_TRUE(renderer) << error;
    renderer->painter().SetInlineSprites({sprites.Get(content.icons.coinsSingle),
                                          sprites.Get(content.icons.diamondSingle),
                                          sprites.Get(content.icons.energySingle)});
    renderer->BeginFrame(engine::Color::Black());
    for (engine::SceneObject* o = &screen->object(); o; o = o->parent())
        if (auto* canvas = o->GetBehaviour<engine::ui::Canvas>()) canvas->Draw(renderer->painter());
    if (const char* shots = std::getenv("ARENA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(renderer->SavePNG((std::filesystem::path(shots) / "talents-screen.png").string()));
    }

    // Low in the gauge (under the icon): a maxed talent shows its colour, an open talent without
    // a level the bare tile.
    auto gaugeBottom = [&](int slot) {
        engine::Rect r = engine::ui::RectTransform::CanvasRectOf(screen->slots[slot]->fillImage->object());
        engine::Vec2 s = renderer->painter().CanvasToScreen({r.x + r.w / 2, r.y + r.h - 10});
        return renderer->PixelAt(static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const engine::Color maxed = gaugeBottom(0);
    const engine::Color quick = game.defs->talents[0].talentColor;
    EXPECT_GT(maxed.b, maxed.r + 0.3f);  // Quick Feet's blue
    EXPECT_NEAR(maxed.b, quick.b, 0.2f);
    const engine::Color empty = gaugeBottom(7);  // Hair Trigger, open at level 0 unless just drawn
    if (talents->GetTalentLevel(game.defs->talents[7]) == 0) {
        EXPECT_GT(empty.r, 0.8f);
        EXPECT_GT(empty.g, 0.8f);
        EXPECT_GT(empty.b, 0.8f);
    }
}
