// libFuzzer target: edits of the client's five-seat table layout (see LayoutEdit.h) go through
// one of the table's readers, picked by the input: a seat flag ("imgflag0" with the parent's
// badge and animation entries), the banker wheel ("randWheel", its light pattern filled only
// when it holds one integer conversion; only the parts an input edited read again; run when the
// first byte asks), the settlement window ("balancenew": banker positions, armatures, the row
// pattern; only the parts an input brought in, mostly one, and the entries it edited read
// again) shown, from a result of players no longer seated, when the first byte and length ask, the
// control bar ("ctrlPnl") and the auto-play overlay ("wAutoOutCard", slid in and out when the
// first byte asks), then one drawn frame without a renderer. The base is the client's own
// sections read once; picture names become an in-memory picture and armature and font files
// go, in the base and in every edit.
//
// The harness, and the inline library code it brings in, carry no coverage: only the readers'
// own edges guide the fuzzer and take its per-input bookkeeping.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CheckedFormat.h"
#include "FuzzSupport.h"
#include "LayoutEdit.h"
#include "LListView.h"
#include "LayoutFuzz.h"
#include "Packets/TablePackets.h"
#include "SmallQuarantine.h"
#include "Table/ImgFlag.h"
#include "Table/RandWheel.h"
#include "Table/WAutoOutCard.h"
#include "Table/WBalanceNew.h"
#include "Table/WTableControlPanel.h"
#include "UIConfig.h"
#include "engine/Ref.h"
#include "engine/TextureCache.h"

namespace {

enum ReaderId { kFlag, kWheel, kBalance, kBar, kOverlay, kReaders };
constexpr size_t kBalanceParts = 2;

struct Base {
    engine::ValueMap dict;
    // The wheel's section as the client has it, every part in: what an input read from its
    // edits is read again from here.
    engine::ValueMap client;
    std::vector<layoutedit::Reader> readers;
    layoutedit::Editor editor;
};

using layoutedit::sectionOf;

// The table's sections as the client holds them (missing ones empty), read once.
Base& base() {
    static Base* b = [] {
        Base* out = new Base;
        engine::ValueMap* shared = UIConfig::sharedDict();
        // The settlement's win and loss sounds would look their files up on every input.
        UIConfig::singeton()->playEffect = false;
        layoutedit::plainLayoutPictures(*shared);
        layoutedit::openFontSizes();
        engine::ValueMap* game = sectionOf(*shared, "game");
        engine::ValueMap* common = sectionOf(*shared, "CommonBox");
        for (const char* key : {"imgflag0", "nntypeback", "animation", "randWheel", "balancenew"}) {
            engine::ValueMap* s = game ? sectionOf(*game, key) : nullptr;
            out->dict[key] = engine::Value(s ? *s : engine::ValueMap());
        }
        for (const char* key : {"ctrlPnl", "wAutoOutCard"}) {
            engine::ValueMap* s = common ? sectionOf(*common, key) : nullptr;
            out->dict[key] = engine::Value(s ? *s : engine::ValueMap());
        }
        fuzzsupport::controlPicture();
        (void)fuzzsupport::shortPictureFiles();
        fuzzsupport::sanitiseLayout(out->dict, fuzzsupport::shortPictureFiles());
        out->client["randWheel"] = out->dict["randWheel"];
        auto sec = [&](const char* key) { return sectionOf(out->dict, key); };
        out->readers.emplace_back(std::vector<engine::ValueMap*>{sec("imgflag0"), sec("nntypeback"), sec("animation")});
        out->readers.emplace_back(std::vector<engine::ValueMap*>{sec("randWheel")});
        out->readers.emplace_back(std::vector<engine::ValueMap*>{sec("balancenew")});
        out->readers.emplace_back(std::vector<engine::ValueMap*>{sec("ctrlPnl")});
        out->readers.emplace_back(std::vector<engine::ValueMap*>{sec("wAutoOutCard")});
        for (const layoutedit::Reader& r : out->readers) out->editor.addKeys(r), out->editor.addPictureKeys(r);
        out->editor.addKeys({"HW", "HorzAlign", "ItemHeight", "SCROLLBARSTYLE", "SCROLLORIENTATION", "ScrollBar",
                             "VertAlign", "Width", "align", "autosize", "boHWFlipX", "cardPos", "center", "checkedfile",
                             "column0", "column1", "columns", "drawImgAndImgDown", "filedown", "filename", "filename9",
                             "floating", "fontcolor", "fontsize", "frameFile", "imgRect", "inRect", "itemBackFile",
                             "itemImgName", "lostFnt", "nntype", "pos", "pos0", "pos1", "pos8", "sBackFile0",
                             "sBackFile1", "sNQHint", "sName", "size", "stresscolor", "stretch", "text", "uncheckfile",
                             "winFnt", "x0", "0", "1", "6"});
        return out;
    }();
    return *b;
}

enum Fixing : uint8_t { kKeep, kDrop, kPicture, kPictureUnlessFormat, kFontSize };

Fixing fixingOf(const std::string& key) {
    const fuzzsupport::LayoutFiles& files = fuzzsupport::shortPictureFiles();
    if (files.drops(key)) return kDrop;
    if (files.namesPicture(key)) return kPicture;
    // A text under a key the client gives a picture is one too, unless it is a format under a
    // key the readers fill as one (and check themselves).
    if (key == "frameFile" || key == "itemBackFile") return kPictureUnlessFormat;
    if (base().editor.isPictureKey(key)) return kPicture;
    return key == "fontsize" ? kFontSize : kKeep;
}

// The names a picture format gives for the seats and rows (0 to 4), the in-memory picture for
// the input: a name the cache lacks would be looked for on disk and leave a placeholder and a
// record of the miss behind for good (a cache growing with every such input).
std::vector<std::string>& formatNames() {
    static std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(layoutedit::kMaxEdits * 5);
        return v;
    }();
    return names;
}

