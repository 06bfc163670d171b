/*
 * Turns JSON values into checked C++ values, one call per field. A ContentEntry is just two texts,
 * extended by At() and Index() as a loader goes deeper, and each refusal goes through Fail(),
 * which never returns, so the code after a check can rely on it. The To... readers check a value
 * already in hand, the plainly named ones fetch a required key first, and the ...Or ones fall back
 * only when the key is absent. A key that is present with the wrong type, null included, is
 * refused rather than replaced by the fallback.
 */
#pragma once
// Reading one authored content file: where a value sits (the file as shown to the user and the path
// of the entry inside it) and typed readers that throw ContentError naming that place.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentError.h"
#include "engine/core/Math.h"

// Where a value sits: the file as shown to the user and the path of the entry inside it.
struct ContentEntry {
    static std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

    std::string file;
    std::string entry;

    // No separator is added, so a nested name brings its own dot: ".floor" under maps[2] gives
    // maps[2].floor.
    ContentEntry At(const std::string& sub) const { return {file, entry.empty() ? sub : entry + sub}; }
    // The dot is added only below another entry: "maps" and 2 at the top give maps[2], and "walls"
    // and 0 under that give maps[2].walls[0].
    ContentEntry Index(const std::string& list, size_t i) const {
        return At((entry.empty() ? "" : ".") + list + "[" + std::to_string(i) + "]");
    }

    // Leaves out the parts that are empty. Entry maps[2] with key name gives `maps.json: maps[2]
    // "name": missing`; with neither entry nor key only the file and the message remain.
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const {
        std::string where = entry;
        if (!key.empty()) where += (where.empty() ? "" : " ") + Quote(key);
        throw ContentError(file + ": " + (where.empty() ? "" : where + ": ") + message);
    }

