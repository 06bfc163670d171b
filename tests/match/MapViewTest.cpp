// The arena picture: where two walls meet, neither wall's shadow lies on the other's block.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/render/SpriteRenderer.h"
#include "match/MapView.h"

namespace {

TEST(MapViewTest, NoWallShadowIsDrawnOverABlock) {
    MapData map;
    map.floorSize = {20, 20};
    map.floorColor = {0.8f, 0.7f, 0.6f, 1};
    map.wallColor = {0.5f, 0.4f, 0.3f, 1};
    // An arena corner: the left wall's shadow falls toward the bottom wall it touches.
    map.walls = {WallData{{-9, 0}, {2, 20}, 0}, WallData{{0, -9}, {20, 2}, 0}, WallData{{3, 3}, {2, 2}, 30}};
    engine::SceneObject root{"Map"};
    MapView::Build(root, map);
    const engine::Sprite& arena = *root.FindChild("Floor")->GetBehaviour<engine::SpriteRenderer>()->sprite;

    // The slab comes first; after it, a wall's shadow is a see-through rect and a block an opaque one.
    int blocks = 0;
    int shadows = 0;
    for (size_t i = 1; i < arena.shapes.size(); ++i) {
        const engine::Shape& s = arena.shapes[i];
        if (s.kind != engine::Shape::Kind::Rect) continue;
        if (s.fill.a < 1) {
            ++shadows;
            EXPECT_EQ(blocks, 0) << "shape " << i << " is a shadow drawn after a block";
        } else {
            ++blocks;
        }
    }
    EXPECT_EQ(shadows, 6);  // each wall's side and top cast one
    EXPECT_EQ(blocks, 6);
}

}  // namespace
