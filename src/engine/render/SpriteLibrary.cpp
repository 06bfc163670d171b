/*
 * Turns JSON documents into sprites that the library owns and hands out by name. Control runs from
 * the file to the parsed document, then sprite by sprite and shape by shape down to the small Read
 * helpers; each step returns false with a message, and its caller puts the shape, sprite or source
 * in front. New sprites wait in a local list until the whole document has passed, so a failed load
 * leaves the map as it was. Get and Atlas give out pointers to sprites held by unique_ptr, which
 * stay valid when a later load makes the map rehash.
 */
#include "engine/render/SpriteLibrary.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/render/RichText.h"
#include "engine/render/SpriteMesh.h"

namespace engine {

namespace {

using nlohmann::json;

// An absent optional key succeeds and leaves `out` untouched, so whatever default the caller put
// there stands. A key that is present but malformed fails even when it is optional.
bool ReadVec2(const json& j, const char* key, Vec2& out, std::string& error, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = std::string("missing \"") + key + "\"";
        return !required;
    }
    // The order of these tests matters: the array and its size are checked before the elements are
    // indexed, because indexing a const json value out of range is undefined.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        error = std::string("\"") + key + "\" must be [x, y]";
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadNumber(const json& j, const char* key, float& out, std::string& error, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) error = std::string("missing \"") + key + "\"";
        return !required;
    }
    if (!it->is_number()) {
        error = std::string("\"") + key + "\" must be a number";
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadColor(const json& j, const char* key, Color& out, std::string& error) {
    auto it = j.find(key);
    // Without the key the Shape default stays: white for the fill, clear for the outline.
    if (it == j.end()) return true;
    if (!it->is_string() || !ParseHexColor(it->get<std::string>(), out)) {
        error = std::string("\"") + key + "\" must be \"#rrggbb\" or \"#rrggbbaa\", got " + it->dump();
        return false;
    }
    return true;
}

// Counts the points as written, repeats included. A polygon of three points with two equal passes
// here and is turned down later by the triangulation in ParseShape.
bool ReadPoints(const json& j, size_t minCount, std::vector<Vec2>& out, std::string& error) {
    auto it = j.find("points");
    if (it == j.end() || !it->is_array()) {
        error = "missing \"points\" list";
        return false;
    }
    out.clear();
    for (const auto& p : *it) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
            error = "each point must be [x, y]";
            return false;
        }
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    if (out.size() < minCount) {
        error = "needs at least " + std::to_string(minCount) + " points";
        return false;
    }
    return true;
}

// Reads the keys common to all types first, then those of the one type. Fields are written as they
// are read, so after a false return `s` may be half filled and must be dropped, as ParseSprite
// does. Keys that the type doesn't use are ignored without a message.
bool ParseShape(const json& j, Shape& s, std::string& error) {
    if (!j.is_object()) {
        error = "must be an object";
        return false;
    }
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) {
        error = "missing \"type\"";
        return false;
    }
    std::string t = type->get<std::string>();
    if (!ReadColor(j, "fill", s.fill, error) || !ReadColor(j, "outline", s.outline, error) ||
        !ReadNumber(j, "outlineWidth", s.outlineWidth, error, false))
        return false;
    if (s.outlineWidth < 0) {
        error = "\"outlineWidth\" must not be negative";
        return false;
    }
    if (auto tint = j.find("tint"); tint != j.end()) {
        if (!tint->is_boolean()) {
            error = "\"tint\" must be true or false";
            return false;
        }
        s.tint = tint->get<bool>();
    }
    if (t == "circle") {
        s.kind = Shape::Kind::Circle;
        float r = 0;
        if (!ReadVec2(j, "center", s.center, error, false) || !ReadNumber(j, "radius", r, error, true)) return false;
        if (r <= 0) {
            error = "\"radius\" must be positive";
            return false;
        }
        // A radius of 3 becomes size {3, 3}; the mesh builder reads only x for a circle.
        s.size = {r, r};
    } else if (t == "ellipse") {
        s.kind = Shape::Kind::Ellipse;
        if (!ReadVec2(j, "center", s.center, error, false) || !ReadVec2(j, "radii", s.size, error, true)) return false;
        if (s.size.x <= 0 || s.size.y <= 0) {
            error = "\"radii\" must be positive";
            return false;
        }
    } else if (t == "rect") {
        s.kind = Shape::Kind::Rect;
        if (!ReadVec2(j, "center", s.center, error, false) || !ReadVec2(j, "size", s.size, error, true) ||
            !ReadNumber(j, "corner", s.corner, error, false) || !ReadNumber(j, "rotation", s.rotation, error, false))
            return false;
        // A corner larger than the rect is accepted here, since RoundedRect limits it to half the
        // shorter side when the mesh is built.
        if (s.size.x <= 0 || s.size.y <= 0 || s.corner < 0) {
            error = "\"size\" must be positive and \"corner\" not negative";
            return false;
        }
    } else if (t == "polygon") {
        s.kind = Shape::Kind::Polygon;
        if (!ReadPoints(j, 3, s.points, error)) return false;
        // A trial run whose triangles are thrown away; only the verdict counts. SpriteMesh::Build
        // triangulates the same points again, so a polygon accepted here succeeds there too.
        std::vector<int> scratch;
        if (!TriangulatePolygon(s.points, 0, scratch)) {
            error = "polygon is degenerate or its edges cross";
            return false;
        }
    } else if (t == "line") {
        s.kind = Shape::Kind::Line;
        if (!ReadPoints(j, 2, s.points, error) || !ReadNumber(j, "width", s.width, error, true)) return false;
        if (s.width <= 0) {
            error = "\"width\" must be positive";
            return false;
        }
    } else {
        error = "unknown type \"" + t + "\"";
        return false;
    }
    return true;
}

}  // namespace

