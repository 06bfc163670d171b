#include "account/DocumentValues.h"

#include <cctype>
#include <charconv>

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
    if (b < e && text[b] == '+' && b + 1 < e && text[b + 1] != '-') ++b;
    if (b == e) return std::nullopt;
    T out{};
    auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, out);
    if (ec != std::errc{} || ptr != text.data() + e) return std::nullopt;
    return out;
}
}  // namespace

std::optional<int32_t> ParseInt32(const std::string& text) { return ParseWhole<int32_t>(text); }
std::optional<int64_t> ParseInt64(const std::string& text) { return ParseWhole<int64_t>(text); }

int32_t ValueToInt32(const Value& v) { return ParseInt32(ValueText(v)).value_or(0); }
int64_t ValueToInt64(const Value& v) { return ParseInt64(ValueText(v)).value_or(0); }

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

const Value* FindField(const Value& map, const std::string& key) {
    if (!map.is_object()) return nullptr;
    auto it = map.find(key);
    return it == map.end() ? nullptr : &*it;
}
