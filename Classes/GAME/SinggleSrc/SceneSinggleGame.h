#pragma once
// The campaign's fight scene (node tag 100). Stand-in until the campaign is built: there is
// no such scene yet, so the accessor answers null.
class SingglePlayerFace;

class SceneSinggleGame {
public:
    static constexpr int kTag = 100;
    static SceneSinggleGame* singleton();
    virtual ~SceneSinggleGame() = default;
    // The seat face by index (0 the player's own), or null.
    SingglePlayerFace* getPlayerFace(int index);
};
