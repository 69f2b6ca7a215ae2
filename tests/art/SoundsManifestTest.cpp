// Every sound and armature that the shipped layouts, emotion.plist and the code name is listed
// in art/manifest.toml and was generated: the sounds load and play through the engine's audio,
// the armatures load with every frame from their atlas. A new layout key or playEffect call
// without its sound, or an armature left to its placeholder movement, fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Audio.h"
#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Plist.h"

namespace fs = std::filesystem;

namespace {

// Users of kRoot add their own leading slash, as in "/art/manifest.toml", while kResources already
// ends in one, so a path taken from a layout or the manifest is appended to it as it stands.
const std::string kRoot = BULL_SOURCE_DIR;
const std::string kResources = std::string(BULL_RESOURCES_DIR) + "/";
// The order is part of the data: the emotion check uses the sex number as index, so "sex0" must
// meet "boy" and "sex1" must meet "girl".
const char* const kSexes[] = {"boy", "girl"};
const char* const kLayouts[] = {"iphone.plist", "iphone4.plist", "ipad.plist", "single.plist", "config.plist"};

// A file that cannot be opened gives an empty string, not an error. Callers therefore check that
// what they parsed from it is not empty.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Manifest {
    std::set<std::string> sounds;                      // files under Resources/
    // A name gets an entry only when a file is read for it, so an armature table with a name and
    // no file is absent here and counts as not listed.
    std::map<std::string, std::set<std::string>> armatures;  // name -> description files
};

// The manifest's own simple TOML: "file" and "name" of the sound and armature tables.
Manifest readManifest() {
    Manifest m;
    std::istringstream in(readText(kRoot + "/art/manifest.toml"));
    std::string line, table, name;
    // The header pattern takes both [table] and [[table]], and the line must hold nothing else.
    // The entry pattern has no end anchor, so text after the closing quote does not matter.
    const std::regex header(R"(^\s*\[\[?([A-Za-z0-9_.]+)\]\]?\s*$)");
    const std::regex entry(R"rx(^\s*(file|name)\s*=\s*"([^"]*)")rx");
    std::smatch g;
    while (std::getline(in, line)) {
        if (std::regex_search(line, g, header)) {
            table = g[1];
            // The name is dropped at each header; otherwise a file in the next armature table
            // could be filed under the armature before it.
            name.clear();
            continue;
        }
        if (!std::regex_search(line, g, entry)) continue;
        const std::string key = g[1], value = g[2];
        // A file is stored under the name read last, so within an armature table the name line has
        // to come before its file lines.
        if (table == "animations.armature") {
            if (key == "name") name = value;
            else m.armatures[name].insert(value);
        } else if ((table == "sounds.effect" || table == "sounds.voice") && key == "file") {
            // One entry with the placeholder stands for two files: "sound/0/{sex}/a.ogg" becomes
            // "sound/0/boy/a.ogg" and "sound/0/girl/a.ogg". The 5 is the length of "{sex}". Each
            // pass replaces in a fresh copy, so the position found stays right for both.
            size_t at = value.find("{sex}");
            if (at == std::string::npos) { m.sounds.insert(value); continue; }
            for (const char* sex : kSexes) m.sounds.insert(std::string(value).replace(at, 5, sex));
        }
    }
    return m;
}

// The code's sources, read once.
const std::vector<std::string>& sources() {
    // The lambda runs on the first call only, and later callers share the same texts. The
    // directory walk gives no fixed order, which does no harm because the callers search every
    // text or collect into sets.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (const auto& f : fs::recursive_directory_iterator(kRoot + "/Classes")) {
            const std::string ext = f.path().extension().string();
            if (ext == ".cpp" || ext == ".h") out.push_back(readText(f.path().string()));
        }
        return out;
    }();
    return texts;
}