    // The result refers into `obj`, which must outlive it; the same holds for Find(), Array() and
    // NonEmptyArray().
    const nlohmann::json& Get(const nlohmann::json& obj, std::string_view key) const {
        auto it = obj.find(std::string(key));
        if (it == obj.end()) Fail(key, "missing");
        return *it;
    }
    const nlohmann::json* Find(const nlohmann::json& obj, std::string_view key) const {
        auto it = obj.find(std::string(key));
        return it == obj.end() ? nullptr : &*it;
    }
    void RequireObject(const nlohmann::json& v, std::string_view key = {}) const {
        if (!v.is_object()) Fail(key, "expected an object");
    }
    // Catches a misspelt optional field, which would otherwise silently take its fallback. Call
    // RequireObject() first: the members of a list have no key to ask for.
    void OnlyKeys(const nlohmann::json& obj, std::initializer_list<std::string_view> allowed) const {
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) Fail(it.key(), "unknown field");
    }

    // A number written as 3.0 is refused too, because the parser stores it as a floating-point
    // value.
    int32_t ToInt(const nlohmann::json& v, std::string_view key) const {
        if (!v.is_number_integer()) Fail(key, "expected a whole number");
        const int64_t n = v.get<int64_t>();
        // A large unsigned value wraps when read as int64_t: 18446744073709551615 would become -1
        // and pass the range test below. It is therefore compared as unsigned first.
        if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            Fail(key, "number out of range");
        if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
            Fail(key, "number out of range");
        return static_cast<int32_t>(n);
    }
    int32_t Int(const nlohmann::json& obj, std::string_view key) const { return ToInt(Get(obj, key), key); }
    // Both bounds are allowed: with 0..10, 10 passes and 12 fails with "12 outside 0..10".
    int32_t IntIn(const nlohmann::json& obj, std::string_view key, int32_t lowest, int32_t highest) const {
        const int32_t n = Int(obj, key);
        if (n < lowest || n > highest)
            Fail(key, std::to_string(n) + " outside " + std::to_string(lowest) + ".." + std::to_string(highest));
        return n;
    }
    int32_t IntOr(const nlohmann::json& obj, std::string_view key, int32_t fallback) const {
        const nlohmann::json* v = Find(obj, key);
        return v ? ToInt(*v, key) : fallback;
    }
    // Whole numbers are accepted as well, so authors may write 1 for 1.0.
    float ToFloat(const nlohmann::json& v, std::string_view key) const {
        if (!v.is_number()) Fail(key, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) Fail(key, "expected a finite number");
        return static_cast<float>(d);
    }
    float FloatOr(const nlohmann::json& obj, std::string_view key, float fallback) const {
        const nlohmann::json* v = Find(obj, key);
        return v ? ToFloat(*v, key) : fallback;
    }
    std::string ToStr(const nlohmann::json& v, std::string_view key) const {
        if (!v.is_string()) Fail(key, "expected a text");
        return v.get<std::string>();
    }
    std::string Str(const nlohmann::json& obj, std::string_view key) const { return ToStr(Get(obj, key), key); }
    // Only a text of length zero is refused; one made of blanks passes here, unlike in ToTexts().
    std::string NonEmptyStr(const nlohmann::json& obj, std::string_view key) const {
        std::string s = Str(obj, key);
        if (s.empty()) Fail(key, "must not be empty");
        return s;
    }
    std::string StrOr(const nlohmann::json& obj, std::string_view key, std::string fallback) const {
        const nlohmann::json* v = Find(obj, key);
        return v ? ToStr(*v, key) : fallback;
    }
    // A text shown in both languages: the translation list ["English", "Finnish"]. A plain text,
    // a missing language or a blank one is refused, naming which.
    std::vector<std::string> ToTexts(const nlohmann::json& v, std::string_view key) const {
        static constexpr const char* kLanguages[2] = {"English", "Finnish"};
        // A plain text is tested before the general list check so that the message can say what to
        // add.
        if (v.is_string()) Fail(key, "expected [\"English\", \"Finnish\"]: the Finnish text is missing");
        if (!v.is_array()) Fail(key, "expected [\"English\", \"Finnish\"]");
        if (v.size() > 2) Fail(key, "expected two texts, English and Finnish, got " + std::to_string(v.size()));
        std::vector<std::string> texts;
        // Runs to 2, not to the list's size, so a short list fails with the language it lacks:
        // ["Play"] stops at i = 1 with the Finnish text missing. A returned list thus holds
        // exactly two texts.
        for (size_t i = 0; i < 2; ++i) {
            const std::string language = kLanguages[i];
            if (i >= v.size()) Fail(key, "the " + language + " text is missing");
            if (!v[i].is_string()) Fail(key, "the " + language + " text is not a text");
            texts.push_back(v[i].get<std::string>());
            // Finding no character other than white space covers both the empty text and one made
            // of blanks.
            if (texts.back().find_first_not_of(" \t\r\n") == std::string::npos)
                Fail(key, "the " + language + " text is empty");
        }
        return texts;
    }
    std::vector<std::string> Texts(const nlohmann::json& obj, std::string_view key) const {
        return ToTexts(Get(obj, key), key);
    }
    // Nothing when the entry has no such text.
    std::vector<std::string> TextsOr(const nlohmann::json& obj, std::string_view key) const {
        const nlohmann::json* v = Find(obj, key);
        return v ? ToTexts(*v, key) : std::vector<std::string>{};
    }
    bool BoolOr(const nlohmann::json& obj, std::string_view key, bool fallback) const {
        const nlohmann::json* v = Find(obj, key);
        if (!v) return fallback;
        if (!v->is_boolean()) Fail(key, "expected true or false");
        return v->get<bool>();
    }
    const nlohmann::json& Array(const nlohmann::json& obj, std::string_view key) const {
        const nlohmann::json& v = Get(obj, key);
        if (!v.is_array()) Fail(key, "expected a list");
        return v;
    }
    const nlohmann::json& NonEmptyArray(const nlohmann::json& obj, std::string_view key) const {
        const nlohmann::json& v = Array(obj, key);
        if (v.empty()) Fail(key, "list is empty");
        return v;
    }
    engine::Vec2 ToVec2(const nlohmann::json& v, std::string_view key) const {
        // The number tests come first so that [1, "a"] is described as a wrong pair; ToFloat()
        // still has to refuse values that are not finite.
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) Fail(key, "expected [x, y]");
        return {ToFloat(v[0], key), ToFloat(v[1], key)};
    }
    engine::Vec2 Vec2(const nlohmann::json& obj, std::string_view key) const { return ToVec2(Get(obj, key), key); }

    // "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] with components 0..1.
    engine::Color ToColor(const nlohmann::json& v, std::string_view key) const {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            const bool hexLength = s.size() == 7 || s.size() == 9;
            if (!hexLength || s[0] != '#' || !std::all_of(s.begin() + 1, s.end(), [](char c) {
                    // isxdigit() is undefined for negative values, which a plain char can hold for
                    // non-ASCII text, hence the cast.
                    return std::isxdigit(static_cast<unsigned char>(c));
                }))
                Fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + Quote(s));
            // Reads two hex digits as 0..255 and scales them to 0..1. "#ff8000" gives 1, 128 / 255
            // = 0.502 and 0, with alpha 1 because there is no fourth pair.
            auto part = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
            return {part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Starting from ones makes a list of three components opaque.
            float c[4] = {1, 1, 1, 1};
            for (size_t i = 0; i < v.size(); ++i) {
                c[i] = ToFloat(v[i], key);
                if (c[i] < 0 || c[i] > 1) Fail(key, "colour components must lie in 0..1");
            }
            return {c[0], c[1], c[2], c[3]};
        }
        // Reached by any other type and by lists of the wrong length. No return is needed after
        // it, as Fail() is marked noreturn.
        Fail(key, "expected a colour");
    }
    engine::Color Color(const nlohmann::json& obj, std::string_view key) const { return ToColor(Get(obj, key), key); }
    engine::Color ColorOr(const nlohmann::json& obj, std::string_view key, engine::Color fallback) const {
        const nlohmann::json* v = Find(obj, key);
        return v ? ToColor(*v, key) : fallback;
    }
};
