/*
 * Tests UserDefault against a real file in a temporary folder. Each test points the engine's
 * writable path at its own TempDir before asking for the shared instance, sets values in memory
 * and writes them with flush. Getters answer from memory, so a test has to call reload, or read
 * the file itself, to learn what was really saved. Damaged files and a vanished folder cover the
 * failing paths.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "LogCapture.h"
#include "TempDir.h"
#include "engine/FileUtils.h"
#include "engine/Plist.h"
#include "engine/UserDefault.h"

using engine::UserDefault;

namespace {
// Values that are easy to spoil in storage: a negative integer, fractions with no exact binary
// form, and text with non-ASCII characters and XML markup signs.
void storeSample(UserDefault* ud) {
    ud->setBoolForKey("music", true);
    ud->setIntegerForKey("SendBytes", -123456);
    ud->setFloatForKey("volume", 0.35f);
    ud->setDoubleForKey("ratio", 2.0 / 3.0);
    ud->setStringForKey("account", "玩家 <one> & \"two\"");
}
} // namespace

TEST(UserDefault, ValuesSurviveARestart) {
    support::TempDir dir;
    dir.useAsWritablePath();
    auto* ud = UserDefault::getInstance();
    EXPECT_EQ(ud->getFilePath(), dir.file("UserDefault.plist"));
    storeSample(ud);
    ASSERT_TRUE(ud->flush());

    ud->reload();
    EXPECT_TRUE(ud->getBoolForKey("music", false));
    EXPECT_EQ(ud->getIntegerForKey("SendBytes", 0), -123456);
    EXPECT_EQ(ud->getFloatForKey("volume", 0), 0.35f);
    // An exact comparison, so the stored form of 2.0 / 3.0 must keep enough digits to read back as
    // the same double.
    EXPECT_EQ(ud->getDoubleForKey("ratio", 0), 2.0 / 3.0);
    EXPECT_EQ(ud->getStringForKey("account", ""), "玩家 <one> & \"two\"");
    // Absent keys give the caller's default.
    EXPECT_EQ(ud->getIntegerForKey("lastNoticeId_53", 9), 9);
    EXPECT_EQ(ud->getStringForKey("nobody", "dflt"), "dflt");
    EXPECT_TRUE(ud->getBoolForKey("nobody", true));
}

TEST(UserDefault, UnflushedChangesAreNotWritten) {
    support::TempDir dir;
    dir.useAsWritablePath();
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("a", 1);
    ASSERT_TRUE(ud->flush());
    ud->setIntegerForKey("a", 2);
    ud->setIntegerForKey("b", 3);
    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("a", 0), 1);
    EXPECT_FALSE(ud->hasKey("b"));
}

TEST(UserDefault, DamagedFileLoadsEmptyAndIsLeftAloneUntilFlush) {
    support::TempDir dir;
    dir.useAsWritablePath();
    auto* ud = UserDefault::getInstance();
    storeSample(ud);
    ASSERT_TRUE(ud->flush());
    const std::string whole = dir.read("UserDefault.plist");

    // The explicit length 9 keeps the leading zero byte; without it the string would end right
    // there.
    const std::string damaged[] = {whole.substr(0, whole.size() / 2), "", std::string("\x00\x01garbage", 9)};
    for (const auto& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        ASSERT_TRUE(dir.write("UserDefault.plist", bytes));
        support::LogCapture log;
        ud->reload();
        EXPECT_EQ(log.count(), 1u);
        EXPECT_FALSE(ud->hasKey("music"));
        EXPECT_EQ(ud->getIntegerForKey("SendBytes", 7), 7);

        ud->setIntegerForKey("fresh", 1);
        EXPECT_EQ(dir.read("UserDefault.plist"), bytes);  // untouched before a flush
        EXPECT_EQ(log.count(), 1u);
    }

    // The key fresh from the last round is still in memory, as nothing reloaded after it was set.
    // This flush replaces the damaged bytes with a good file.
    ASSERT_TRUE(ud->flush());
    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("fresh", 0), 1);
    EXPECT_FALSE(ud->hasKey("music"));
}

TEST(UserDefault, FlushLeavesOnlyTheWholeFile) {
    support::TempDir dir;
    dir.useAsWritablePath();
    auto* ud = UserDefault::getInstance();
    for (int i = 0; i < 500; ++i) ud->setStringForKey("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    ASSERT_TRUE(ud->flush());
    EXPECT_EQ(dir.list(), std::vector<std::string>{"UserDefault.plist"});
    engine::ValueMap onDisk = engine::loadPlistDictionary(dir.file("UserDefault.plist"));
    EXPECT_EQ(onDisk.size(), 500u);
    // 499 % 26 is 5, so the last key holds the letter f 200 times.
    EXPECT_EQ(onDisk.at("key499").asString(), std::string(200, 'a' + 499 % 26));
}

TEST(UserDefault, FailedFlushKeepsValuesAndRetries) {
    support::TempDir dir;
    dir.useAsWritablePath();
    auto* ud = UserDefault::getInstance();
    ud->setIntegerForKey("coins", 10);
    ASSERT_TRUE(ud->flush());
    // The writable folder vanishes (e.g. removed by the user): flush fails and says so.
    auto* fu = engine::FileUtils::getInstance();
    ASSERT_TRUE(fu->removeFile(dir.file("UserDefault.plist")));
    // rmdir refuses a folder that is not empty, so the saved file has to go first.
    ASSERT_EQ(rmdir(dir.path().c_str()), 0);
    ud->setIntegerForKey("coins", 11);
    {
        support::LogCapture log;
        EXPECT_FALSE(ud->flush());
        EXPECT_GE(log.count(), 1u);
    }
    EXPECT_EQ(ud->getIntegerForKey("coins", 0), 11);
    ASSERT_TRUE(fu->createDirectory(dir.path()));
    // No setter runs after the failed flush, so the store must still treat 11 as unsaved;
    // otherwise this flush could skip the write and the reload would lose it.
    ASSERT_TRUE(ud->flush());
    ud->reload();
    EXPECT_EQ(ud->getIntegerForKey("coins", 0), 11);
}
