// libFuzzer target: a layout dictionary (plist bytes) read into a five-seat face as the table
// reads "playerFace0", then the face's rank, chat and light calls. Picture names of the input
// become an in-memory picture and font files go, so nothing outside the input is read. Binary plists are left
// out for the engine loader's fault on NUL keys (see the card layout target).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LayoutEdit.h"
#include "LayoutFuzz.h"
#include "FuzzSupport.h"
#include "Table/WPlayerFace.h"
#include "UIConfig.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

namespace {

// The control files' rewrites, and font sizes kept within the ones opened at start-up.
const fuzzsupport::LayoutFiles& faceFiles() {
    static const fuzzsupport::LayoutFiles files{
        fuzzsupport::controlFiles().picture, fuzzsupport::controlFiles().pictures, fuzzsupport::controlFiles().dropped,
        [](engine::ValueMap& map) {
            auto it = map.find("fontsize");
            if (it != map.end()) layoutedit::fontSizeWithin(it->second);
        }};
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    // The table the chat bubble goes on is built from the client's layout, its pictures plain.
    static bool plain = (layoutedit::plainLayoutPictures(*UIConfig::sharedDict()), layoutedit::openFontSizes(), true);
    (void)plain;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::controlPicture();
    fuzzsupport::sanitiseLayout(root.asValueMap(), faceFiles());
    engine::ValueMap& dict = root.asValueMap();
    // One face for the process, read again by each input as a table's faces are: a face made
    // per input would leave its chat bubble on the table it attached to.
    static WPKPlayerFace* face = WPKPlayerFace::create();
    FUZZ_CHECK(face != nullptr);
    face->readFromPlist(&dict, "playerFace0");
    // A second read replaces what the first made (odd sizes only: one read is the table's).
    if (size & 1) face->readFromPlist(&dict, "playerFace0");
    face->setMatchOrd(static_cast<int>(size % 3));
    face->setVisible(true);
    face->showChat("fuzz");
    FUZZ_CHECK(face->isChatShown());
    face->setLight(true, -1);
    face->setVisible(false);
    FUZZ_CHECK(!face->isChatShown());
    fuzzsupport::settle();
    return 0;
}
