#include <gtest/gtest.h>

#include <string>

#include "platform/db/DocumentDatabase.h"

using namespace platform;

namespace {

std::string Nested(size_t depth, char open, char close, const std::string& inner = "1") {
    std::string text = "{\"k\":";
    for (size_t i = 0; i < depth; ++i) text += open == '{' ? std::string("{\"k\":") : std::string(1, open);
    text += inner;
    text += std::string(depth, close);
    return text + "}";
}

struct TextCase {
    const char* name;
    std::string text;
    bool readable;
};

TEST(DocumentTextTest, DamagedOrTooDeepTextIsRefusedWithAReasonAndSaneTextReads) {
    const TextCase cases[] = {
        {"flat object", R"({"Currency":25,"Inventory":{"Weapon":{"1":{"Amount":1,"Level":2}}}})", true},
        {"lists a hundred deep", Nested(100, '[', ']'), true},
        {"brackets inside texts do not count", "{\"k\":\"" + std::string(200000, '[') + "\"}", true},
        {"escaped quote keeps the text open", "{\"k\":\"\\\"[[[[\",\"j\":[1]}", true},
        {"lists 100,000 deep", Nested(100000, '[', ']'), false},
        {"maps 100,000 deep", Nested(100000, '{', '}'), false},
        {"lists 1,000,000 deep", Nested(1000000, '[', ']'), false},
        {"truncated", R"({"Currency":25,"Inv)", false},
        {"number out of range", R"({"Currency":1e999})", false},
        {"top-level list", R"([{"Currency":25}])", false},
        {"empty text", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto doc = DocumentFromText(c.text, &error);
        EXPECT_EQ(doc.has_value(), c.readable);
        EXPECT_EQ(error.empty(), c.readable) << error;
    }
}

TEST(DocumentTextTest, DepthLimitLiesFarAboveWhatTheGameWritesAndCountsBothKinds) {
    EXPECT_TRUE(DocumentFromText(Nested(kMaxDocumentDepth - 2, '[', ']')));
    EXPECT_FALSE(DocumentFromText(Nested(kMaxDocumentDepth, '[', ']')));
    EXPECT_FALSE(DocumentFromText(Nested(kMaxDocumentDepth / 2, '[', ']', Nested(kMaxDocumentDepth / 2, '{', '}'))));
    EXPECT_GE(kMaxDocumentDepth, 64);
}

}  // namespace
