/*
 * Turns the bytes of a text script into named sprites and timelines of commands. load() drops the
 * old contents, cuts the bytes into lines and hands each to one lambda, which keeps the current
 * section, animation and timeline between calls. An entry can therefore refer only to what stands
 * above it: a sprite looks up its texture, and a command its sprite, at the moment the line is
 * read. Commands keep bare pointers to sprites held by the sprite list, so clean() empties both
 * lists together.
 */
#include "LAnimationScript.h"

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

#include "StringUtil.h"
#include "engine/ActionInterval.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"

namespace {

// A view, so that a word is compared byte by byte only with the words of its own length.
struct WordCode {
    // Views string literals, which live as long as the program, so no copy is needed.
    std::string_view word;
    int code;
};

// Every command word that takes a sprite.
const WordCode kWords[] = {
    {"Show", ANI_SHOW}, {"Hide", ANI_HIDE}, {"ZOrder", ANI_ZORDER}, {"Pos", ANI_POS},
    {"PosX", ANI_POSX}, {"PosY", ANI_POSY}, {"MoveTo", ANI_MOVETO}, {"MoveBy", ANI_MOVEBY},
    {"Scale", ANI_SCALE}, {"ScaleBy", ANI_SCALEBY}, {"ScaleX", ANI_SCALEX}, {"ScaleY", ANI_SCALEY},
    {"Rotation", ANI_ROTATION}, {"RotationBy", ANI_ROTATIONBY}, {"RotationX", ANI_ROTATIONX},
    {"RotationXBy", ANI_ROTATIONXBY}, {"RotationY", ANI_ROTATIONY}, {"RotationYBy", ANI_ROTATIONYBY},
    {"Skew", ANI_SKEW}, {"SkewBy", ANI_SKEWBY}, {"FadeIn", ANI_FADEIN}, {"FadeOut", ANI_FADEOUT},
    {"Size", ANI_SIZE}, {"Clip", ANI_CLIP}, {"Blink", ANI_BLINK}, {"JumpTo", ANI_JUMPTO},
    {"JumpBy", ANI_JUMPBY}, {"TintTo", ANI_TINTTO}, {"TintBy", ANI_TINTBY}, {"ProgressH", ANI_PROGRESSH},
    {"ProgressV", ANI_PROGRESSV}, {"SeqAction", ANI_SEQACTION}, {"EndSeq", ANI_ENDSEQ},
    {"EndCombine", ANI_ENDCOMBINE}, {"Delay", ANI_DELAY}, {"Alpha", ANI_ALPHA}, {"RepeatAni", ANI_REPEATANI},
};

// Plain decimal: optional sign, digits, stop at the first other byte; none gives 0.
int plainInt(const std::string& s) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Clamping inside the loop keeps the next v * 10 + 9 within 64 bits however many digits
        // follow. "99999999999" gives 2147483647 and, with a minus sign, -2147483647, so the cast
        // to int fits too.
        if (v > 0x7FFFFFFFLL) v = 0x7FFFFFFFLL;
    }
    return static_cast<int>(neg ? -v : v);
}

enum class Section { None, Tex, Spr, Ani, Time };

}  // namespace

// The match is exact, including case. Codes start at 1, which leaves 0 free for "no such word";
// Stop, Repeat and Sound are absent from the table because load() handles them before it asks
// here.
int LAnimationScript::commandCode(const std::string& word) {
    for (const WordCode& w : kWords)
        if (word == w.word) return w.code;
    return 0;
}

float LAnimationScript::readFloat(const std::string& word) {
    size_t i = 0;
    while (i < word.size() && (word[i] == ' ' || (word[i] >= '\t' && word[i] <= '\r'))) ++i;
    std::string number;
    // Only these characters reach strtod, which would otherwise accept hex, inf and nan: "0x10" is
    // cut to "0", and "inf" leaves nothing. The last test is needed because strchr also finds the
    // terminator of its own string, so a NUL byte would pass.
    for (; i < word.size() && std::strchr("+-0123456789.eE", word[i]) && word[i]; ++i) number += word[i];
    if (number.empty()) return 0;
    double v = std::strtod(number.c_str(), nullptr);
    if (!(v == v)) return 0;
    // Parsed as double and clamped before the cast, since a value beyond the float range must not
    // be converted: "1e39" becomes FLT_MAX.
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return static_cast<float>(v);
}

