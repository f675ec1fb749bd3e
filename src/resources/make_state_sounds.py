#!/usr/bin/env python3
"""Writes the state sounds as short WAV files (PCM, 11025 Hz, 8 bits, mono): a rising pair of tones
for remapping on (and a chat pause ended), a falling pair for off, one low tone for a chat pause
begun. Each fades in and out over 5 ms, so it starts and ends without a click.

    make_state_sounds.py [FOLDER]   writes state_on.wav, state_off.wav and state_paused.wav there"""
import math
import os
import struct
import sys

RATE = 11025
TONES = {
    "on": ([660, 990], 120),
    "off": ([990, 660], 120),
    "paused": ([520], 80),
}


def wav_bytes(frequencies, milliseconds):
    per_tone = RATE * milliseconds // 1000 // len(frequencies)
    fade = RATE * 0.005
    data = bytearray()
    for frequency in frequencies:
        for i in range(per_tone):
            level = min(1.0, i / fade, (per_tone - i) / fade)
            data.append(int(128 + 90 * level * math.sin(2 * math.pi * frequency * i / RATE)))
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE, 1, 8)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + bytes(data)
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def files():
    return {f"state_{name}.wav": wav_bytes(*tone) for name, tone in TONES.items()}


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    for name, content in files().items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(content)
