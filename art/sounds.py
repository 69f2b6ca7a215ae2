"""Sound effects and spoken lines of art/manifest.toml, written as OGG Vorbis under Resources/.

Effects are synthesized here from their recipes; spoken lines are read by espeak-ng's Mandarin
voice and converted with sox. Every file is encoded by oggenc with a serial number taken from
its name, so a regeneration writes the same bytes.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

SEXES = ("boy", "girl")
# espeak-ng variants for the two voices.
VOICES = {"boy": "cmn+m3", "girl": "cmn+f4"}


def log(text):
    print("sounds: " + text, file=sys.stderr)


def seed_of(name):
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


# ---- synthesis (floats in -1..1)

def envelope(i, n, attack, release):
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (n - i) / release) if release > 0 else 1.0
    return a * r


def tone(wave_kind, hertz, seconds, rate):
    n = max(1, int(seconds * rate))
    out = [0.0] * n
    if hertz <= 0:
        return out
    attack = int(0.004 * rate)
    release = int(min(0.03, seconds / 3) * rate)
    for i in range(n):
        t = i / rate
        ph = 2 * math.pi * hertz * t
        if wave_kind == "bell":
            v = (math.sin(ph) + 0.5 * math.sin(2.76 * ph) * math.exp(-t * 8) + 0.25 * math.sin(5.4 * ph) * math.exp(-t * 14))
            v *= math.exp(-t * 3.0) / 1.75
        elif wave_kind == "pluck":
            v = (math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)) * math.exp(-t * 5.0) / 1.4
        elif wave_kind == "square":
            v = sum(math.sin(k * ph) / k for k in (1, 3, 5, 7)) * 0.6
        else:  # brass: a sawtooth of a few harmonics with a slow swell
            v = sum(math.sin(k * ph) / k for k in range(1, 7)) * 0.5 * min(1.0, 0.4 + t * 8)
        out[i] = v * envelope(i, n, attack, release)
    return out


def mix_into(dst, src, at):
    if len(dst) < at + len(src):
        dst.extend([0.0] * (at + len(src) - len(dst)))
    for i, v in enumerate(src):
        dst[at + i] += v


def notes(recipe, rate):
    kind = recipe.get("wave", "bell")
    out = []
    if recipe.get("chord"):
        for hz, sec in recipe["notes"]:
            mix_into(out, tone(kind, hz, sec, rate), 0)
        return out
    at = 0
    for hz, sec in recipe["notes"]:
        t = tone(kind, hz, sec, rate)
        mix_into(out, t, at)
        at += len(t)
    return out


def noise(recipe, rng, rate):
    n = int(recipe["seconds"] * rate)
    rise = max(1, int(n * recipe.get("rise", 0.3)))
    bright = recipe.get("brightness", 0.5)
    out, low = [], 0.0
    for i in range(n):
        low += (rng.uniform(-1, 1) - low) * (0.05 + 0.9 * bright)
        shape = i / rise if i < rise else (n - i) / (n - rise)
        out.append(low * shape)
    return out


def clinks(recipe, rng, rate):
    out = []
    step = int(recipe["spacing"] * rate)
    for k in range(recipe["count"]):
        hz = recipe["hertz"] * rng.uniform(0.85, 1.2)
        n = int(0.09 * rate)
        hit = []
        for i in range(n):
            t = i / rate
            v = (math.sin(2 * math.pi * hz * t) + 0.6 * math.sin(2 * math.pi * hz * 2.41 * t)) * math.exp(-t * 45)
            hit.append(v * 0.6)
        at = k * step + (int(rng.uniform(0, step * 0.3)) if k else 0)
        mix_into(out, hit, at)
    return out


def ticks(recipe, rate):
    step = int(recipe["spacing"] * rate)
    out = [0.0] * (step * recipe["count"])
    for k in range(recipe["count"]):
        hz = recipe["hertz"] if k % 2 == 0 else recipe.get("hertz2", recipe["hertz"])
        n = min(step, int(0.03 * rate))
        hit = [math.sin(2 * math.pi * hz * i / rate) * math.exp(-i / rate * 160) * 0.8 for i in range(n)]
        mix_into(out, hit, k * step)
    return out


def synthesize(recipe, rate):
    rng = random.Random(seed_of(recipe["file"]))
    kind = recipe["kind"]
    if kind == "notes":
        samples = notes(recipe, rate)
    elif kind == "noise":
        samples = noise(recipe, rng, rate)
    elif kind == "clinks":
        samples = clinks(recipe, rng, rate)
    elif kind == "ticks":
        samples = ticks(recipe, rate)
    else:
        raise ValueError("%s: unknown kind %r" % (recipe["file"], kind))
    peak = max((abs(v) for v in samples), default=0.0)
    gain = 0.8 / peak if peak > 0 else 0.0
    if not recipe.get("loop"):
        samples = samples + [0.0] * int(0.02 * rate)  # a short tail so the encoder ends cleanly
    return [v * gain for v in samples]


def write_wav(path, samples, rate):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, v)) * 32767)) for v in samples))


def encode(wav_path, out_path, name):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", str(seed_of(name)), "-o", out_path, wav_path], check=True)


# ---- spoken lines

def speak(text, voice, wav_path, rate, tmp):
    """Reads the text into a mono WAV at the rate; False when no synthesizer is there."""
    if not shutil.which("espeak-ng") or not shutil.which("sox"):
        return False
    raw = os.path.join(tmp, "raw.wav")
    subprocess.run(["espeak-ng", "-v", VOICES[voice], "-s", "150", "-w", raw, text], check=True)
    subprocess.run(["sox", "-D", raw, "-r", str(rate), "-c", "1", "-b", "16", wav_path, "norm", "-1", "pad", "0.05", "0.1"],
                   check=True)
    return True


def voice_files(entry):
    """(file, voice) pairs of one spoken line: one per sex where its name holds {sex}."""
    if "{sex}" in entry["file"]:
        return [(entry["file"].replace("{sex}", s), s) for s in SEXES]
    return [(entry["file"], entry.get("voice", "girl"))]


def names(manifest):
    """Every sound file the manifest makes, relative to Resources/."""
    sounds = manifest.get("sounds", {})
    out = [e["file"] for e in sounds.get("effect", [])]
    for v in sounds.get("voice", []):
        out += [f for f, _ in voice_files(v)]
    return out


def generate(manifest, resources_dir):
    sounds = manifest.get("sounds", {})
    rate = int(sounds.get("rate", 22050))
    if not shutil.which("oggenc"):
        log("oggenc is missing (vorbis-tools): no sound written")
        return
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "out.wav")
        for e in sounds.get("effect", []):
            write_wav(wav, synthesize(e, rate), rate)
            encode(wav, os.path.join(resources_dir, e["file"]), e["file"])
        silent = 0
        for v in sounds.get("voice", []):
            for file, voice in voice_files(v):
                if not speak(v["text"], voice, wav, rate, tmp):
                    write_wav(wav, [0.0] * (rate // 2), rate)
                    silent += 1
                encode(wav, os.path.join(resources_dir, file), file)
        if silent:
            log("no speech synthesizer (espeak-ng and sox): %d spoken lines left silent" % silent)
