/*
 * Turns a sprite's shapes into one triangle list, cut into coloured parts. Build goes through the
 * shapes in order and for each notes where the index list ends, lets a helper append vertices and
 * triangles, and has AddPart record what was added. Round shapes and rects become a ring of points
 * filled as a fan, polygons are cut by ear clipping, and lines and polygon outlines become
 * strokes. An outline is added before its fill, so the fill drawn later covers its inner area.
 * Indices are absolute positions in the shared vertex list, so each helper must take its base
 * before appending.
 */
#include "engine/render/SpriteMesh.h"

#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Positive when b lies counter-clockwise of a with y up, negative when clockwise, zero when they
// are parallel. The ear clipping and the crossing test both rest on this sign.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, with the modulo supplying the closing edge. Positive for counter-clockwise
// outlines: the unit square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1.
float SignedArea(const std::vector<Vec2>& pts) {
    float a = 0;
    for (size_t i = 0, n = pts.size(); i < n; ++i) a += Cross(pts[i], pts[(i + 1) % n]);
    return a / 2;
}

// Segments for a curve of radius r, relative to the sprite's size on screen.
int CurveSegments(float r, float spriteExtent, int detail) {
    static constexpr float kStep[] = {0.16f, 0.08f, 0.04f};  // segment length per sprite extent
    static constexpr int kMin[] = {10, 14, 20};
    // Keeps the division below from meeting a zero extent.
    float extent = std::max(spriteExtent, 1e-4f);
    // Circumference over the wanted segment length. A radius of 0.5 in a sprite of extent 1 gives
    // 20 segments at detail 0 and 40 at detail 1; at detail 2 it gives 79, which the clamp cuts to
    // 72.
    int n = static_cast<int>(std::ceil(2 * kPi * r / (extent * kStep[detail])));
    return std::clamp(n, kMin[detail], 72);
}

// Points run counter-clockwise from the rightmost one. The first is not repeated at the end, since
// Fan closes the ring itself.
void Ellipse(Vec2 c, Vec2 radii, int segments, std::vector<Vec2>& out) {
    out.clear();
    for (int i = 0; i < segments; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        out.push_back({c.x + radii.x * std::cos(a), c.y + radii.y * std::sin(a)});
    }
}

// Builds the outline around the origin, counter-clockwise from the bottom right corner. Each
// rounded corner gives steps + 1 points, so 8 steps make 36 in all.
void RoundedRect(Vec2 c, Vec2 size, float corner, float rotation, int steps, std::vector<Vec2>& out) {
    out.clear();
    float hw = size.x / 2, hh = size.y / 2;
    // No corner may pass half the shorter side, or the arcs would overlap: a 4 by 2 rect with
    // corner 5 gets radius 1 and so has half circles for ends.
    float r = std::clamp(corner, 0.0f, std::min(hw, hh));
    if (r <= 1e-6f) {
        out = {{hw, -hh}, {hw, hh}, {-hw, hh}, {-hw, -hh}};
    } else {
        const Vec2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
        for (int k = 0; k < 4; ++k) {
            // Each corner's arc starts a quarter turn after the last: -90 degrees at the bottom
            // right, 0 at the top right, and so on.
            float start = -kPi / 2 + static_cast<float>(k) * kPi / 2;
            for (int i = 0; i <= steps; ++i) {
                float a = start + (kPi / 2) * static_cast<float>(i) / steps;
                out.push_back({centres[k].x + r * std::cos(a), centres[k].y + r * std::sin(a)});
            }
        }
    }
    // Rotated before it is moved, so the rect turns about its own centre and not about the
    // sprite's pivot.
    for (auto& p : out) p = Rotate(p, rotation) + c;
}

// Convex outline as a fan around its centroid.
void Fan(const std::vector<Vec2>& outline, std::vector<Vec2>& vertices, std::vector<int>& indices) {
    if (outline.size() < 3) return;
    Vec2 c;
    for (auto p : outline) c += p;
    c = c / static_cast<float>(outline.size());
    // Taken before the centre is pushed, so `base` is the centre and the outline starts at base +
    // 1. For a square at base 0 the triangles are 0 1 2, 0 2 3, 0 3 4 and 0 4 1.
    int base = static_cast<int>(vertices.size());
    vertices.push_back(c);
    vertices.insert(vertices.end(), outline.begin(), outline.end());
    int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) {
        indices.push_back(base);
        indices.push_back(base + 1 + i);
        indices.push_back(base + 1 + (i + 1) % n);
    }
}

