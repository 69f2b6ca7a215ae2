// The remembered account: the file in the writable folder, the settings mirror, and the
// password kept only in protected form under a key from a folder of its own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>

#include "HostBridge.h"
#include "LComboBox.h"
#include "LEditBox.h"
#include "LoginFixture.h"
#include "Login/AccountRecord.h"
#include "Login/WLogin.h"
#include "ProtectedText.h"
#include "UIConfig.h"
#include "engine/FileUtils.h"

namespace {

// Every test here starts without a record file and with blank settings, so what a test reads back
// comes from its own saves or file writes. The base constructor runs first, which is why login_
// and dir_ are ready for use below.
class AccountRecordTest : public login_test::LoginTest {
protected:
    AccountRecordTest() {
        HostBridge::setKeyDir(dir_.path() + "keys");
        // A missing file makes this call fail, which does no harm, so the result is ignored.
        std::remove(path().c_str());
        UIConfig::writeStr("Account", "");
        UIConfig::writeStr("Password", "");
        UIConfig::writeInt("IDCode", 0);
    }
    std::string path() const { return engine::FileUtils::getInstance()->getWritablePath() + "vantorSerious.dat"; }
    std::string file() const { return engine::FileUtils::getInstance()->getStringFromFile(path()); }
    // Empties the boxes and reads the record again, as a new start does.
    void reread() {
        login_->getAccountBox()->setInputText("");
        login_->getPasswordBox()->setInputText("");
        // The tests save indexes 0 and 1, so -1 marks a box that reading left alone. An expected
        // index of 0 therefore proves that readAccRecord set it.
        login_->getIdTypes()->setItemIndex(-1);
        login_->readAccRecord();
    }
    void expectBoxes(const std::string& account, const std::string& password, int index) {
        EXPECT_EQ(login_->getUserID(), account);
        EXPECT_EQ(login_->getPassword(), password);
        EXPECT_EQ(login_->getIdTypes()->itemIndex(), index);
    }
};

TEST_F(AccountRecordTest, TheFirstSaveWritesOneRecordWithoutThePassword) {
    login_->saveAccRecord("玩家01", "s3cr3t-pw", 1);
    // The settings file on disk is searched below, so the new values have to be written out first.
    UIConfig::flush();
    std::string bytes = file();
    EXPECT_EQ(bytes.find("<?xml"), std::string::npos) << bytes;
    // The match stops at the enc1: prefix because the protected text after it differs from save to
    // save.
    size_t acc = bytes.find("<acc Account=\"玩家01\" Password=\"enc1:");
    ASSERT_NE(acc, std::string::npos) << bytes;
    EXPECT_NE(bytes.find("\" IDCode=\"1\"/>", acc), std::string::npos) << bytes;
    // A backward search that starts at position 0 can match nowhere else, so this checks that the
    // file begins with the root tag.
    EXPECT_EQ(bytes.rfind("<Root>", 0), 0u) << bytes;
    EXPECT_EQ(UIConfig::readStr("Account", ""), "玩家01");
    EXPECT_TRUE(isProtectedText(UIConfig::readStr("Password", "")));
    EXPECT_EQ(UIConfig::readInt("IDCode", 0), 1);
    // No stored byte holds the password: not the record, not the settings store.
    for (const std::string& stored : {bytes, dir_.read("UserDefault.plist"), UIConfig::readStr("Password", "")})
        EXPECT_EQ(stored.find("s3cr3t-pw"), std::string::npos);
    // The key is the user's alone.
    struct stat st {};
    ASSERT_EQ(stat((dir_.path() + "keys/password.key").c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    reread();
    expectBoxes("玩家01", "s3cr3t-pw", 1);
}

TEST_F(AccountRecordTest, AnotherAccountReplacesTheOne) {
    login_->saveAccRecord("first", "pw1", 0);
    login_->saveAccRecord("second", "pw2", 1);
    std::string bytes = file();
    EXPECT_EQ(bytes.find("first"), std::string::npos) << bytes;
    // Equal first and last positions mean there is no second entry. Two failed searches would also
    // be equal, so the reread below proves that an entry exists.
    EXPECT_EQ(bytes.find("<acc"), bytes.rfind("<acc")) << bytes;
    reread();
    expectBoxes("second", "pw2", 1);
}

TEST_F(AccountRecordTest, WithoutTheFileTheSettingsRestoreTheBoxes) {
    login_->saveAccRecord("kept", "pw", 1);
    std::remove(path().c_str());
    reread();
    expectBoxes("kept", "pw", 1);
}

TEST_F(AccountRecordTest, APlainPasswordIsReadAndProtectedAtTheNextSave) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // reread opens it.
    std::ofstream(path()) << "<Root><acc Account=\"old\" Password=\"plainpw\" IDCode=\"0\"/></Root>";
    reread();
    expectBoxes("old", "plainpw", 0);
    // Saving what the boxes hold takes the same values through the protected form, and the last
    // reread shows that they survive the change.
    login_->saveAccRecord(login_->getUserID(), login_->getPassword(), 0);
    EXPECT_EQ(file().find("plainpw"), std::string::npos) << file();
    reread();
    expectBoxes("old", "plainpw", 0);
}

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores. The bytes are written as a C string and end at the first zero byte.
struct DamagedCase {
    const char* name;
    const char* bytes;
};
// gtest uses this to print the parameter, so a failure shows the case name instead of a dump of
// the struct.
std::ostream& operator<<(std::ostream& os, const DamagedCase& c) { return os << c.name; }

class DamagedRecordTest : public AccountRecordTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedRecordTest, ReadsTheSettingsAndIsRebuiltOnSaving) {
    // A good save fills the settings first. The next line then overwrites the file alone, so
    // "mirror" can come back only from the settings.
    login_->saveAccRecord("mirror", "pw", 1);
    std::ofstream(path()) << GetParam().bytes;
    reread();
    expectBoxes("mirror", "pw", 1);
    login_->saveAccRecord("next", "pw2", 0);
    AccountRecord record;
    std::string bytes = file();
    // Parsing the file again proves that the save replaced the damaged bytes with a readable
    // record.
    ASSERT_TRUE(readAccountRecord(bytes.data(), bytes.size(), record)) << bytes;
    EXPECT_EQ(record.account, "next");
    EXPECT_NE(bytes.find("<Root>"), std::string::npos) << bytes;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedRecordTest,
                         ::testing::Values(DamagedCase{"Cut", "<Root><acc Account=\"x"},
                                           DamagedCase{"NotXml", "\x01\x02garbage"},
                                           DamagedCase{"NoAcc", "<Root><other/></Root>"},
                                           DamagedCase{"OtherRoot", "<Top><other/></Top>"},
                                           DamagedCase{"StrayTextAfterRoot", "<Root>swoRoRoot>swoRoot>\n</Root>ot>\n</Root>\n"}),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST_F(AccountRecordTest, AMissingAttributeReadsAsEmpty) {
    std::ofstream(path()) << "<Root><acc Account=\"only\"/></Root>";
    reread();
    // reread left the index at -1, so 0 here is the value given for the missing IDCode.
    expectBoxes("only", "", 0);
}

TEST_F(AccountRecordTest, AnotherKeyLeavesThePasswordBoxEmptyAndLogsNoValue) {
    login_->saveAccRecord("acc", "hidden-pw", 0);
    std::string stored = UIConfig::readStr("Password", "");
    // The stored text stays as it was and just the key changes. The account and the index must
    // still be filled in when the password cannot be recovered.
    HostBridge::setKeyDir(dir_.path() + "otherkeys");
    reread();
    expectBoxes("acc", "", 0);
    EXPECT_EQ(startup_test::countLines(log_, "the remembered password cannot be read"), 1u);
    // Skipping the five characters of "enc1:" leaves 16 characters of the protected text itself,
    // so a log line that merely names the prefix would not count.
    EXPECT_EQ(startup_test::countLines(log_, stored.substr(5, 16)), 0u);
    EXPECT_EQ(startup_test::countLines(log_, "hidden-pw"), 0u);
}

TEST(ProtectedText, RoundTripsAndRefusesTampering) {
    support::TempDir dir;
    HostBridge::setKeyDir(dir.path() + "k");
    for (const std::string& plain : {std::string(), std::string("a"), std::string("密码 with spaces & <xml>")}) {
        std::string stored = protectText(plain);
        ASSERT_TRUE(isProtectedText(stored));
        std::string back;
        ASSERT_TRUE(revealText(stored, back));
        EXPECT_EQ(back, plain);
        // Fresh nonce each time.
        EXPECT_NE(protectText(plain), stored);
        std::string tampered = stored;
        // Index 10 lies past the five-character prefix, inside the protected part. Choosing
        // between A and B guarantees a real change whatever character stood there.
        tampered[10] = tampered[10] == 'A' ? 'B' : 'A';
        EXPECT_FALSE(revealText(tampered, back));
        // back still held the plain text from the good read, so this shows that a refused text
        // clears the output.
        EXPECT_TRUE(back.empty());
    }
    std::string back;
    EXPECT_FALSE(revealText("enc1:", back));
    EXPECT_FALSE(revealText("enc1:!!!", back));
    // The key folder is static state, so the path under this test's local TempDir would otherwise
    // stay set for later tests.
    HostBridge::setKeyDir("");
}

} // namespace
