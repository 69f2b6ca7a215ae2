#pragma once
// The banker wheel: a light runs round the seats of the robbers (every seated player when
// nobody robbed) for five passes, then over the robbers above the banker, and stops on the
// banker, where it blinks; a pointer then flies to the banker's face and the table's banker
// action runs. Seats are relative seats 0..4.
#include <vector>

#include "LWindow.h"

class LImage;

// True when b < a: sorting with it puts seats in descending order.
bool compare(int a, int b);

class RandWheel : public LWindow {
public:
    static constexpr int kLights = 5;
    static constexpr int kPasses = 5;

    // Made (one reference for the caller) and added to parent when given.
    static RandWheel* create(LWindow* parent);
    RandWheel();
    ~RandWheel() override;
    bool init() override;
    void readFromPlist(engine::ValueMap* dict, const char* key) override;
    // 0 when the section is missing.
    int readLayout(engine::ValueMap* dict, const char* key);
    // The parts of readLayout(), each read again alone as it reads them: the wheel's window
    // entries; the lights from "frameFile"; the pointer from the child entry "imgPoint" (false,
    // nothing read, for any other child name).
    int readOwn(engine::ValueMap* dict, const char* key);
    int readLights(engine::ValueMap* dict, const char* key);
    bool readChild(engine::ValueMap* dict, const char* key, const char* child);

    // A robber (duplicates kept); seats outside 0..4 ignored.
    void lightenDirect(int seat);
    // Starts the run towards the banker's seat.
    void setLastDirect(int seat);
    void Runing();
    void Action();
    // Stops showing and resets; light actions already running end on an empty sequence.
    void Hide();

    const std::vector<int>& candidates() const { return m_vCandidates; }
    const std::vector<int>& sequence() const { return m_vSequence; }
    LWindow* light(int seat) const { return seat >= 0 && seat < static_cast<int>(m_vLights.size()) ? m_vLights[seat] : nullptr; }
    LImage* pointer() const { return m_pPointer; }
    int target() const { return m_nTarget; }
    // Whether the pointer's particle effect was made in this process.
    static bool particleMade();

private:
    void onLightDone();
    void onRunDone();

    float m_fRunTime = 1.0f;
    unsigned m_nStep = 0;
    int m_nTarget = 0;
    engine::Vec2 m_offsets[kLights];
    std::vector<LWindow*> m_vLights;
    std::vector<int> m_vCandidates;
    std::vector<int> m_vSequence;
    LImage* m_pPointer = nullptr;
    LWindow* m_pParent = nullptr;
};
