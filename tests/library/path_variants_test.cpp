/*
 * Checks that openablePath finds a file whose name is stored in the other Unicode normalisation
 * form, and otherwise returns the path unchanged. Each test gets its own temporary folder, creates
 * at most one of the two spellings in it and compares the returned path byte for byte.
 */
#include "library/path_variants.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace quavera;

// The same visible name: here ö is one code point (C3 B6), below it is o plus a combining mark (CC
// 88).
const std::string composed = "Bj\xC3\xB6rk.mp3";    // NFC
const std::string decomposed = "Bjo\xCC\x88rk.mp3"; // NFD

class PathVariants : public testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/quavera-paths-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        // rmdir needs an empty folder, so both spellings are tried.
        std::remove((dir_ + "/" + composed).c_str());
        std::remove((dir_ + "/" + decomposed).c_str());
        rmdir(dir_.c_str());
    }
    void create(const std::string& name) const { std::ofstream(dir_ + "/" + name) << "x"; }
    std::string dir_;
};

TEST_F(PathVariants, DecomposedPathOpensComposedFile) {
    create(composed);
    EXPECT_EQ(openablePath(dir_ + "/" + decomposed), dir_ + "/" + composed);
}

TEST_F(PathVariants, ComposedPathOpensDecomposedFile) {
    create(decomposed);
    EXPECT_EQ(openablePath(dir_ + "/" + composed), dir_ + "/" + decomposed);
}

TEST_F(PathVariants, ExistingPathIsKept) {
    create(decomposed);
    EXPECT_EQ(openablePath(dir_ + "/" + decomposed), dir_ + "/" + decomposed);
}

TEST_F(PathVariants, MissingEitherWayGivesThePathAsIs) {
    EXPECT_EQ(openablePath(dir_ + "/" + decomposed), dir_ + "/" + decomposed);
}

} // namespace