// Each segment must have the other's ends strictly on opposite sides. Segments that only touch, or
// that lie along the same line, give a zero and don't count as crossing.
bool SegmentsCross(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so touching outlines stay valid.
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Records everything appended to the indices since `firstIndex` as one part. The vertex range
// comes from the smallest and largest index used: 5 6 7 and 5 7 8 give first vertex 5 and count 4.
// When the helper appended nothing, no part is made.
void AddPart(SpriteMesh& mesh, int firstIndex, Color color, bool tint, bool outline) {
    int count = static_cast<int>(mesh.indices.size()) - firstIndex;
    if (count <= 0) return;
    int firstVertex = mesh.indices[firstIndex], lastVertex = firstVertex;
    for (int i = firstIndex; i < firstIndex + count; ++i) {
        firstVertex = std::min(firstVertex, mesh.indices[i]);
        lastVertex = std::max(lastVertex, mesh.indices[i]);
    }
    mesh.parts.push_back({firstVertex, lastVertex - firstVertex + 1, firstIndex, count, color, tint, outline});
}

// Hashes the raw bytes of `v`, so T must be plain data without pointers or padding. That is why
// Fingerprint feeds a shape field by field and its points one at a time.
template <class T>
void Mix(uint64_t& h, const T& v) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
}

}  // namespace

bool PolygonSelfIntersects(const std::vector<Vec2>& pts) {
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % n];
        for (size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a point and are left out, including the last edge with the
            // first, which meet through the wrap. A triangle therefore has no pair to test.
            if (j == i || (j + 1) % n == i || (i + 1) % n == j) continue;
            if (SegmentsCross(a, b, pts[j], pts[(j + 1) % n])) return true;
        }
    }
    return false;
}

// Cuts off one convex corner at a time until three are left. The square (0,0), (1,0), (1,1), (0,1)
// first yields the ear 3 0 1 and then the remainder 1 2 3.
bool TriangulatePolygon(const std::vector<Vec2>& points, int base, std::vector<int>& indices) {
    // Work on a copy of the indices without repeated neighbours, counter-clockwise.
    std::vector<int> ring;
    for (int i = 0, n = static_cast<int>(points.size()); i < n; ++i) {
        // Drops points within about 1e-6 of the last one kept; an edge without length would have
        // no direction for the corner tests.
        if (!ring.empty() && (points[ring.back()] - points[i]).SqrLength() < 1e-12f) continue;
        ring.push_back(i);
    }
    while (ring.size() > 1 && (points[ring.back()] - points[ring.front()]).SqrLength() < 1e-12f) ring.pop_back();
    if (ring.size() < 3) return false;
    std::vector<Vec2> outline;
    for (int i : ring) outline.push_back(points[i]);
    float area = SignedArea(outline);
    // A near-zero area means the points lie on a line or the loops cancel out, and then the
    // winding can't be told from the sign.
    if (std::fabs(area) < 1e-9f || PolygonSelfIntersects(outline)) return false;
    // Only the ring of indices is turned round. The indices still refer to `points` in the
    // caller's order, and the triangles come out counter-clockwise.
    if (area < 0) std::reverse(ring.begin(), ring.end());

    // Triangles collect here and reach `indices` only on success, so a failure halfway appends
    // nothing.
    std::vector<int> out;
    size_t guard = ring.size() * ring.size() + 8;
    while (ring.size() > 3 && guard-- > 0) {
        size_t n = ring.size();
        bool clipped = false;
        for (size_t i = 0; i < n && !clipped; ++i) {
            int ip = ring[(i + n - 1) % n], ic = ring[i], in = ring[(i + 1) % n];
            Vec2 a = points[ip], b = points[ic], c = points[in];
            if (Cross(b - a, c - b) <= 1e-12f) continue;  // reflex or flat: not an ear
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                int ik = ring[k];
                if (ik == ip || ik == ic || ik == in) continue;
                Vec2 p = points[ik];
                // Another ring entry may sit exactly on a corner of this triangle, where an
                // outline touches itself; it must not block the ear.
                if (p == a || p == b || p == c) continue;
                if (InTriangle(p, a, b, c)) empty = false;
            }
            if (!empty) continue;
            out.insert(out.end(), {base + ip, base + ic, base + in});
            ring.erase(ring.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) {
            // Only flat corners left to remove; drop one and carry on.
            bool dropped = false;
            // The tolerance is wider than in the ear test, so nearly flat corners can go as well.
            // Removing one costs next to no area and adds no triangle.
            for (size_t i = 0; i < n; ++i) {
                Vec2 a = points[ring[(i + n - 1) % n]], b = points[ring[i]], c = points[ring[(i + 1) % n]];
                if (std::fabs(Cross(b - a, c - b)) <= 1e-9f) {
                    ring.erase(ring.begin() + static_cast<long>(i));
                    dropped = true;
                    break;
                }
            }
            // Neither an ear nor a flat corner: without this return the ring would stay the same
            // on every further pass.
            if (!dropped) return false;
        }
    }
    if (ring.size() == 3) out.insert(out.end(), {base + ring[0], base + ring[1], base + ring[2]});
    indices.insert(indices.end(), out.begin(), out.end());
    return true;
}