// Sound files the code names, from its sources.
std::set<std::string> soundsOfTheCode() {
    // A match becomes prefix + captured name + suffix. With bothSexes the sex folder goes in after
    // the prefix, so playSound("win") asks for "sound/0/boy/win.ogg" and "sound/0/girl/win.ogg".
    struct Rule {
        std::regex pattern;
        std::string prefix, suffix;
        bool bothSexes;
    };
    // Only names written as literals are found; those built from a number are in kFormatted. The
    // character classes of the first two patterns have no dot, so a call with a full "sound/x.ogg"
    // path is left to the third, which captures the whole path and adds nothing.
    const std::vector<Rule> rules = {
        // GameScene::playEffect and the windows' helpers that end in it: "sound/" + name + ".ogg"
        {std::regex(R"rx(\b(?:playEffect|playSideSound|playVoice)\("([A-Za-z0-9_/]+)"\))rx"), "sound/", ".ogg", false},
        // Player::playSound: the seat's voice folder, one for each sex
        {std::regex(R"rx(\bplaySound\("([A-Za-z0-9_/]+)")rx"), "sound/0/", ".ogg", true},
        {std::regex(R"rx("(sound/[A-Za-z0-9_/]+\.ogg)")rx"), "", "", false},
        {std::regex(R"rx("sound/" \+ "([A-Za-z0-9_]+)" \+ ".ogg")rx"), "sound/", ".ogg", false},
    };
    std::set<std::string> out;
    for (const std::string& source : sources()) {
        // Only lines that can name a sound: std::regex over whole files is slow.
        std::istringstream lines(source);
        std::string text, line;
        // Each pattern contains "play" or "sound/" itself, so this filter loses no match. The
        // newline that getline removes is put back to keep neighbouring lines from running
        // together.
        while (std::getline(lines, line))
            if (line.find("play") != std::string::npos || line.find("sound/") != std::string::npos) text += line + "\n";
        for (const Rule& r : rules) {
            for (std::sregex_iterator it(text.begin(), text.end(), r.pattern), end; it != end; ++it) {
                const std::string name = (*it)[1];
                if (!r.bothSexes) { out.insert(r.prefix + name + r.suffix); continue; }
                for (const char* sex : kSexes) out.insert(r.prefix + sex + "/" + name + r.suffix);
            }
        }
    }
    return out;
}

// Names the code formats with a number: the pattern as it stands in the code, and its range.
struct Formatted {
    // The text is searched for with its quotes, so "bet%d" inside a longer literal does not count
    // as found.
    const char* inCode;
    const char* format;
    // Both ends are included: 0 to 15 gives sixteen files, or thirty-two with both sexes.
    int first, last;
    bool bothSexes;
};
// The third row repeats the boy's half of the second under another spelling in the code. Both are
// kept so that each spelling is checked to exist; the file names themselves merge in the map.
const Formatted kFormatted[] = {
    {"\"bet%d\"", "sound/bet%d.ogg", 0, 3, false},               // the hundred-player chips 0..3
    {"\"type/niu%d\"", "sound/0/%s/type/niu%d.ogg", 0, 15, true},  // a seat's hand type
    {"\"sound/0/boy/type/niu%d.ogg\"", "sound/0/boy/type/niu%d.ogg", 0, 15, false},
};

// Parents are visited before their children. Elements of a vector are reported under the vector's
// own key, so a list under "sound" reaches the callback as one call for the list and then one
// "sound" call for each element.
void walk(const engine::Value& v, const std::string& key, const std::function<void(const std::string&, const engine::Value&)>& f) {
    f(key, v);
    if (v.getType() == engine::Value::Type::MAP)
        for (const auto& kv : v.asValueMap()) walk(kv.second, kv.first, f);
    if (v.getType() == engine::Value::Type::VECTOR)
        for (const engine::Value& x : v.asValueVector()) walk(x, key, f);
}

engine::Value loadLayout(const std::string& file) { return engine::Value(engine::loadPlistDictionary(kResources + file)); }

// A missing key and a value that is not a string both give "", so callers need one test for
// emptiness.
std::string str(const engine::ValueMap& m, const char* key) {
    auto it = m.find(key);
    return it != m.end() && it->second.getType() == engine::Value::Type::STRING ? it->second.asString() : "";
}

