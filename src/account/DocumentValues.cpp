/*
 * Turns loosely typed stored values into C++ ones; input that doesn't fit gives 0, an empty
 * container, nullptr or nullopt. The whole-number readers take integers through StoredWhole, a
 * shortcut with the same result as parsing their text, and send the rest through ParseWhole.
 * ValueAsMap and ValueAsList return copies while FindField points into its argument, so callers
 * change a copy and write it back.
 */
#include "account/DocumentValues.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>

std::string ValueText(const Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_null()) return "";
    return v.dump();
}

namespace {
template <class T>
std::optional<T> ParseWhole(const std::string& text) {
    // Surrounding white space and a leading '+' are accepted, as number parsers of most platforms do.
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // The plus is skipped here because from_chars rejects it. "+5" gives 5, while "+-5" keeps its
    // plus and fails.
    if (b < e && text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    if (b == e) return std::nullopt;
    T out{};
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
    // The whole text has to be used up and fit: "12a" and "3.5" give nullopt, and "3000000000"
    // does so for 32 bits but not for 64.
    if (ec != std::errc{} || ptr != text.data() + e) return std::nullopt;
    return out;
}
}  // namespace

std::optional<int32_t> ParseInt32(const std::string& text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> ParseInt64(const std::string& text) { return ParseWhole<int64_t>(text); }

namespace {
// What the decimal text of a stored whole number parses to as T, without making the text (stat
// totals read levels at every spawn): nullopt outside T's range.
template <class T>
std::optional<T> StoredWhole(const Value& v) {
    if (v.is_number_unsigned()) {
        const uint64_t x = v.get<uint64_t>();
        if (x > static_cast<uint64_t>(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(x);
    }
    const int64_t x = v.get<int64_t>();
    if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(x);
}

template <class T>
T ValueToWhole(const Value& v) {
    // This test is true for unsigned numbers too. StoredWhole handles those first, since one above
    // the signed range would turn negative when read as int64_t.
    if (v.is_number_integer()) return StoredWhole<T>(v).value_or(0);
    if (v.is_string()) return ParseWhole<T>(v.get_ref<const std::string&>()).value_or(0);
    // A fraction such as 3.0 becomes the text "3.0" and so reads as 0, not 3.
    return ParseWhole<T>(ValueText(v)).value_or(0);
}
}  // namespace

int32_t ValueToInt32(const Value& v) { return ValueToWhole<int32_t>(v); }
int64_t ValueToInt64(const Value& v) { return ValueToWhole<int64_t>(v); }

Value ValueAsMap(const Value& v) { return v.is_object() ? v : Value::object(); }
Value ValueAsList(const Value& v) { return v.is_array() ? v : Value::array(); }

std::optional<float> ParseFloat(const std::string& text) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    if (b < e && text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    if (b == e) return std::nullopt;
    float out = 0;
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
    if (ec != std::errc{} || ptr != text.data() + e) return std::nullopt;
    return out;
}

// The pointer leads into the map and is good until the map changes.
const Value* FindField(const Value& map, const std::string& key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}
