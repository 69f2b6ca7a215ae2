#include "LayoutMissCheck.h"

#include <regex>
#include <set>
#include <sstream>

namespace roads {

const std::vector<std::string>& checkedAreas() {
    // Login and account (the login scene, its windows, the info bar), the hall, and the
    // configuration sections they read.
    static const std::vector<std::string> areas = {
        "layout/Login/", "layout/hall/", "layout/CommonBox/myInfoBar/",
        "config/face", "config/update", "config/other", "config/web",
        // The hundred-player table, the shops, the reward centre and the side games.
        "layout/game100/", "layout/CommonBox/shop/", "layout/CommonBox/wMall/", "layout/CommonBox/gameShop/",
        "layout/CommonBox/wQuickGift/", "layout/CommonBox/wGiftBagCentre/", "layout/CommonBox/wEntertainment/",
        "layout/CommonBox/wTiger/", "layout/CommonBox/wBlackJack/",
        // The five-seat table and the room scene's own player card, in ordinary and tournament rooms.
        "layout/game/", "layout/room/playerFace0", "layout/room/wPlayerInfo", "layout/gameMatch/",
        "layout/roomMatch/playerFace0", "layout/roomMatch/wPlayerInfo",
    };
    return areas;
}

const std::vector<std::string>& optionalMisses() {
    static const std::vector<std::string> rules = {
        // Lists read their columns until one is missing; a scroll bar is theirs to have or not.
        ".*/column\\d+", ".*/ScrollBar",
        // Hall controls its button table reads only when present.
        "layout/hall/(imgright1|btnGame|headbg|imgtxtname|accCenterSign|imgGameTitle)",
        "layout/hall/wShouChong/aniShouChong\\d", "layout/hall/Ani/(Firefly|imgSunlight)",
        // The content layer: numbered game types until one is missing, at most four animations.
        "layout/hall/hallContent/gameTypes/gametype\\d+", "layout/hall/hallContent/ScrollLayer/animation",
        // Other games: frame parts when present.
        "layout/hall/gamelist/(titlebar|left|right|down|content)",
        // The tournament list is the tournaments' own to check.
        "layout/hall/matchlist/.*",
        // The info bar's decorations and its pay-point box, each only when the section has it.
        "layout/CommonBox/myInfoBar/(wBack|left|right|down|content|wBtnBar|wpattern)",
        "layout/CommonBox/myInfoBar/wBaseInfo/(wInfobg|PayPoint)", "layout/CommonBox/myInfoBar/wPsdModi/wbottom",
        // The login home's animations, fireflies and leaves when present; the combo's own parts.
        "layout/Login/Home/(animation|Firefly|leaf)", "layout/Login/login/cmbidtypes/(button|list|txtCurrent)",
        // The shop's frame parts and the reward rows' details back when present; the gift pay
        // points until one is missing.
        "layout/CommonBox/shop/(left|right|down)", "layout/CommonBox/wGiftBagCentre/list/item/detailsback",
        "layout/CommonBox/wQuickGift/qpPoint/\\d+",
        // The hundred-player table's pay-hint buttons are laid out from the hint's own section.
        "layout/game100/wAppBanker/(btnPay|btnPayLater)",
        // The five-seat menu's separators until one is missing; the settlement's animations until
        // one is missing (at most four are kept).
        "layout/game(Match)?/wMenu/split\\d+", "layout/game(Match)?/balancenew/animation/\\d+",
    };
    return rules;
}

MissReport readMisses(const std::string& clientOutput) {
    std::vector<std::regex> optional;
    for (const std::string& rule : optionalMisses()) optional.emplace_back(rule);
    MissReport report;
    std::set<std::string> pictures;
    std::istringstream in(clientOutput);
    const std::string missMark = "layout miss: ", pictureMark = "missing image ";
    for (std::string line; std::getline(in, line);) {
        size_t at = line.find(missMark);
        if (at != std::string::npos) {
            std::string miss = line.substr(at + missMark.size());
            bool checked = false;
            for (const std::string& area : checkedAreas()) checked = checked || miss.compare(0, area.size(), area) == 0;
            bool allowed = false;
            for (const std::regex& r : optional) allowed = allowed || std::regex_match(miss, r);
            (checked && !allowed ? report.failing : report.allowed).push_back(miss);
            continue;
        }
        at = line.find(pictureMark);
        if (at == std::string::npos) continue;
        std::string file = line.substr(at + pictureMark.size());
        file = file.substr(0, file.find(' '));
        if (pictures.insert(file).second) report.pictures.push_back(file);
    }
    return report;
}

} // namespace roads
