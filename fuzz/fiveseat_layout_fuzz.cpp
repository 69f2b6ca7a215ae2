// libFuzzer target: a layout dictionary (XML plist bytes) goes through the five-seat table's
// readers: a seat flag ("imgflag0" with the parent's badge and animation entries), the banker
// wheel ("randWheel", its light pattern filled only when it holds one integer conversion), the
// settlement window ("balancenew": banker positions, armatures, the row pattern) shown once
// from an empty result, the control bar ("ctrlPnl") and the auto-play overlay
// ("wAutoOutCard"), then one drawn frame of each without a renderer. Picture names of the
// input become an in-memory picture, armature and font files go. Binary plists are left out
// (libplist aborts on a binary dictionary key holding a NUL byte).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LayoutFuzz.h"
#include "FuzzSupport.h"
#include "Table/ImgFlag.h"
#include "Table/RandWheel.h"
#include "Table/WAutoOutCard.h"
#include "Table/WBalanceNew.h"
#include "Table/WTableControlPanel.h"
#include "engine/Plist.h"
#include "engine/Ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzzsupport::quietLog(), true);
    (void)quiet;
    engine::Value root;
    if (!fuzzsupport::readXmlLayout(data, size, root)) return 0;
    fuzzsupport::controlPicture();
    fuzzsupport::sanitiseLayout(root.asValueMap(), fuzzsupport::controlFiles());
    engine::ValueMap& dict = root.asValueMap();

    // One flag for the process, read again by each input: a flag puts its pictures on the
    // table's back window, so a flag per input would leave them there.
    static ImgFlag* flag = ImgFlag::create();
    FUZZ_CHECK(flag != nullptr);
    flag->readLayout(&dict, "imgflag0");
    flag->m_nMultiple = 12;
    flag->m_nBubbleKind = 1;
    flag->bubbleFalse();

    RandWheel* wheel = RandWheel::create(nullptr);
    wheel->readLayout(&dict, "randWheel");
    wheel->lightenDirect(3);
    wheel->setLastDirect(3);
    wheel->visit();
    wheel->Hide();
    wheel->release();

    WBalanceNew* balance = WBalanceNew::create();
    balance->readLayout(&dict, "balancenew");
    balance->showBalance();
    balance->visit();
    FUZZ_CHECK(balance->bankerPositions().size() <= WBalanceNew::kMaxBankerPos);
    balance->setVisible(false);
    balance->release();

    WTableControlPanel* bar = WTableControlPanel::create();
    bar->readLayout(&dict, "ctrlPnl");
    bar->onGameStateChanged(data[0 % (size ? size : 1)] % 9);
    bar->visit();
    bar->release();

    WAutoOutCard* overlay = WAutoOutCard::create();
    overlay->readFromPlist(&dict, "wAutoOutCard");
    overlay->setVisible(true);
    overlay->show();
    overlay->hide();
    overlay->visit();
    overlay->release();

    fuzzsupport::settle();
    return 0;
}
