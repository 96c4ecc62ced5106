#!/usr/bin/env python3
"""Peak and RMS of every effect written by `quenvale export-sounds DIR`, as a Markdown table.

    build/release/quenvale export-sounds /tmp/quenvale-sounds
    scripts/sound_levels.py /tmp/quenvale-sounds

The clip's own level is what the file holds; "heard" adds the volume the game passes when it
plays the effect (a tag's loudest variant is listed). Levels are dBFS.
"""
import glob
import math
import os
import struct
import sys
import wave

# The volume each effect is played at, and what it means to the player.
VOLUMES = {
    "PlayerDeath": (1.0, "death"), "PlayerFall": (1.0, "death"), "DemonAttack": (1.0, "death"),
    "SoulAttack": (1.0, "death"), "Lava": (1.0, "death"),
    "DemonAwake": (1.0, "alarm"), "CrackFull": (0.7, "alarm"), "DemonDeath": (1.0, "enemy down"),
    "SoulDeath": (1.0, "enemy down"), "CompleteLevel": (0.45, "win"),
    "BowShoot": (1.0, "action"), "ArrowHit": (1.0, "action"), "LanternHit": (0.7, "action"),
    "LeverPull": (1.0, "action"), "SummonFiend": (0.8, "action"), "PlatformMove": (0.5, "action"),
    "Checkpoint": (1.0, "progress"), "CrackHalf": (0.55, "warning"),
    "DialogueHero": (0.5, "voice"), "DialogueCompanion": (0.5, "voice"), "DialogueLover": (0.5, "voice"),
    "ButtonPress": (0.35, "interface"), "Refused": (0.5, "interface"),
    "FootSteps": (0.5, "steps"),
}


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -120.0


def levels(path):
    with wave.open(path) as w:
        if w.getsampwidth() != 2:
            raise SystemExit(f"{path}: expected 16-bit samples")
        frames = w.readframes(w.getnframes())
    samples = struct.unpack(f"<{len(frames) // 2}h", frames)
    peak = max(abs(s) for s in samples) / 32768.0
    rms = math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0
    return peak, rms


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        raise SystemExit("usage: sound_levels.py EXPORT_FOLDER")
    loudest = {}
    for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.wav"))):
        tag = os.path.basename(path)[:-4].rsplit("_", 1)[0]
        if tag == "Music":
            continue
        peak, rms = levels(path)
        best = loudest.get(tag)
        if best is None or rms > best[1]:
            loudest[tag] = (peak, rms)
    rows = []
    for tag, (peak, rms) in loudest.items():
        volume, role = VOLUMES.get(tag, (1.0, "?"))
        rows.append((db(rms * volume), tag, role, peak, rms, volume))
    print("| effect | role | clip peak | clip RMS | volume | heard peak | heard RMS |")
    print("| --- | --- | ---: | ---: | ---: | ---: | ---: |")
    for heard_rms, tag, role, peak, rms, volume in sorted(rows, reverse=True):
        print(f"| {tag} | {role} | {db(peak):.1f} | {db(rms):.1f} | {volume:g} | {db(peak * volume):.1f} | {heard_rms:.1f} |")


if __name__ == "__main__":
    main()
