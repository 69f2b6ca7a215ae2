#pragma once
// The campaign's data controller. Stand-in until the campaign is built.
class SinggleDataControl {
public:
    static SinggleDataControl* singeton();
    virtual ~SinggleDataControl() = default;

    // Hands the stored shake result to the fight scene.
    void DataControDealWitchSharkNum();

private:
    SinggleDataControl() = default;
};