// Puts two vertices at each point, one on either side of the line, and joins neighbouring pairs
// with two triangles. Fewer than two distinct points or no width appends nothing, and then AddPart
// makes no part.
void StrokePolyline(const std::vector<Vec2>& points, float width, bool closed, std::vector<Vec2>& vertices,
                    std::vector<int>& indices) {
    std::vector<Vec2> pts;
    for (auto p : points)
        if (pts.empty() || (pts.back() - p).SqrLength() > 1e-12f) pts.push_back(p);
    if (closed && pts.size() > 2 && (pts.back() - pts.front()).SqrLength() < 1e-12f) pts.pop_back();
    int n = static_cast<int>(pts.size());
    if (n < 2 || width <= 0) return;
    float hw = width / 2;
    // Unit normal to the left of the direction from i to j: going right, (1, 0), it is (0, 1).
    // Repeated points were removed above because they have no direction.
    auto normal = [&](int i, int j) {
        Vec2 d = (pts[j] - pts[i]).Normalized();
        return Vec2{-d.y, d.x};
    };
    int base = static_cast<int>(vertices.size());
    for (int i = 0; i < n; ++i) {
        bool hasPrev = closed || i > 0, hasNext = closed || i < n - 1;
        Vec2 nPrev = hasPrev ? normal((i + n - 1) % n, i) : Vec2{};
        Vec2 nNext = hasNext ? normal(i, (i + 1) % n) : Vec2{};
        Vec2 m;
        float len = hw;
        // At a join the offset follows the bisector and is lengthened by hw / d so that both
        // segments keep their width. For width 2 through (0,0), (4,0), (4,4), d is about 0.707,
        // the length 1.414, and the corner's vertices are (3,1) and (5,-1). The limit of 3 * hw
        // takes over once d falls below a third.
        if (hasPrev && hasNext) {
            m = (nPrev + nNext).Normalized();
            if (m.SqrLength() < 1e-12f) m = nNext;  // turns straight back
            float d = Dot(m, nNext);
            len = d > 1e-3f ? std::min(hw / d, hw * 3) : hw * 3;  // mitre limit keeps spikes short
        } else {
            // An open end has one neighbour and uses its normal, so the stroke stops square at the
            // point.
            m = hasPrev ? nPrev : nNext;
        }
        vertices.push_back(pts[i] + m * len);
        vertices.push_back(pts[i] - m * len);
    }
    int segments = closed ? n : n - 1;
    for (int s = 0; s < segments; ++s) {
        // The wrap matters only for a closed line, where the last segment returns to the first
        // pair of vertices.
        int a = base + 2 * s, b = base + 2 * ((s + 1) % n);
        indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
    }
}

// The name and pivot are left out because Build doesn't read them. A new Shape field that Build
// uses must be mixed in here too, or a change to it would go unnoticed. The detail level isn't
// part of the hash, so meshes of one sprite at different levels share it.
uint64_t SpriteMesh::Fingerprint(const Sprite& sprite) {
    uint64_t h = 1469598103934665603ull;
    Mix(h, sprite.size);
    Mix(h, sprite.shapes.size());
    for (const Shape& s : sprite.shapes) {
        Mix(h, s.kind);
        Mix(h, s.center);
        Mix(h, s.size);
        Mix(h, s.corner);
        Mix(h, s.rotation);
        Mix(h, s.width);
        Mix(h, s.fill);
        Mix(h, s.outline);
        Mix(h, s.outlineWidth);
        Mix(h, s.tint);
        // The count goes in before the points, to mark where this shape's list ends and the next
        // shape begins.
        Mix(h, s.points.size());
        for (auto p : s.points) Mix(h, p);
    }
    return h;
}

