#pragma once
// Owns the game's vector sprites, loaded from JSON (format in Sprite.h), looked up by name.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/render/Sprite.h"

namespace engine {

class SpriteLibrary {
public:
    // Adds every sprite of one document. On any error nothing is added and `error` names the source,
    // the sprite and the shape ("sprites.json: sprite \"Head\" shape 2: unknown type \"blob\"").
    bool LoadSpritesFromJson(const nlohmann::json& doc, std::string& error, std::string_view source = "sprites");
    bool LoadSpritesFromFile(const std::string& path, std::string& error);

    // nullptr when there is no sprite of that name.
    const Sprite* Get(std::string_view name) const;
    bool Contains(std::string_view name) const { return Get(name) != nullptr; }
    size_t size() const { return sprites_.size(); }
    std::vector<std::string> Names() const;  // sorted
    // Every sprite whose name starts with `prefix` (e.g. one character's parts).
    SpriteAtlas Atlas(std::string_view prefix = {}) const;

private:
    std::unordered_map<std::string, std::unique_ptr<Sprite>> sprites_;
};

// Parses one sprite entry; false with a message (without the source prefix) on bad data.
bool ParseSprite(const std::string& name, const nlohmann::json& entry, Sprite& out, std::string& error);

}  // namespace engine
