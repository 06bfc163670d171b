#pragma once
// The checks of one sprite's shapes (their types, points, sizes and colours); only names and
// structure: the renderer reads the shapes.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "content/ContentEntry.h"
#include "content/ContentPrefetch.h"

class SpriteShapeCheck {
public:
    // Throws ContentError naming the sprite's entry.
    static void Check(const nlohmann::json& sprite, const ContentEntry& ctx);
    // The first sprite of a sprite file the check refuses. Only reads the document, so it runs on
    // the file's prefetch thread; nothing for a file of the wrong shape (the loader names that).
    static std::optional<ContentPrefetch::Refusal> FirstRefused(const std::string& fileLabel,
                                                                const nlohmann::json& doc);
};