void formatPictures(const std::string& format) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Texture* picture = cache->getTextureForKey(fuzzsupport::shortPictureFiles().picture);
    for (int i = 0; i < 5 && picture; ++i) {
        std::string name;
        if (!formatChecked(nullptr, format, {i}, name)) continue;
        // The readers hand the name on as a C string: it ends at a NUL byte.
        name.resize(std::strlen(name.c_str()));
        if (name.empty() || cache->getTextureForKey(name)) continue;
        cache->addTexture(name, picture);
        formatNames().push_back(std::move(name));
    }
}

void dropFormatPictures() {
    for (const std::string& name : formatNames()) engine::TextureCache::getInstance()->removeTextureForKey(name);
    formatNames().clear();
}

// What fixValue does to each of the editor's keys, worked out once: comparing every edit's key
// with the file key lists took a good part of an input.
const std::vector<Fixing>& fixings() {
    static const std::vector<Fixing> table = base().editor.perKey(fixingOf);
    return table;
}

// An edit's value as the base's: picture keys name the in-memory picture, file keys go.
bool fixValue(const std::string& key, engine::Value& value) {
    const std::vector<Fixing>& table = fixings();
    const size_t i = base().editor.ownKeyIndex(key);
    switch (i < table.size() ? table[i] : fixingOf(key)) {
    case kDrop: return false;
    case kPictureUnlessFormat:
        if (value.getType() == engine::Value::Type::STRING && value.asString().find('%') != std::string::npos) {
            formatPictures(value.asString());
            break;
        }
        [[fallthrough]];
    case kPicture: value = engine::Value(fuzzsupport::shortPictureFiles().picture); break;
    case kFontSize: layoutedit::fontSizeWithin(value); break;
    case kKeep: break;
    }
    return true;
}

}  // namespace

