#pragma once
// One seat panel of the campaign's fight: head picture, name, a two-layer life bar with its
// "life/max" text, the round's hand type as an armature with its spoken name, a green restore
// when the server gives the hero life back, and a chat bubble that lives under the fight's
// background window (so it draws above every panel).
#include <string>

#include "LWindow.h"
#include "LayoutReads.h"
#include "SinggleRecords.h"

class LImage;
class LLabelTTF;
namespace engine {
class Armature;
}

class SingglePlayerFace : public LWindow {
public:
    static SingglePlayerFace* create();
    SingglePlayerFace();
    ~SingglePlayerFace() override;

    bool init() override;
    void visit() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // Reads again from section key of dict only the entries changed names: (null, entry) for an
    // entry of the section, (sub, entry) for one of its sub-section sub, (null, null) for the
    // section's own fields.
    void rereadLayout(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);

    // Name (whitened), life text and bar, head picture.
    virtual void setPlayer(PlayerData& data);
    // Shows and says the hand type.
    virtual void showNN(int type);
    // Life text and bar; grey once the life is gone.
    virtual void deleteLife(PlayerData& data);

    // The bar grows again from empty to the record's life, with the green restore on top.
    void runActionLifeAdd(PlayerData data);
    // The bubble: 5 s shown, then a 2 s fade (nothing without a chat window).
    void showChat(const char* text);

    // The width ratio a bar shows: 0 with no maximum, never above 1.
    static float lifeRatio(float life, float maxLife);

    int m_seat = 0;
    LImage* m_head = nullptr;
    LLabelTTF* m_name = nullptr;
    LImage* m_bloodBack = nullptr;
    LImage* m_bloodFront = nullptr;
    LWindow* m_start = nullptr;
    LWindow* m_chat = nullptr;
    LLabelTTF* m_chatText = nullptr;
    LLabelTTF* m_lifeText = nullptr;
    engine::Armature* m_winType = nullptr;
    PlayerData m_restoreData{};
    float m_shownLife = 0;
    bool m_restoring = false;
    engine::Armature* m_restore = nullptr;

private:
    void readParts(engine::ValueMap* dict, const char* key, const LayoutReads::Changed& changed);
    void showLife(const PlayerData& data, float life);
};
