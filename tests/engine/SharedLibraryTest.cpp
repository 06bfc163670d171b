/*
 * Opens shared libraries at run time and checks that a function that exists can be called, while a
 * missing library or function is named in the error text. LoadOnce, which fills a table of
 * function pointers, must give null when any part is missing and must not try again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/SharedLibrary.h"

using engine::SharedLibrary;

TEST(SharedLibraryTest, FindsAFunctionOrSaysWhatIsMissing) {
    SharedLibrary libm("libm.so.6");
    ASSERT_TRUE(libm.loaded()) << libm.error();
    double (*cosine)(double) = nullptr;
    ASSERT_TRUE(libm.Find("cos", cosine));
    EXPECT_DOUBLE_EQ(cosine(0.5), std::cos(0.5));

    double (*none)(double) = nullptr;
    EXPECT_FALSE(libm.Find("arena_no_such_function", none));
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(libm.error().find("arena_no_such_function"), std::string::npos) << libm.error();

    SharedLibrary missing("libarena-no-such-library.so.1");
    EXPECT_FALSE(missing.loaded());
    EXPECT_NE(missing.error().find("libarena-no-such-library.so.1"), std::string::npos) << missing.error();
    EXPECT_FALSE(missing.Find("cos", cosine));
}

namespace {
struct MathApi {
    double (*cos)(double) = nullptr;
    double (*arenaMissing)(double) = nullptr;
};
struct AbsentApi {
    double (*cos)(double) = nullptr;
};
}  // namespace

TEST(SharedLibraryTest, ATableIsLoadedOnceAndIsNullWhenAnyPartIsMissing) {
    int fills = 0;
    auto partial = [&](SharedLibrary& library, MathApi& api) {
        ++fills;
        // "cos" is found and the second name is not, so the table is half filled when this returns
        // false; callers must still get null rather than that table.
        return library.Find("cos", api.cos) && library.Find("arena_missing", api.arenaMissing);
    };
    // LoadOnce returns only a pointer, so the reasons for a failure are read from stderr.
    testing::internal::CaptureStderr();
    EXPECT_EQ(SharedLibrary::LoadOnce<MathApi>("libm.so.6", "test: ", partial), nullptr);
    // The same null again, this time without calling partial, as the count of fills shows below.
    EXPECT_EQ(SharedLibrary::LoadOnce<MathApi>("libm.so.6", "test: ", partial), nullptr);
    const auto absent = [](SharedLibrary& library, AbsentApi& api) { return library.Find("cos", api.cos); };
    EXPECT_EQ(SharedLibrary::LoadOnce<AbsentApi>("libarena-no-such-library.so.1", "test: ", absent), nullptr);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fills, 1) << "tried once for the whole process";
    EXPECT_NE(log.find("test: cannot load libm.so.6"), std::string::npos) << log;
    EXPECT_NE(log.find("arena_missing"), std::string::npos) << log;
    EXPECT_NE(log.find("libarena-no-such-library.so.1"), std::string::npos) << log;
}
