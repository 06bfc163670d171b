#pragma once
// Triangles of a vector sprite in its own space (y up, sprite units), built once per sprite and
// reused every frame: the painter only transforms and colours them.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

struct SpriteMesh {
    // One coloured layer: a shape's outline or its fill, in drawing order.
    struct Part {
        int firstVertex = 0;  // a part's vertices are its own and contiguous
        int vertexCount = 0;
        int firstIndex = 0;
        int indexCount = 0;
        Color color;
        bool tint = true;
        bool outline = false;
    };
    std::vector<Vec2> vertices;
    std::vector<int> indices;  // triangle list into `vertices`
    std::vector<Part> parts;
    uint64_t fingerprint = 0;  // of the sprite data the mesh was built from

    // Curve detail: 0 for sprites a few dozen pixels across, 1 for mid sizes, 2 for large ones.
    static constexpr int kDetailLevels = 3;
    static SpriteMesh Build(const Sprite& sprite, int detail = kDetailLevels - 1);
    // The detail level for a sprite whose box spans `pixels` on screen.
    static int DetailFor(float pixels) { return pixels < 80 ? 0 : pixels < 300 ? 1 : 2; }
    // Hash of everything that shapes the mesh, so a changed sprite at the same address is rebuilt.
    static uint64_t Fingerprint(const Sprite& sprite);
};

// Ear clipping of a simple polygon (convex or concave, either winding). Appends triangles as
// indices into `points`, offset by `base`; returns false when the outline is degenerate or crosses
// itself (then nothing is appended).
bool TriangulatePolygon(const std::vector<Vec2>& points, int base, std::vector<int>& indices);

// A polyline of the given width as triangles with mitred joins; `closed` joins the last point to
// the first.
void StrokePolyline(const std::vector<Vec2>& points, float width, bool closed, std::vector<Vec2>& vertices,
                    std::vector<int>& indices);

// True when two non-adjacent edges of the closed outline cross.
bool PolygonSelfIntersects(const std::vector<Vec2>& points);

}  // namespace engine