SpriteMesh SpriteMesh::Build(const Sprite& sprite, int detail) {
    // `detail` indexes the tables in CurveSegments, so it has to stay within 0 to 2.
    detail = std::clamp(detail, 0, kDetailLevels - 1);
    const int cornerSteps = 2 << detail;  // 2, 4 or 8 per quarter turn
    SpriteMesh mesh;
    mesh.fingerprint = Fingerprint(sprite);
    float extent = std::max(sprite.size.x, sprite.size.y);
    std::vector<Vec2> outline;
    for (const Shape& s : sprite.shapes) {
        float ow = s.outlineWidth;
        bool hasOutline = ow > 0 && s.outline.a > 0;
        switch (s.kind) {
            case Shape::Kind::Circle:
            case Shape::Kind::Ellipse: {
                Vec2 radii = s.kind == Shape::Kind::Circle ? Vec2{s.size.x, s.size.x} : s.size;
                // Sized for the outer radius and used for outline and fill alike, so their points
                // sit at the same angles and the band between them stays even.
                int seg = CurveSegments(std::max(radii.x, radii.y) + ow, extent, detail);
                if (hasOutline) {
                    int first = static_cast<int>(mesh.indices.size());
                    // A whole larger ellipse and not a ring: a translucent fill lets the outline's
                    // colour show through.
                    Ellipse(s.center, radii + Vec2{ow, ow}, seg, outline);
                    Fan(outline, mesh.vertices, mesh.indices);
                    AddPart(mesh, first, s.outline, s.tint, true);
                }
                int first = static_cast<int>(mesh.indices.size());
                Ellipse(s.center, radii, seg, outline);
                Fan(outline, mesh.vertices, mesh.indices);
                AddPart(mesh, first, s.fill, s.tint, false);
                break;
            }
            case Shape::Kind::Rect: {
                if (hasOutline) {
                    int first = static_cast<int>(mesh.indices.size());
                    // Grows by `ow` on each side, and the corner radius with it, so the band keeps
                    // its width round the bend. A 4 by 2 rect with corner 0.5 and `ow` 0.1 becomes
                    // 4.2 by 2.2 with corner 0.6. Sharp corners stay sharp.
                    RoundedRect(s.center, s.size + Vec2{2 * ow, 2 * ow}, s.corner > 0 ? s.corner + ow : 0, s.rotation,
                                cornerSteps, outline);
                    Fan(outline, mesh.vertices, mesh.indices);
                    AddPart(mesh, first, s.outline, s.tint, true);
                }
                int first = static_cast<int>(mesh.indices.size());
                RoundedRect(s.center, s.size, s.corner, s.rotation, cornerSteps, outline);
                Fan(outline, mesh.vertices, mesh.indices);
                AddPart(mesh, first, s.fill, s.tint, false);
                break;
            }
            case Shape::Kind::Polygon: {
                if (hasOutline) {
                    // Centred on the edge at twice the width: the fill on top leaves `ow` outside.
                    int first = static_cast<int>(mesh.indices.size());
                    StrokePolyline(s.points, 2 * ow, true, mesh.vertices, mesh.indices);
                    AddPart(mesh, first, s.outline, s.tint, true);
                }
                int first = static_cast<int>(mesh.indices.size());
                // Read after the stroke has added its vertices and before the polygon adds its
                // own, so base + i is the place point i will take.
                int base = static_cast<int>(mesh.vertices.size());
                if (TriangulatePolygon(s.points, base, mesh.indices)) {
                    // All points go in, even repeats that the triangulation skipped, because its
                    // indices count positions in the full list.
                    mesh.vertices.insert(mesh.vertices.end(), s.points.begin(), s.points.end());
                } else {
                    Fan(s.points, mesh.vertices, mesh.indices);  // checked at load; best effort here
                }
                AddPart(mesh, first, s.fill, s.tint, false);
                break;
            }
            case Shape::Kind::Line: {
                if (hasOutline) {
                    int first = static_cast<int>(mesh.indices.size());
                    // Longer at both ends too, so the outline closes round the line's caps.
                    std::vector<Vec2> ext = s.points;
                    if (ext.size() >= 2) {
                        ext.front() = ext.front() + (ext[0] - ext[1]).Normalized() * ow;
                        size_t n = ext.size();
                        ext.back() = ext.back() + (ext[n - 1] - ext[n - 2]).Normalized() * ow;
                    }
                    StrokePolyline(ext, s.width + 2 * ow, false, mesh.vertices, mesh.indices);
                    AddPart(mesh, first, s.outline, s.tint, true);
                }
                int first = static_cast<int>(mesh.indices.size());
                StrokePolyline(s.points, s.width, false, mesh.vertices, mesh.indices);
                AddPart(mesh, first, s.fill, s.tint, false);
                break;
            }
        }
    }
    return mesh;
}

}  // namespace engine