TEST(SoundsManifestTest, EverySoundTheLayoutsTheEmotionsAndTheCodeNameIsInTheManifest) {
    const Manifest manifest = readManifest();
    // Stops here if the manifest could not be read, instead of reporting every sound as missing.
    ASSERT_FALSE(manifest.sounds.empty());
    std::map<std::string, std::string> named;  // file -> who names it

    // Later sources overwrite the label of a file already named, so a failure message gives the
    // last place that named it, not all of them.
    for (const std::string& s : soundsOfTheCode()) named[s] = "the code";
    for (const Formatted& f : kFormatted) {
        bool inCode = false;
        for (const std::string& text : sources())
            if (text.find(f.inCode) != std::string::npos) inCode = true;
        EXPECT_TRUE(inCode) << f.inCode << " is no longer in the code: update this table";
        for (int n = f.first; n <= f.last; ++n) {
            char buf[96];
            if (f.bothSexes) {
                for (const char* sex : kSexes) {
                    // The arguments follow the format, sex before number, so a row's bothSexes
                    // must be true exactly when its format has a %s. The longest result,
                    // "sound/0/girl/type/niu15.ogg", has 27 characters.
                    std::snprintf(buf, sizeof buf, f.format, sex, n);
                    named[buf] = f.inCode;
                }
            } else {
                std::snprintf(buf, sizeof buf, f.format, n);
                named[buf] = f.inCode;
            }
        }
    }
    // Layout keys holding a sound: the music, the campaign's hurt sound, the timer's tick.
    for (const char* layout : kLayouts) {
        walk(loadLayout(layout), "", [&](const std::string& key, const engine::Value& v) {
            // An empty string means no sound. Without this test an empty "sound" value would be
            // recorded as a file called ".ogg".
            if (v.getType() != engine::Value::Type::STRING || v.asString().empty()) return;
            // These two keys hold the path with its extension, while "sound" holds it without.
            if (key == "bgm" || key == "bloodingsound") named[v.asString()] = std::string(layout) + " " + key;
            if (key == "sound") named[v.asString() + ".ogg"] = std::string(layout) + " " + key;
        });
    }
    // The voice emotions: sex 0 speaks from the boy's folder, sex 1 from the girl's.
    engine::ValueMap emotions = engine::loadPlistDictionary(kResources + "emotion.plist");
    for (int sex = 0; sex < 2; ++sex) {
        auto it = emotions.find("sex" + std::to_string(sex));
        ASSERT_NE(it, emotions.end());
        walk(it->second, "", [&](const std::string& key, const engine::Value& v) {
            if (key == "sound" && v.getType() == engine::Value::Type::STRING)
                named["sound/0/" + std::string(kSexes[sex]) + "/" + v.asString() + ".ogg"] = "emotion.plist";
        });
    }

    // kFormatted alone gives 36 different files, 4 chips and 32 hand types, so passing 50 needs at
    // least 15 more from the scans.
    ASSERT_GT(named.size(), 50u);  // the scan found the code's and the layouts' sounds
    // The check goes one way: a manifest sound that nothing names passes.
    for (const auto& kv : named)
        EXPECT_TRUE(manifest.sounds.count(kv.first)) << kv.first << " (named by " << kv.second << ") is not in art/manifest.toml";
}

TEST(SoundsManifestTest, EverySoundOfTheManifestLoadsAndPlaysThroughTheEngine) {
    // SDL reads this variable when its audio starts, so it must be set before the first effect is
    // played. The dummy driver lets the test run on a machine without a sound card.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Manifest manifest = readManifest();
    support::LogCapture log;
    engine::Audio* audio = engine::Audio::getInstance();
    audio->stopAllEffects();
    // The play attempt comes first and the device is asked about only if it returned 0. A missing
    // mouseenter.ogg is then reported by the loop below and not as a driver that did not open.
    bool device = audio->playEffect("sound/mouseenter.ogg") != 0 || audio->hasDevice();
    ASSERT_TRUE(device) << "the dummy audio driver did not open";
    for (const std::string& s : manifest.sounds) {
        EXPECT_TRUE(fs::is_regular_file(kResources + s)) << s << " was not generated";
        EXPECT_NE(audio->playEffect(s), 0u) << s;
        // Stopped before it is unloaded, so the effect is no longer playing when its data is given
        // up.
        audio->stopAllEffects();
        audio->unloadEffect(s);
    }
    audio->playMusic("sound/gameBgm.ogg", true);
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->stopMusic();
    EXPECT_EQ(log.countContaining("Audio: cannot"), 0u);
    EXPECT_EQ(log.countContaining("not found"), 0u);
}

