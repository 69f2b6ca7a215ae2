#pragma once
// A loaded animation script: textures (while reading only), named sprites cut from them or
// playing frame animations, and timelines of commands. Text format, one item per line (lines
// end at LF, nothing is trimmed, ";" starts a comment line):
//   [Tex]            name file
//   [Spr]            name texture [x [y [w [h]]]]
//   [Ani:name]       frame files, then "Interval seconds [Loops n]" makes the sprite
//   [Time:ms]        commands: Stop | Repeat | Sound file | Word sprite [a0 .. a5]
// Malformed lines are skipped silently; undefined textures, sprites and command words are
// logged and the line adds nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Sprite;
}

// Command codes of a timeline.
enum AniCommandCode {
    ANI_SHOW = 1, ANI_HIDE, ANI_ZORDER, ANI_POS, ANI_POSX, ANI_POSY, ANI_MOVETO, ANI_MOVEBY,
    ANI_SCALE, ANI_SCALEBY, ANI_SCALEX, ANI_SCALEY, ANI_ROTATION, ANI_ROTATIONBY, ANI_ROTATIONX,
    ANI_ROTATIONXBY, ANI_ROTATIONY, ANI_ROTATIONYBY, ANI_SKEW, ANI_SKEWBY, ANI_FADEIN, ANI_FADEOUT,
    ANI_SIZE, ANI_CLIP, ANI_BLINK, ANI_JUMPTO, ANI_JUMPBY, ANI_TINTTO, ANI_TINTBY, ANI_PROGRESSH,
    ANI_PROGRESSV, ANI_SEQACTION, ANI_ENDSEQ, ANI_ENDCOMBINE, ANI_DELAY, ANI_ALPHA, ANI_SOUND,
    ANI_STOP, ANI_REPEAT, ANI_REPEATANI,
};

struct AniSprite {
    std::string name;
    engine::Sprite* sprite = nullptr;  // one reference
};

struct ActionCommand {
    int code = 0;
    engine::Sprite* sprite = nullptr;  // not owned; none for Stop, Repeat, Sound
    std::string sound;                 // Sound: the name with ".ogg"
    float args[6] = {0, 0, 0, 0, 0, 0};
};

struct TimeLine {
    int time = 0;  // milliseconds after the start of play
    std::vector<ActionCommand*> commands;
};

class LAnimationScript {
public:
    // Longest frame-animation name and "[Time:" text kept.
    static constexpr size_t kMaxAniName = 39;
    static constexpr size_t kMaxTimeText = 9;

    LAnimationScript() = default;
    ~LAnimationScript();
    LAnimationScript(const LAnimationScript&) = delete;
    LAnimationScript& operator=(const LAnimationScript&) = delete;

    // Drops what was loaded, then reads the script bytes.
    void load(const std::vector<uint8_t>& bytes);
    // Drops every sprite (its actions stop), command and timeline.
    void clean();
    // Index of the first sprite of the name, byte for byte; -1 when none.
    int getSpriteIndex(const std::string& name) const;

    const std::vector<AniSprite*>& sprites() const { return sprites_; }
    const std::vector<TimeLine*>& timelines() const { return timelines_; }

    // The command word's code for words that take a sprite; 0 for any other word.
    static int commandCode(const std::string& word);
    // Decimal float of a word (no hex, inf or nan; 0 when it does not begin with a number).
    static float readFloat(const std::string& word);

private:
    std::vector<AniSprite*> sprites_;
    std::vector<TimeLine*> timelines_;
};