// A layout plays no sound: the sound devices are not probed, which took a good part of the
// start-up.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    if (size < 1) return 0;
    Base& b = base();
    (void)fixings();
    const int which = data[0] % kReaders;
    // The settlement reads each part brought in alone: edits reach one of them (two for one
    // input length in eight), and a dropped edit only skips its bytes.
    if (which == kBalance)
        b.editor.applyInPartsQuick(b.readers[kBalance], data + 1, size - 1, fixValue, size % 8 == 0 ? kBalanceParts : 1);
    else b.editor.apply(b.readers[static_cast<size_t>(which)], data + 1, size - 1, fixValue);
    engine::ValueMap& dict = b.dict;

    // One of each for the process, read again by each input as the table's are: a flag puts
    // its pictures on the table's back window, so a flag per input would leave them there.
    switch (which) {
    case kFlag: {
        static ImgFlag* flag = ImgFlag::create();
        FUZZ_CHECK(flag != nullptr);
        flag->readLayout(&dict, "imgflag0");
        flag->m_nMultiple = 12;
        flag->m_nBubbleKind = 1;
        flag->bubbleFalse();
        break;
    }
    case kWheel: {
        // The parts the input's edits went into read again alone (all of them on the first input
        // and when every part comes in), and what the last input read from its edits read again
        // from the client's section unless this input reads it.
        enum : uint8_t { kOwn = 1, kLights = 2, kPointer = 4, kAll = 7 };
        static RandWheel* wheel = RandWheel::create(nullptr);
        static bool read = false;
        static uint8_t dirty = 0;
        uint8_t now = !read || (size > 1 && data[1] == 255) ? kAll : 0;
        for (const layoutedit::Editor::Edited& e : b.editor.editedList()) {
            if (e.part >= 0 || *e.key == "imgPoint") now |= kPointer;
            else now |= *e.key == "frameFile" ? kLights : kOwn;
        }
        const uint8_t again = dirty & ~now;
        if (again & kOwn) wheel->readOwn(&b.client, "randWheel");
        if (again & kLights) wheel->readLights(&b.client, "randWheel");
        if (again & kPointer) wheel->readChild(&b.client, "randWheel", "imgPoint");
        if (now == kAll) {
            wheel->readLayout(&dict, "randWheel");
        } else {
            if (now & kOwn) wheel->readOwn(&dict, "randWheel");
            if (now & kLights) wheel->readLights(&dict, "randWheel");
            if (now & kPointer) FUZZ_CHECK(wheel->readChild(&dict, "randWheel", "imgPoint"));
        }
        read = true;
        dirty = now;
        // Run towards a banker when the first byte asks (every other value): the run's actions
        // cost more than most reads.
        if (data[0] / kReaders % 2 == 0) {
            wheel->lightenDirect(3);
            wheel->setLastDirect(3);
        }
        wheel->visit();
        wheel->Hide();
        break;
    }
    case kBalance: {
        // The parts brought in read again alone, and the window's own entries when the input
        // (or the last one) edited them; an edit of the window's entry naming a child reads that
        // child. All of it on the first input and when every part comes in.
        static WBalanceNew* balance = WBalanceNew::create();
        static bool read = false, ownEdited = false;
        const layoutedit::Reader& r = b.readers[kBalance];
        bool whole = !read || (size > 1 && data[1] == 255), own = false;
        for (size_t i = 0; i < r.parts_.size() && !whole; ++i)
            if (b.editor.partIn(i)) whole = !balance->readChild(&dict, "balancenew", r.parts_[i].key.c_str());
        for (const layoutedit::Editor::Edited& e : b.editor.editedList())
            if (e.part < 0 && !whole && !balance->readChild(&dict, "balancenew", e.key->c_str())) own = true;
        if (whole) balance->readLayout(&dict, "balancenew");
        else if (own || ownEdited) balance->readOwn(&dict, "balancenew");
        read = true;
        ownEdited = own;
        // Shown and drawn when the first byte asks (one of four values) and the length is a
        // multiple of three: the rows made and drawn for each showing cost several times the
        // read, and shown inputs took the most runs.
        if (data[0] / kReaders % 4 == 1 && size % 3 == 0) {
            // Lines of players no longer at the table take no row: the input's count of them
            // (0 to 5) leaves that many fewer empty rows to make.
            Packets::GAMERESULT result{};
            result.count = static_cast<uint8_t>(data[0] / (kReaders * 4) % (Packets::kTableSeats + 1));
            for (unsigned i = 0; i < Packets::kTableSeats; ++i) result.players[i].userId = -1 - static_cast<int32_t>(i);
            balance->setResult(result);
            balance->showBalance();
            balance->visit();
            // The rows go with the input: a count above the last one's would leave more
            // allocations than it freed, and the fuzzer look for a leak after it.
            balance->list()->clean();
        }
        FUZZ_CHECK(balance->bankerPositions().size() <= WBalanceNew::kMaxBankerPos);
        balance->setVisible(false);
        break;
    }
    case kBar: {
        static WTableControlPanel* bar = WTableControlPanel::create();
        bar->readLayout(&dict, "ctrlPnl");
        bar->onGameStateChanged(data[0] / kReaders % 9);
        bar->visit();
        break;
    }
    case kOverlay: {
        static WAutoOutCard* overlay = WAutoOutCard::create();
        overlay->readFromPlist(&dict, "wAutoOutCard");
        overlay->setVisible(true);
        // Slid in and out when the first byte asks (every other value): the slides' actions
        // cost more than the read.
        if (data[0] / kReaders % 2 == 0) {
            overlay->show();
            overlay->hide();
        }
        overlay->visit();
        break;
    }
    }

    b.editor.restore();
    dropFormatPictures();
    fuzzsupport::settle();
    return 0;
}

#pragma clang attribute pop
