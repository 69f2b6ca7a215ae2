// Every picture and bitmap font that the shipped layouts, config.plist and the code name is in
// art/manifest.toml and generated, so a new layout key cannot bring a missing picture back.
// Animations and sounds have their own check beside this one.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Plist.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace {

// Compares the picture and font names in use with the manifest, and the manifest with the
// generated files. The fixture parses the manifest anew for each test into entries, file names and
// patterns. The tests gather names by walking plist values or searching source text, then look
// them up. A name with a percent sign must equal a listed pattern character for character; the
// others are looked up as files.
const std::string kRoot = BULL_SOURCE_DIR;
// Ends with a slash so that a manifest name can be appended directly; kRoot has none.
const std::string kRes = std::string(BULL_RESOURCES_DIR) + "/";

// Reads in binary mode because it loads images too. A file that cannot be opened gives an empty
// string, so callers check for that or for the file itself.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One entry of the manifest's [[picture]] or [[font]] tables.
struct Entry {
    // The table name decides how the entry is checked. A width of 0 means that no size was given,
    // and a filled by field turns the size comparison off.
    std::string table, file, pattern, by;
    int w = 0, h = 0;
};

// The few keys the check needs, read line by line (the tables hold flat key = value lines).
std::vector<Entry> readManifest(const std::string& text) {
    std::vector<Entry> out;
    std::istringstream in(text);
    std::string line;
    // Both patterns cover the whole line, with one space on each side of the equals sign. A line
    // written in another way is passed over without a message.
    const std::regex str(R"#(^(\w+) = "(.*)"$)#"), size(R"#(^size = \[(\d+), (\d+)\]$)#");
    std::smatch m;
    while (std::getline(in, line)) {
        // The exact headings are tested before the general bracket test below, which would
        // otherwise take them. Cutting two characters from each end turns [[picture]] into
        // picture.
        if (line == "[[picture]]" || line == "[[font]]") {
            out.push_back(Entry{line.substr(2, line.size() - 4), "", "", "", 0, 0});
        } else if (line == "[[animations.armature]]") {
            out.push_back(Entry{"armature", "", "", "", 0, 0});
        } else if (line.size() > 1 && line[0] == '[') {
            // Any other heading opens an entry of its own, so that its keys do not overwrite those
            // of the picture before it.
            out.push_back(Entry{"other", "", "", "", 0, 0});
        } else if (!out.empty() && std::regex_match(line, m, size)) {
            out.back().w = std::stoi(m[1]);
            out.back().h = std::stoi(m[2]);
        } else if (!out.empty() && std::regex_match(line, m, str)) {
            if (m[1] == "file") out.back().file = m[2];
            if (m[1] == "pattern") out.back().pattern = m[2];
            if (m[1] == "by") out.back().by = m[2];
        }
    }
    return out;
}

// Picture and font names: what the check covers. Frame animations, armatures and their atlases
// belong to the animation half.
bool isPictureName(const std::string& s) {
    // The percent sign is allowed so that format patterns count as names too.
    static const std::regex name(R"(^[A-Za-z0-9_%./-]+\.(png|jpg|fnt)$)");
    if (!std::regex_match(s, name)) return false;
    // A search limited to position 0 tests for a prefix, so these folder names are refused only at
    // the start.
    for (const char* anim : {"ani/", "armature/"})
        if (s.rfind(anim, 0) == 0) return false;
    return s.find("Ani.") == std::string::npos && s.find("/animation/") == std::string::npos;
}

// Walks nested maps and arrays and looks at string values, not at keys. The place grows by each
// map key on the way down, and emplace keeps the first place found for a name, which the failure
// message then shows.
void collect(const engine::Value& v, const std::string& where, std::map<std::string, std::string>& names) {
    using T = engine::Value::Type;
    if (v.getType() == T::STRING) {
        if (isPictureName(v.asString())) names.emplace(v.asString(), where);
    } else if (v.getType() == T::MAP) {
        for (const auto& kv : v.asValueMap()) collect(kv.second, where + "/" + kv.first, names);
    } else if (v.getType() == T::VECTOR) {
        for (const auto& item : v.asValueVector()) collect(item, where, names);
    }
}

