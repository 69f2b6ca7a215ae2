/*
 * Checks how names turn into full paths, how whole files are read, and how a write replaces a file
 * in one step. The FileUtils object is one shared instance, so a test that changes its resource
 * root, search paths or writable path has to put the old values back, through ResourceRootScope or
 * by hand at its end. Files live in TempDir folders, and LogCapture counts the lines that failures
 * are expected to log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/SpriteFrameCache.h"

using engine::FileUtils;

namespace {
// Points the resource root at a temp folder for one test and restores it.
struct ResourceRootScope {
    // Read by the member initialiser, so it holds the old root before the constructor body sets
    // the new one.
    std::string previous = FileUtils::getInstance()->getResourceRoot();
    std::vector<std::string> previousPaths;
    explicit ResourceRootScope(const std::string& root) {
        auto* fu = FileUtils::getInstance();
        auto all = fu->getSearchPaths();
        // The first search path is the resource root itself, which setSearchPaths puts in front on
        // its own. Skipping it here keeps the root from being handed back as an ordinary path.
        previousPaths.assign(all.begin() + 1, all.end());
        fu->setResourceRoot(root);
        fu->setSearchPaths({});
    }
    ~ResourceRootScope() {
        auto* fu = FileUtils::getInstance();
        fu->setResourceRoot(previous);
        fu->setSearchPaths(previousPaths);
    }
};
} // namespace

TEST(FileUtils, DefaultResourceRootIsTheSourceTreeResources) {
    EXPECT_EQ(FileUtils::getInstance()->getResourceRoot(), std::string(BULL_RESOURCES_DIR) + "/");
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().front(), std::string(BULL_RESOURCES_DIR) + "/");
}

TEST(FileUtils, LookupSearchesTheResourceRootFirst) {
    support::TempDir res, extra;
    ASSERT_EQ(mkdir(res.file("sub").c_str(), 0755), 0);
    res.write("both.txt", "root");
    res.write("sub/only-sub.txt", "sub");
    extra.write("both.txt", "extra");
    extra.write("only-extra.txt", "extra");
    // Declared after the two folders, so it is destroyed first and the shared instance has left
    // them by the time they go.
    ResourceRootScope scope(res.path());
    auto* fu = FileUtils::getInstance();
    // The relative "sub" is taken from the resource root and comes back as the full path of
    // res/sub/, while the root stays ahead of both.
    fu->setSearchPaths({extra.path(), "sub"});

    const std::vector<std::string> expectedOrder = {res.path(), extra.path(), res.file("sub/")};
    EXPECT_EQ(fu->getSearchPaths(), expectedOrder);

    const struct {
        const char* name;
        std::string full;
    } rows[] = {
        {"both.txt", res.file("both.txt")},
        {"only-extra.txt", extra.file("only-extra.txt")},
        {"only-sub.txt", res.file("sub/only-sub.txt")},
        {"sub/only-sub.txt", res.file("sub/only-sub.txt")},
        {"missing.txt", ""},
        {"sub", ""},  // a directory is not a file
        {"", ""},
        {"/abs/elsewhere.png", "/abs/elsewhere.png"},  // absolute names stay as they are
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fu->fullPathForFilename(r.name), r.full);
    }
    EXPECT_TRUE(fu->isFileExist("only-sub.txt"));
    // An absolute name passes through fullPathForFilename without a look at the disk, so the
    // existence check has to be made here.
    EXPECT_FALSE(fu->isFileExist("/abs/elsewhere.png"));
    EXPECT_EQ(fu->getStringFromFile("both.txt"), "root");
}

TEST(FileUtils, ReadsWholeBinaryFiles) {
    support::TempDir dir;
    std::string bytes;
    // Steps of 7 run through all 256 byte values, because 7 and 256 share no factor. Zero bytes
    // and line feeds are therefore among the 200000 bytes.
    for (int i = 0; i < 200000; ++i) bytes.push_back(static_cast<char>(i * 7));
    dir.write("blob.bin", bytes);
    auto data = FileUtils::getInstance()->getDataFromFile(dir.file("blob.bin"));
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);

    support::LogCapture log;
    EXPECT_TRUE(FileUtils::getInstance()->getDataFromFile(dir.file("nope.bin")).empty());
    EXPECT_EQ(log.count(), 1u);
}

TEST(FileUtils, EachMissingFileIsLoggedOnceWhoeverAsks) {
    support::TempDir dir;
    support::LogCapture log;
    auto* fu = FileUtils::getInstance();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fu->getDataFromFile(dir.file("gone.png")).empty());
        EXPECT_TRUE(engine::loadPlist(dir.file("gone.png")).isNull());
        EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("gone.plist")));
    }
    // Three rounds ask for gone.png twice each, through two different callers, and for gone.plist
    // once each: nine requests, two lines.
    EXPECT_EQ(log.countContaining("gone.png"), 1u);
    EXPECT_EQ(log.countContaining("gone.plist"), 1u);
    EXPECT_EQ(log.count(), 2u);
}

TEST(FileUtils, ARelativeWritablePathIsTakenFromTheCurrentFolder) {
    support::TempDir dir;
    auto* fu = FileUtils::getInstance();
    std::string before = fu->getWritablePath();
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    fu->setWritablePath("w");
    // Back in the old folder before the path is read: "w" must have been made absolute when it was
    // set, or it would now point below the wrong folder.
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(fu->getWritablePath(), dir.file("w/"));
    dir.write("w/kept.txt", "kept");
    EXPECT_TRUE(fu->isFileExist(fu->getWritablePath() + "kept.txt"));
    fu->setWritablePath(before);
}

TEST(FileUtils, WritablePathIsSettableAndEndsInSlash) {
    support::TempDir dir;
    auto* fu = FileUtils::getInstance();
    std::string before = fu->getWritablePath();
    EXPECT_EQ(before.back(), '/');
    fu->setWritablePath(dir.file("nested/deeper"));
    EXPECT_EQ(fu->getWritablePath(), dir.file("nested/deeper/"));
    // Nothing in the test creates these two levels, so setting the path must do it.
    EXPECT_TRUE(fu->isDirectoryExist(dir.file("nested/deeper")));
    fu->setWritablePath(before);
}

TEST(FileUtils, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
    support::TempDir dir;
    auto* fu = FileUtils::getInstance();
    dir.write("data.bin", "old contents");
    std::string fresh(100000, 'x');
    // A write that took the data for a C string would stop after five bytes.
    fresh[5] = '\0';
    ASSERT_TRUE(fu->writeFileAtomic(dir.file("data.bin"), fresh.data(), fresh.size()));
    EXPECT_EQ(dir.read("data.bin"), fresh);
    EXPECT_EQ(dir.list(), std::vector<std::string>{"data.bin"});

    ASSERT_TRUE(fu->writeStringAtomic(dir.file("empty.txt"), ""));
    EXPECT_EQ(dir.read("empty.txt"), "");
}

TEST(FileUtils, FailedAtomicWriteReportsAndKeepsTheOldFile) {
    support::TempDir dir;
    auto* fu = FileUtils::getInstance();
    support::LogCapture log;
    // Three ways to fail: a parent folder that does not exist, a target that is the folder itself,
    // and a target name held by a folder. Each logs one line, which makes the three counted at the
    // end.
    EXPECT_FALSE(fu->writeStringAtomic(dir.file("no/such/dir/f.txt"), "x"));
    EXPECT_FALSE(fu->writeStringAtomic(dir.path(), "x"));
    // Renaming over a directory fails after the temporary was written: it must be cleaned up.
    ASSERT_EQ(mkdir(dir.file("taken").c_str(), 0755), 0);
    dir.write("taken/keep.txt", "keep");
    EXPECT_FALSE(fu->writeStringAtomic(dir.file("taken"), "x"));
    EXPECT_EQ(dir.list(), std::vector<std::string>{"taken"});
    EXPECT_EQ(dir.read("taken/keep.txt"), "keep");
    EXPECT_EQ(log.count(), 3u);
}