// Fills a local sprite and moves it to `out` at the very end, so a failure leaves `out` unchanged.
bool ParseSprite(const std::string& name, const json& entry, Sprite& out, std::string& error) {
    if (!entry.is_object()) {
        error = "must be an object";
        return false;
    }
    Sprite s;
    s.name = name;
    if (!ReadVec2(entry, "size", s.size, error, true) || !ReadVec2(entry, "pivot", s.pivot, error, false)) return false;
    if (s.size.x <= 0 || s.size.y <= 0) {
        error = "\"size\" must be positive";
        return false;
    }
    auto shapes = entry.find("shapes");
    if (shapes == entry.end() || !shapes->is_array() || shapes->empty()) {
        error = "needs a non-empty \"shapes\" list";
        return false;
    }
    for (size_t i = 0; i < shapes->size(); ++i) {
        // A fresh Shape each time, so that no optional field carries over from the shape before.
        Shape shape;
        std::string why;
        if (!ParseShape((*shapes)[i], shape, why)) {
            // The index counts from zero: a fault in the third shape is reported as "shape 2".
            error = "shape " + std::to_string(i) + ": " + why;
            return false;
        }
        s.shapes.push_back(std::move(shape));
    }
    out = std::move(s);
    return true;
}

bool SpriteLibrary::LoadSpritesFromJson(const json& doc, std::string& error, std::string_view source) {
    std::string src(source);
    if (!doc.is_object()) {
        error = src + ": not a JSON object";
        return false;
    }
    auto version = doc.find("version");
    // The number must be written as an integer; 1.0 is refused.
    if (version == doc.end() || !version->is_number_integer() || version->get<int>() != 1) {
        error = src + ": \"version\" must be 1";
        return false;
    }
    auto sprites = doc.find("sprites");
    if (sprites == doc.end() || !sprites->is_object()) {
        error = src + ": missing \"sprites\" object";
        return false;
    }
    std::vector<std::unique_ptr<Sprite>> loaded;
    for (auto it = sprites->begin(); it != sprites->end(); ++it) {
        // Checks against sprites from earlier loads, so loading the same document twice fails.
        // Names within one document can't clash, because a json object holds each key once.
        if (sprites_.count(it.key())) {
            error = src + ": sprite \"" + it.key() + "\" is already defined";
            return false;
        }
        auto s = std::make_unique<Sprite>();
        std::string why;
        if (!ParseSprite(it.key(), it.value(), *s, why)) {
            error = src + ": sprite \"" + it.key() + "\" " + why;
            return false;
        }
        loaded.push_back(std::move(s));
    }
    for (auto& s : loaded) {
        // The key is a copy because the sprite keeps its own name. The emplace finds no existing
        // entry, as every name was checked in the loop above.
        std::string key = s->name;
        sprites_.emplace(std::move(key), std::move(s));
    }
    return true;
}

bool SpriteLibrary::LoadSpritesFromFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    // The false turns parse exceptions off; bad or empty input comes back as a discarded value
    // instead, tested next.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path + ": not valid JSON";
        return false;
    }
    return LoadSpritesFromJson(doc, error, path);
}

const Sprite* SpriteLibrary::Get(std::string_view name) const {
    // The map is keyed by std::string with the default hash, so the view has to be made into a
    // string for the lookup.
    auto it = sprites_.find(std::string(name));
    return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    for (auto& [name, s] : sprites_) names.push_back(name);
    // An unordered_map has no dependable order; sorting makes the result the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// A snapshot of borrowed pointers: sprites loaded later don't appear in it, and it must not
// outlive the library. An empty prefix matches every name, and "Arm" would also take in "Armour".
SpriteAtlas SpriteLibrary::Atlas(std::string_view prefix) const {
    SpriteAtlas atlas;
    for (auto& [name, s] : sprites_)
        if (name.starts_with(prefix)) atlas.emplace(name, s.get());
    return atlas;
}

}  // namespace engine
