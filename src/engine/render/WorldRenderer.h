#pragma once
// Draws the world: every visible SpriteRenderer under a scene object, sorted by sorting order
// and then scene-tree order, through a camera.
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Painter.h"
#include "engine/render/SpriteRenderer.h"

namespace engine {

class WorldRenderer {
public:
    // Sets the camera viewport to the painter's canvas (and, for an SdlPainter, its canvas scale, so
    // camera.WorldToScreen matches the frame), then draws shadows and sprites. Sprites wholly outside
    // the view are skipped.
    void Draw(SceneObject& root, Camera& camera, Painter& painter);

    // The visible sprite renderers under `root` in drawing order (valid until the next call).
    const std::vector<SpriteRenderer*>& Collect(SceneObject& root);
    int drawnLastFrame() const { return drawn_; }

    // A drop shadow: the sprite's silhouette this much wider, in this colour.
    static constexpr float kShadowSpread = 1.03f;
    static Color ShadowTint(const SpriteRenderer& sr);

private:
    struct Entry {
        SpriteRenderer* renderer;
        int treeIndex;
    };
    void Visit(SceneObject& o);
    std::vector<Entry> entries_;
    std::vector<SpriteRenderer*> ordered_;
    int drawn_ = 0;
};

}  // namespace engine
