// bullclient --config with a file it cannot run on stops before the first frame with status 2
// and one line that names the file.
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "Programs.h"
#include "TempDir.h"

using namespace roads;

namespace {

TEST(ConfigFileRoadTest, AFileThatIsNoPlistDictionaryEndsTheRunWithStatusTwo) {
    struct Case { const char* name; const char* text; };  // text null: a folder of that name
    const Case cases[] = {
        {"broken.plist", "<plist><dict><key>update</key>"},
        {"empty.plist", ""},
        {"folder.plist", nullptr},
        {"array.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"},
        {"missing.plist", "-"},
    };
    for (const Case& c : cases) {
        support::TempDir dir;
        std::string config = dir.file(c.name);
        if (!c.text)
            ASSERT_EQ(0, mkdir(config.c_str(), 0700));
        else if (std::string(c.text) != "-")
            std::ofstream(config) << c.text;
        EXPECT_EQ(2, runClient(dir.path(), config, "wait 1\nquit\n", {}, 20000)) << c.name;
        std::string output = readFile(dir.file("client.out"));
        EXPECT_NE(output.find("bullclient: cannot read the config file " + config), std::string::npos)
            << c.name << "\n" << output;
    }
}

} // namespace
