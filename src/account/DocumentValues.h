#pragma once
// Values of the player document and the game settings: whole numbers, text, lists and maps with
// their key order kept. Every reader turns a stored value into its decimal text and parses that,
// so a number written this run and one loaded from the database (as 64 bits) read the same.
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

using Value = nlohmann::ordered_json;

// The value as text: a string as it stands, a number in decimal, anything else as JSON.
std::string ValueText(const Value& v);

// Whole numbers from text; nullopt when the text is not a whole number of that width.
std::optional<int32_t> ParseInt32(const std::string& text);
std::optional<int64_t> ParseInt64(const std::string& text);

// Readers with the document's rules: absent or unparsable reads as 0.
int32_t ValueToInt32(const Value& v);
int64_t ValueToInt64(const Value& v);
// A map or list value, or an empty one when the value is absent or of another kind.
Value ValueAsMap(const Value& v);
Value ValueAsList(const Value& v);

// A decimal number (as float) from text; nullopt when the text is not one.
std::optional<float> ParseFloat(const std::string& text);
// The field `key` of a map value, or nullptr when the value is not a map or has no such key.
const Value* FindField(const Value& map, const std::string& key);
