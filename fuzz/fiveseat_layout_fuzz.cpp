// libFuzzer target: a layout dictionary (XML plist bytes) goes through the five-seat table's
// readers: a seat flag ("imgflag0" with the parent's badge and animation entries), the banker
// wheel ("randWheel", its light pattern filled only when it holds one integer conversion), the
// settlement window ("balancenew": banker positions, armatures, the row pattern) shown once
// from an empty result, the control bar ("ctrlPnl") and the auto-play overlay
// ("wAutoOutCard"), then one drawn frame of each without a renderer. Binary plists are left
// out (libplist aborts on a binary dictionary key holding a NUL byte).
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
    engine::ValueMap& dict = root.asValueMap();

    // The widgets are made once per process and read each input again, as the table reads its
    // layout into the widgets it holds; a fresh set per input would leave nodes behind (running
    // actions hold them) and make every input a leak check.
    static ImgFlag* flag = ImgFlag::create();
    static RandWheel* wheel = RandWheel::create(nullptr);
    static WBalanceNew* balance = WBalanceNew::create();
    static WTableControlPanel* bar = WTableControlPanel::create();
    static WAutoOutCard* overlay = WAutoOutCard::create();
    FUZZ_CHECK(flag && wheel && balance && bar && overlay);

    flag->readLayout(&dict, "imgflag0");
    flag->m_nMultiple = 12;
    flag->m_nBubbleKind = 1;
    flag->bubbleFalse();

    wheel->readLayout(&dict, "randWheel");
    wheel->lightenDirect(3);
    wheel->setLastDirect(3);
    wheel->visit();
    wheel->Hide();

    balance->readLayout(&dict, "balancenew");
    balance->showBalance();
    balance->visit();
    FUZZ_CHECK(balance->bankerPositions().size() <= WBalanceNew::kMaxBankerPos);
    balance->setVisible(false);

    bar->readLayout(&dict, "ctrlPnl");
    bar->onGameStateChanged(data[0 % (size ? size : 1)] % 9);
    bar->visit();

    overlay->readFromPlist(&dict, "wAutoOutCard");
    overlay->setVisible(true);
    overlay->show();
    overlay->hide();
    overlay->visit();

    fuzzsupport::settle();
    return 0;
}