// Armature records of the layouts: a dictionary with a description key.
struct Record {
    std::string where, image, atlas, description, name;
};

std::vector<Record> armatureRecords() {
    std::vector<Record> out;
    for (const char* layout : kLayouts) {
        walk(loadLayout(layout), "", [&](const std::string& key, const engine::Value& v) {
            if (v.getType() != engine::Value::Type::MAP) return;
            const engine::ValueMap& m = v.asValueMap();
            // Layouts spell these records in two ways, and sJson wins if both keys are present.
            // The key's presence is what counts, so a record with an empty description is still
            // collected and fails in the test that loads it.
            if (m.count("sJson"))
                out.push_back({std::string(layout) + " " + key, str(m, "sPng"), str(m, "sPlist"), str(m, "sJson"), str(m, "sName")});
            else if (m.count("ExportJson"))
                out.push_back({std::string(layout) + " " + key, str(m, "pic"), str(m, "plist"), str(m, "ExportJson"), str(m, "name")});
        });
    }
    return out;
}

TEST(SoundsManifestTest, EveryArmatureOfTheLayoutsLoadsFromTheManifestsFilesWithAllItsFrames) {
    const Manifest manifest = readManifest();
    std::set<std::string> described;
    // Records are matched by description file, not by armature name, because a layout may leave
    // the name out.
    for (const auto& kv : manifest.armatures) described.insert(kv.second.begin(), kv.second.end());
    const std::vector<Record> records = armatureRecords();
    ASSERT_GT(records.size(), 20u);
    support::LogCapture log;
    engine::ArmatureDataManager* data = engine::ArmatureDataManager::getInstance();
    for (const Record& r : records) {
        SCOPED_TRACE(r.where);
        ASSERT_FALSE(r.description.empty()) << "an armature without a description plays a placeholder";
        EXPECT_TRUE(described.count(r.description)) << r.description << " is not in art/manifest.toml";
        // Without this an armature loaded for an earlier record could satisfy the lookup for one
        // whose own files are wrong.
        data->clearCache();
        ASSERT_TRUE(data->addArmatureFiles(r.image, r.atlas, r.description));
        // The code names some armatures itself; the description's own name is the one it loads.
        engine::Value json;
        ASSERT_TRUE(engine::parseJson(readText(kResources + r.description), json));
        // If neither the layout nor the description has a name this is "", and the lookup below
        // has to fail.
        const std::string name = r.name.empty() ? str(json.asValueMap(), "name") : r.name;
        auto armature = data->getArmatureData(name);
        ASSERT_TRUE(armature) << name;
        for (const engine::ArmatureMovement& mv : armature->movements) {
            EXPECT_FALSE(mv.frames.empty()) << name << " " << mv.name;
            for (const engine::SpriteFrame* f : mv.frames) EXPECT_TRUE(f) << name << " " << mv.name;
        }
    }
    // The manager is a singleton, so the last record's armature would otherwise remain for later
    // tests in the same process.
    data->clearCache();
    EXPECT_EQ(log.countContaining("not found"), 0u);
    EXPECT_EQ(log.countContaining("not loaded"), 0u);
}

TEST(SoundsManifestTest, ArmaturesTheCodeCreatesByNameAreInTheManifest) {
    const Manifest manifest = readManifest();
    // Only a literal name directly followed by the closing bracket is seen; a name passed in a
    // variable is not checked here.
    const std::regex create(R"rx(Armature::create\("([A-Za-z0-9_]+)"\))rx");
    std::set<std::string> names;
    for (const std::string& source : sources()) {
        std::istringstream lines(source);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.find("Armature::create(\"") == std::string::npos) continue;
            for (std::sregex_iterator it(line.begin(), line.end(), create), end; it != end; ++it) names.insert((*it)[1]);
        }
    }
    ASSERT_FALSE(names.empty());
    for (const std::string& n : names) EXPECT_TRUE(manifest.armatures.count(n)) << n;
}

} // namespace
