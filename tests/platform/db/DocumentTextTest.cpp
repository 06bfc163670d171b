/*
 * Checks both directions between documents and their stored text. Reading must accept sane text
 * and refuse damaged, non-map or too deeply nested text with a reason, and writing through one
 * reused DocumentTextWriter must match DocumentToText each time. Nested builds the deep inputs for
 * the reading tests, which measure them against kMaxDocumentDepth.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/db/DocumentDatabase.h"
#include "platform/db/DocumentTextWriter.h"

using namespace platform;

namespace {

// Wraps inner in depth brackets inside one outer map, so the text is depth + 1 levels deep before
// inner adds its own. Nested(2, '[', ']') gives {"k":[[1]]}, while with braces each level needs a
// key: {"k":{"k":{"k":1}}}.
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
        // A reason is given exactly when the text is refused, so error must stay empty after a
        // successful read.
        EXPECT_EQ(error.empty(), c.readable) << error;
    }
}

TEST(DocumentTextTest, DepthLimitLiesFarAboveWhatTheGameWritesAndCountsBothKinds) {
    EXPECT_TRUE(DocumentFromText(Nested(kMaxDocumentDepth - 2, '[', ']')));
    EXPECT_FALSE(DocumentFromText(Nested(kMaxDocumentDepth, '[', ']')));
    // Lists and maps each make up only about half the limit here, but together they pass it.
    // Counting the two kinds separately would wrongly accept this text.
    EXPECT_FALSE(DocumentFromText(Nested(kMaxDocumentDepth / 2, '[', ']', Nested(kMaxDocumentDepth / 2, '{', '}'))));
    EXPECT_GE(kMaxDocumentDepth, 64);
}

// One writer used for document after document gives each the text DocumentToText gives it: a
// short one after a long one, key order, numbers of every kind and bad UTF-8 (replaced).
TEST(DocumentTextTest, AReusedWriterGivesEachDocumentItsOwnText) {
    Document big = Document::object();
    for (int i = 0; i < 200; ++i) big["key" + std::to_string(i)] = {{"Amount", i}, {"Level", -i}, {"Name", "x"}};
    // The big document stands first and last, so the writer has to shrink after it and grow again.
    const Document documents[] = {
        big,
        {{"z", 1}, {"a", 2}},
        {{"text", "caf\xC3\xA9 \"quoted\" \\ \n"}, {"bad", std::string("ab\xFF\xFE")}},
        {{"numbers", {0, -1, 9007199254740993LL, 18446744073709551615ULL, 0.5, 1e300, -0.0}}},
        {{"nested", {{"list", Document::array()}, {"map", Document::object()}, {"none", nullptr}, {"yes", true}}}},
        Document::object(),
        big,
    };
    DocumentTextWriter writer;
    for (size_t i = 0; i < std::size(documents); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(writer.Write(documents[i]), DocumentToText(documents[i]));
    }
}

}  // namespace
