// libFuzzer target: a layout dictionary (plist bytes) read as the campaign hall's windows read
// their sections: the hero choice from "selectHero" (then drawn and paged over two heroes), the
// unlock notice from "unlockHeroAndSkill" (both notices filled) and a gate button from
// "gateView", each twice. Picture names of the input become an in-memory picture, armature and font files go. Binary
// plists are left out (the engine loader's fault on NUL keys, see the card layout target).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "LayoutFuzz.h"
#include "FuzzSupport.h"
#include "SelectHero.h"
#include "SinggleDataControl.h"
#include "SpriteGate.h"
#include "UnlockHeroAndSkill.h"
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

    SinggleDataControl* hub = SinggleDataControl::singeton();
    const uint8_t maxLife = static_cast<uint8_t>(size % 3);
    hub->m_heroList = {FigureData{1, 3, maxLife, 3, 9, 1, 30, 0}, FigureData{2, 9, 20, 12, 40, 99, 80, 0x80}};
    hub->m_ownedHeroes = {1};
    hub->m_currPeopleID = static_cast<uint8_t>(1 + size % 2);

    SelectHero* choice = SelectHero::create();
    FUZZ_CHECK(choice != nullptr);
    choice->readFromPlist(&dict, "selectHero");
    choice->readFromPlist(&dict, "selectHero");
    choice->setCurMaxIdNum(static_cast<char>(size % 4));
    choice->upDateCurSelectData(static_cast<int>(size % 5) - 2);
    choice->onBtnSelectLayerNext(nullptr, engine::Vec2());
    choice->onBtnSelectLayerPrev(nullptr, engine::Vec2());
    choice->setMyContentSize(static_cast<float>(size % 7) - 3.f);
    choice->visit();

    UnlockHeroAndSkill* notice = UnlockHeroAndSkill::create();
    FUZZ_CHECK(notice != nullptr);
    notice->readFromPlist(&dict, "unlockHeroAndSkill");
    notice->readFromPlist(&dict, "unlockHeroAndSkill");
    notice->updateHero(1, size % 2 == 0);
    notice->updateSkill(2);
    notice->visit();

    SpriteGate* gate = SpriteGate::create();
    FUZZ_CHECK(gate != nullptr);
    gate->readFromPlist(LControl::getSectionByKey(&dict, "gateView"));
    gate->readFromPlist(LControl::getSectionByKey(&dict, "gateView"));
    gate->visit();

    gate->giveUpCreationReference();
    notice->giveUpCreationReference();
    choice->giveUpCreationReference();
    fuzzsupport::settle();
    return 0;
}
