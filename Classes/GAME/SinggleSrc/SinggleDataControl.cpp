#include "SinggleDataControl.h"

SinggleDataControl* SinggleDataControl::singeton() {
    static SinggleDataControl* control = new SinggleDataControl();
    return control;
}

void SinggleDataControl::DataControDealWitchSharkNum() {}
