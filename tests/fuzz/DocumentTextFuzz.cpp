// Fuzz target: any bytes as a stored document. The reader must refuse or accept without crashing,
// an accepted document must survive the trip to text and back unchanged, and every value in it
// must read through the document's value readers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "account/DocumentValues.h"
#include "platform/db/DocumentDatabase.h"

namespace {

void ReadEveryValue(const Value& v) {
    (void)ValueToInt32(v);
    (void)ValueToInt64(v);
    (void)ParseFloat(ValueText(v));
    if (v.is_structured())
        for (const auto& child : v) ReadEveryValue(child);  // depth is bounded by the reader
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto document = platform::DocumentFromText(text, &error);
    if (!document) {
        if (error.empty()) __builtin_trap();  // a refusal always says why
        return 0;
    }
    ReadEveryValue(*document);
    auto again = platform::DocumentFromText(platform::DocumentToText(*document));
    if (!again || *again != *document) __builtin_trap();
    return 0;
}