// Adds to the list, going down into subfolders. A folder that cannot be opened adds nothing, so
// the caller checks that the list is not empty.
void listSources(const std::string& dir, std::vector<std::string>& out) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        // Following these two entries would make the recursion endless.
        if (n == "." || n == "..") continue;
        std::string p = dir + "/" + n;
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) listSources(p, out);
        else if (n.size() > 4 && (n.substr(n.size() - 4) == ".cpp" || n.substr(n.size() - 2) == ".h"))
            out.push_back(p);
    }
    ::closedir(d);
}

class PicturesManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        entries = readManifest(readFile(kRoot + "/art/manifest.toml"));
        for (const auto& e : entries) {
            if (e.table == "other") continue;
            if (e.table == "armature") {
                // An armature's atlas picture sits beside its description; the animation half
                // checks that it is drawn.
                const size_t dot = e.file.rfind('.');
                // Swaps the extension only: a description a/b.xml stands for the picture a/b.png.
                if (dot != std::string::npos) files.insert(e.file.substr(0, dot) + ".png");
                continue;
            }
            files.insert(e.file);
            if (!e.pattern.empty()) patterns.insert(e.pattern);
        }
    }
    // A bare name (no folder) is joined to a folder by the code: any listed file of that name.
    bool listed(const std::string& name) const {
        if (files.count(name)) return true;
        // A name with a folder must match in full; only a bare one is searched for in the folders.
        if (name.find('/') != std::string::npos) return false;
        // The slash in front keeps Point.png from matching redPoint.png, and the length test keeps
        // the start position from going below zero.
        for (const auto& f : files)
            if (f.size() > name.size() && f.compare(f.size() - name.size() - 1, std::string::npos, "/" + name) == 0)
                return true;
        return false;
    }
    std::vector<Entry> entries;
    std::set<std::string> files, patterns;
};

// If the manifest were missing or could not be parsed, the test of the generated files would have
// nothing to check and would pass; this one fails then.
TEST_F(PicturesManifestTest, TheManifestListsPicturesAndFonts) {
    int pictures = 0, fonts = 0;
    for (const auto& e : entries) {
        pictures += e.table == "picture";
        fonts += e.table == "font";
    }
    EXPECT_GT(pictures, 0);
    EXPECT_GT(fonts, 0);
}

TEST_F(PicturesManifestTest, EveryNameOfTheShippedPlistsIsListed) {
    std::map<std::string, std::string> names;
    for (const char* f : {"iphone.plist", "iphone4.plist", "ipad.plist", "single.plist", "config.plist",
                          "emotion.plist", "itemdesc.plist"}) {
        engine::Value root = engine::loadPlist(kRes + f);
        ASSERT_FALSE(root.isNull()) << f;
        collect(root, f, names);
    }
    ASSERT_FALSE(names.empty());
    for (const auto& kv : names) {
        const std::string& name = kv.first;
        if (name.find('%') != std::string::npos)
            EXPECT_TRUE(patterns.count(name)) << "pattern " << name << " (at " << kv.second << ") is not in the manifest";
        else
            EXPECT_TRUE(listed(name)) << name << " (at " << kv.second << ") is not in the manifest";
    }
}

TEST_F(PicturesManifestTest, EveryNameInTheCodeIsListed) {
    std::vector<std::string> sources;
    listSources(kRoot + "/Classes", sources);
    ASSERT_FALSE(sources.empty());
    // Finds quoted names that begin with one of the two folders; names put together at run time do
    // not show up here. The raw string needs its # marks because the pattern itself contains a
    // bracket followed by a quote.
    const std::regex literal(R"#("((?:pic|fonts)/[A-Za-z0-9_%./-]+\.(?:png|jpg|fnt))")#");
    for (const auto& path : sources) {
        const std::string text = readFile(path);
        // The iterator points into text, so the string must stay alive and unchanged through the
        // loop.
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
            const std::string name = (*it)[1];
            if (!isPictureName(name)) continue;
            if (name.find('%') != std::string::npos)
                EXPECT_TRUE(patterns.count(name)) << "pattern " << name << " (in " << path << ") is not in the manifest";
            else
                EXPECT_TRUE(listed(name)) << name << " (in " << path << ") is not in the manifest";
        }
    }
}