LAnimationScript::~LAnimationScript() { clean(); }

void LAnimationScript::clean() {
    for (AniSprite* s : sprites_) {
        if (s->sprite) {
            if (s->sprite->isRunning()) s->sprite->onExit();
            s->sprite->cleanup();
            // A progress bar child holds the sprite in turn: let it go first.
            s->sprite->removeAllChildren();
            // Gives back the reference that load() took with retain().
            s->sprite->release();
        }
        delete s;
    }
    sprites_.clear();
    for (TimeLine* t : timelines_) {
        // The sprite pointers in the commands are already stale here; deleting a command does not
        // touch them.
        for (ActionCommand* c : t->commands) delete c;
        delete t;
    }
    timelines_.clear();
}

// With duplicate names the first sprite wins, and later ones can be reached only by index. load()
// calls this while the list is still growing, so a command sees just the sprites defined before
// it.
int LAnimationScript::getSpriteIndex(const std::string& name) const {
    for (size_t i = 0; i < sprites_.size(); ++i)
        if (sprites_[i]->name == name) return static_cast<int>(i);
    return -1;
}

void LAnimationScript::load(const std::vector<uint8_t>& bytes) {
    clean();
    if (bytes.empty()) return;

    std::map<std::string, engine::Texture*> textures;  // lives while reading; the cache keeps them
    Section section = Section::None;
    engine::Animation* animation = nullptr;  // retained while its section is current
    std::string aniName;
    TimeLine* timeline = nullptr;
    std::vector<std::string> words;  // one list for all lines: cleared, not made again

    auto readLine = [&](const std::string& ln) {
        if (ln.empty() || ln[0] == ';') return;
        // The whole line must match, so even a trailing blank or CR makes it an ordinary line of
        // the current section.
        if (ln == "[Tex]") {
            section = Section::Tex;
            return;
        }
        if (ln == "[Spr]") {
            section = Section::Spr;
            return;
        }
        if (ln.find("[Ani:") != std::string::npos) {
            section = Section::Ani;
            // Cuts off the five characters "[Ani:" and the closing bracket: "[Ani:walk]" has 10
            // characters, so substr(5, 4) gives "walk". "[Ani:]" gives an empty name.
            aniName = ln.size() > 6 ? ln.substr(5, ln.size() - 6) : std::string();
            // The sprite is stored under the shortened name, so commands must use that one.
            if (aniName.size() > kMaxAniName) aniName.resize(kMaxAniName);
            // Ends the hold on the previous section's animation; the last one is released after
            // the line loop.
            engine::safeRelease(animation);
            animation = engine::Animation::create();
            animation->retain();
            return;
        }
        if (ln.find("[Time:") != std::string::npos) {
            section = Section::Time;
            // Same cut with a six-character prefix: "[Time:1500]" has 11 characters, so substr(6,
            // 4) gives "1500". The limit of nine characters below keeps a plain decimal number
            // within int.
            std::string t = ln.size() > 7 ? ln.substr(6, ln.size() - 7) : std::string();
            if (t.size() > kMaxTimeText) t.resize(kMaxTimeText);
            timeline = new TimeLine();
            timeline->time = strToInt(t);
            // Listed at once and filled through the pointer afterwards. Timelines stay in script
            // order; they are neither sorted nor merged when times are equal.
            timelines_.push_back(timeline);
            return;
        }
        if (section == Section::None) return;

        words.clear();
        split(ln, " ", words);

        switch (section) {
        case Section::Tex: {
            if (words.size() < 2) break;
            // The first definition of a name wins, even when its image came back null; the sprite
            // section treats such an entry as undefined.
            if (textures.count(words[0])) break;
            textures[words[0]] = engine::TextureCache::getInstance()->addImage(words[1]);
            break;
        }
        case Section::Spr: {
            if (words.size() < 2) break;
            auto it = textures.find(words[1]);
            if (it == textures.end() || !it->second) {
                engine::log("纹理 %s 未定义", words[1].c_str());
                break;
            }
            engine::Texture* tex = it->second;
            int rect[4] = {0, 0, tex->getPixelsWide(), tex->getPixelsHigh()};
            // Numbers left out keep their defaults, so "a t 0 0 64" cuts a part 64 wide and as
            // high as the texture.
            for (size_t i = 2; i < words.size() && i < 6; ++i) rect[i - 2] = strToInt(words[i]);
            engine::Sprite* sprite = engine::Sprite::createWithTexture(
                tex, engine::Rect(float(rect[0]), float(rect[1]), float(rect[2]), float(rect[3])));
            if (!sprite) break;
            sprite->retain();
            sprites_.push_back(new AniSprite{words[0], sprite});
            break;
        }
        case Section::Ani: {
            // A line of one word is a frame, so a frame file name cannot contain a blank. Frames
            // must stand before the Interval line, which builds the sprite from the animation
            // collected so far.
            if (words.size() == 1) {
                animation->addSpriteFrameWithFile(words[0]);
                break;
            }
            if (words[0] != "Interval") break;
            animation->setDelayPerUnit(readFloat(words[1]));
            animation->setRestoreOriginalFrame(true);
            if (words.size() > 2 && words[2] == "Loops")
                animation->setLoops(static_cast<unsigned>(words.size() > 3 ? plainInt(words[3]) : 0));
            engine::Sprite* sprite = engine::Sprite::create();
            sprite->retain();
            // Listed before the animate is made, so commands find the sprite by name even if there
            // is no animate to run.
            sprites_.push_back(new AniSprite{aniName, sprite});
            engine::Animate* animate = engine::Animate::create(animation);
            if (animate) {
                engine::Action* forever = engine::RepeatForever::create(animate);
                forever->setTag(0);
                sprite->runAction(forever);
            }
            break;
        }
        case Section::Time: {
            // The timeline is never null here, because the section becomes Time only together with
            // a new timeline.
            if (words.size() == 1) {
                int code = words[0] == "Stop" ? ANI_STOP : words[0] == "Repeat" ? ANI_REPEAT : 0;
                if (code) {
                    auto* c = new ActionCommand();
                    c->code = code;
                    timeline->commands.push_back(c);
                }
                break;
            }
            // Tested before the sprite lookup, as the second word is a sound name and not a
            // sprite: "Sound click" stores "click.ogg".
            if (words[0] == "Sound") {
                auto* c = new ActionCommand();
                c->code = ANI_SOUND;
                c->sound = words[1] + ".ogg";
                timeline->commands.push_back(c);
                break;
            }
            int index = getSpriteIndex(words[1]);
            if (index < 0) {
                engine::log("精灵 %s 未定义。", words[1].c_str());
                break;
            }
            int code = commandCode(words[0]);
            if (!code) {
                engine::log("命令 %s 在命令行%s 未定义", words[0].c_str(), ln.c_str());
                break;
            }
            auto* c = new ActionCommand();
            c->code = code;
            c->sprite = sprites_[index]->sprite;
            // Takes at most six numbers and leaves the others 0: "MoveTo hero 10 20 0.5" fills
            // args[0] to args[2] with 10, 20 and 0.5.
            for (size_t i = 2; i < words.size() && i < 8; ++i) c->args[i - 2] = readFloat(words[i]);
            timeline->commands.push_back(c);
            break;
        }
        default:
            break;
        }
    };

    // Lines end at LF; NUL bytes are dropped. Found with memchr rather than byte by byte.
    const char* p = reinterpret_cast<const char*>(bytes.data());
    const char* const end = p + bytes.size();
    std::string line;
    while (p < end) {
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* stop = nl ? nl : end;
        line.clear();
        // Appends the stretches between NUL bytes, so "a", NUL, "b" reads as "ab". A last line
        // without LF is read as well, while an LF at the very end starts no extra line.
        for (const char* q = p; q < stop;) {
            const char* nul = static_cast<const char*>(std::memchr(q, 0, static_cast<size_t>(stop - q)));
            line.append(q, static_cast<size_t>((nul ? nul : stop) - q));
            q = nul ? nul + 1 : stop;
        }
        readLine(line);
        p = nl ? nl + 1 : end;
    }
    engine::safeRelease(animation);
}
