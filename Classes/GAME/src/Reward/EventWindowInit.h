#pragma once
// The init of the event windows made by CommonLayout: the base initialisation, then the
// window's section of the layout dictionary ("CommonBox"/<name>, or <name> at the top level).
#include "LWindow.h"
#include "UIConfig.h"

inline bool initEventWindow(LWindow* window, const char* name, bool underCommonBox) {
    if (!window->LWindow::init()) return false;
    engine::ValueMap* dict = UIConfig::sharedDict();
    if (underCommonBox) dict = LControl::getSectionByKey(dict, "CommonBox");
    window->readFromPlist(dict, name);
    return true;
}