// These names are joined from a folder, a sex and a number, so a search for whole names would miss
// them. The defaults hold where the section or a key is absent; a count of 10 asks for boy0.png to
// boy9.png and the same for girl.
TEST_F(PicturesManifestTest, TheAvatarsOfTheFaceSectionAreListed) {
    engine::Value config = engine::loadPlist(kRes + "config.plist");
    const engine::ValueMap& root = config.asValueMap();
    auto face = root.find("face");
    std::string path = "pic/iphone/face/";
    int count = 10;
    if (face != root.end()) {
        const engine::ValueMap& f = face->second.asValueMap();
        if (f.count("path")) path = f.at("path").asString();
        if (f.count("count")) count = f.at("count").asInt();
    }
    // With a count of zero the loops would check nothing and pass.
    ASSERT_GT(count, 0);
    for (const char* sex : {"boy", "girl"})
        for (int i = 0; i < count; ++i) {
            std::string name = path + sex + std::to_string(i) + ".png";
            EXPECT_TRUE(files.count(name)) << name;
        }
}

// Each listed file is there, reads as an image of the listed size; each font has its page.
TEST_F(PicturesManifestTest, EveryListedFileIsGenerated) {
    for (const auto& e : entries) {
        if (e.table != "picture" && e.table != "font") continue;
        ASSERT_FALSE(e.file.empty());
        const std::string path = kRes + e.file;
        ASSERT_TRUE(exists(path)) << e.file << " is listed but not generated (python3 art/generate.py)";
        if (e.table == "font") {
            const std::string fnt = readFile(path);
            std::smatch m;
            ASSERT_TRUE(std::regex_search(fnt, m, std::regex(R"#(page id=0 file="([^"]+)")#"))) << e.file;
            // The page is named relative to the font's own folder. Without a slash, rfind gives
            // npos, and adding 1 makes it 0, so the folder part is empty.
            const std::string page = e.file.substr(0, e.file.rfind('/') + 1) + m[1].str();
            EXPECT_TRUE(exists(kRes + page)) << page;
            EXPECT_NE(fnt.find("char id="), std::string::npos) << e.file;
            continue;
        }
        const std::string bytes = readFile(path);
        engine::Texture* t = engine::Texture::createFromData(bytes.data(), bytes.size());
        ASSERT_NE(t, nullptr) << e.file << " does not read as an image";
        // An entry with a by field is checked only for being readable.
        if (e.by.empty() && e.w > 0) {
            EXPECT_EQ(t->getPixelsWide(), e.w) << e.file;
            EXPECT_EQ(t->getPixelsHigh(), e.h) << e.file;
        }
    }
}

// The settlement window's hand glyphs "A".."F" draw the hand names, not letters: each is wider
// than a digit (two or three characters).
TEST_F(PicturesManifestTest, TheSettlementFontDrawsHandNamesForItsLetters) {
    const std::string fnt = readFile(kRes + "pic/iphone/game/countFont.fnt");
    std::map<int, int> width;
    // Takes the character code and the width, and expects the attributes in exactly this order
    // with single spaces.
    const std::regex ch(R"(char id=(\d+) x=\d+ y=\d+ width=(\d+))");
    for (std::sregex_iterator it(fnt.begin(), fnt.end(), ch), end; it != end; ++it)
        width[std::stoi((*it)[1])] = std::stoi((*it)[2]);
    // Without this check the lookup below would insert a width of 0 for the digit, and nearly any
    // letter would pass.
    ASSERT_TRUE(width.count('0'));
    for (char c = 'A'; c <= 'F'; ++c) {
        ASSERT_TRUE(width.count(c)) << c;
        // A digit 20 wide asks for letters wider than 36, so the limit is a little under two
        // digits.
        EXPECT_GT(width[c], 2 * width['0'] - 4) << c;
    }
}

} // namespace
