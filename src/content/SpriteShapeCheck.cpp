/*
 * Validates the sprites of one parsed sprite file and builds nothing from them. FirstRefused walks
 * the "sprites" object and hands each entry to Check, which throws at the first broken rule. The
 * exception is caught and returned as a value beside the sprite's name, so it can leave the thread
 * it was thrown on.
 */
#include "content/SpriteShapeCheck.h"

#include <string>

using json = nlohmann::json;

void SpriteShapeCheck::Check(const json& s, const ContentEntry& ctx) {
    ctx.RequireObject(s);
    ctx.OnlyKeys(s, {"size", "pivot", "shapes"});
    const engine::Vec2 size = ctx.Vec2(s, "size");
    if (size.x <= 0 || size.y <= 0) ctx.Fail("size", "must be positive");
    if (const json* pivot = ctx.Find(s, "pivot")) ctx.ToVec2(*pivot, "pivot");
    const json& shapes = ctx.NonEmptyArray(s, "shapes");
    for (size_t i = 0; i < shapes.size(); ++i) {
        const json& sh = shapes[i];
        const ContentEntry c = ctx.Index("shapes", i);
        c.RequireObject(sh);
        const std::string type = c.Str(sh, "type");
        // The count is tested before the coordinates, so a polygon with two points fails as too
        // short even when one of them is malformed.
        auto points = [&](size_t least) {
            const json& p = c.Array(sh, "points");
            if (p.size() < least) c.Fail("points", "needs at least " + std::to_string(least) + " points");
            for (const auto& q : p) c.ToVec2(q, "points");
        };
        if (type == "circle") {
            c.Vec2(sh, "center");
            if (c.ToFloat(c.Get(sh, "radius"), "radius") <= 0) c.Fail("radius", "must be positive");
        } else if (type == "ellipse") {
            c.Vec2(sh, "center");
            c.Vec2(sh, "radii");
        } else if (type == "rect") {
            c.Vec2(sh, "center");
            c.Vec2(sh, "size");
        } else if (type == "polygon") {
            points(3);
        } else if (type == "line") {
            points(2);
            if (c.ToFloat(c.Get(sh, "width"), "width") <= 0) c.Fail("width", "must be positive");
        } else {
            c.Fail("type", "unknown shape type " + ContentEntry::Quote(type));
        }
        // One key list serves all shape types, and it is tested after the type, so an unknown type
        // is reported before an unknown key.
        c.OnlyKeys(sh, {"type", "center", "radius", "radii", "size", "corner", "rotation", "points", "width", "fill",
                        "outline", "outlineWidth", "tint"});
        // These optional values are read only for the error a wrong one raises; the results are
        // dropped.
        if (const json* f = c.Find(sh, "fill")) c.ToColor(*f, "fill");
        if (const json* o = c.Find(sh, "outline")) c.ToColor(*o, "outline");
        c.FloatOr(sh, "outlineWidth", 0);
        c.BoolOr(sh, "tint", true);
    }
}

std::optional<ContentPrefetch::Refusal> SpriteShapeCheck::FirstRefused(const std::string& fileLabel, const json& doc) {
    // For a document that is not an object both sides are doc.end(), so the next line returns
    // before anything is dereferenced.
    const auto sprites = doc.is_object() ? doc.find("sprites") : doc.end();
    if (sprites == doc.end() || !sprites->is_object()) return std::nullopt;
    const ContentEntry file{fileLabel, ""};
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        try {
            Check(*it, file.At("sprites " + ContentEntry::Quote(it.key())));
        } catch (...) {
            return ContentPrefetch::Refusal{it.key(), std::current_exception()};
        }
    }
    return std::nullopt;
}
