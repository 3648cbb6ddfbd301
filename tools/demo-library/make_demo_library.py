#!/usr/bin/env python3
"""Makes a small demo music library: a dozen spoken songs over soft chords in
several formats, three playlists and ratings, described by an iTunes-style
library property list whose locations are percent-escaped file URLs.

usage: make_demo_library.py OUTDIR [--tta-encoder PATH]
Prints the path of the library file.
"""
import argparse
import os
import plistlib
import shutil
import subprocess
import sys
import urllib.parse

SONGS = [
    # name, artist, album, format, rating
    ("Morning Light", "The Quavers", "First Steps", "mp3", 100),
    ("Café au Lait", "Zoë & Friends", "Été à Paris", "flac", 80),
    ("Northern Road", "The Quavers", "First Steps", "wav", 60),
    ("Paper Boats", "Mira Sol", "Harbour Songs", "m4a", 40),
    ("Quiet Harbour", "Mira Sol", "Harbour Songs", "aiff", 20),
    ("Count to Ten", "Numbers Band", "Arithmetic", "mp3", 0),
    ("Señor Reloj", "Los Minutos", "Tiempo 100%", "flac", 80),
    ("Evening Tram", "The Quavers", "Second Steps", "tta", 100),
    ("Blue Window", "Mira Sol", "Harbour Songs", "mp3", 60),
    ("Tiny Orchestra", "Numbers Band", "Arithmetic", "wav", 40),
    ("Über den Wolken", "Zoë & Friends", "Été à Paris", "m4a", 0),
    ("Last Call", "Los Minutos", "Tiempo 100%", "mp3", 20),
]

PLAYLISTS = [
    ("Favourites", [1, 2, 8, 7]),
    ("Spoken Word", [6, 10, 6]),  # names a song twice, as real playlists may
    ("Road Trip", [3, 12, 9, 4, 5]),
]

CHORDS = [(220, 277, 330), (196, 247, 294), (262, 330, 392), (175, 220, 262)]


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_wav(text, chord, path):
    voice = path + ".voice.wav"
    run("espeak-ng", "-s", "140", "-w", voice, text)
    # Resample the speech to CD rate and lay a soft chord beneath it.
    length = float(subprocess.check_output(["soxi", "-D", voice]).strip()) + 1.0
    pad = path + ".pad.wav"
    run("sox", voice, "-r", "44100", "-c", "2", "-b", "16", pad, "pad", "0.3", "0.7", "gain", "-3")
    tone = path + ".tone.wav"
    run("sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", f"{length:.2f}",
        "sine", str(chord[0]), "sine", str(chord[1]), "sine", str(chord[2]),
        "fade", "q", "0.3", f"{length:.2f}", "0.5", "gain", "-22")
    run("sox", "-m", pad, tone, "-b", "16", path, "trim", "0", f"{length:.2f}")
    for f in (voice, pad, tone):
        os.remove(f)


def encode(wav, fmt, path, tta_encoder):
    if fmt == "wav":
        shutil.copyfile(wav, path)
    elif fmt == "aiff":
        run("sox", wav, path)
    elif fmt == "flac":
        run("flac", "-s", "-f", "-o", path, wav)
    elif fmt == "mp3":
        run("lame", "--quiet", "-b", "160", wav, path)
    elif fmt == "m4a":
        run("ffmpeg", "-v", "quiet", "-y", "-i", wav, "-c:a", "aac", "-b:a", "128k", path)
    elif fmt == "tta":
        run(tta_encoder, wav, path)
    else:
        raise ValueError(fmt)


def duration_ms(wav):
    return int(round(float(subprocess.check_output(["soxi", "-D", wav]).strip()) * 1000))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("outdir")
    parser.add_argument("--tta-encoder", default="")
    args = parser.parse_args()

    music = os.path.join(os.path.abspath(args.outdir), "Music", "iTunes Media")
    tracks = {}
    for number, (name, artist, album, fmt, rating) in enumerate(SONGS, start=1):
        if fmt == "tta" and not (args.tta_encoder and os.access(args.tta_encoder, os.X_OK)):
            fmt = "flac"
        folder = os.path.join(music, artist, album)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, f"{number:02d} {name}.{fmt}")
        wav = os.path.join(folder, f".{number:02d}.source.wav")
        make_wav(f"{name}. By {artist}.", CHORDS[number % len(CHORDS)], wav)
        encode(wav, fmt, path, args.tta_encoder)
        track_id = 1000 + number
        tracks[str(track_id)] = {
            "Track ID": track_id,
            "Name": name,
            "Artist": artist,
            "Album": album,
            "Total Time": duration_ms(wav),
            "Size": os.path.getsize(path),
            "Rating": rating,
            "Location": "file://localhost" + urllib.parse.quote(path),
        }
        os.remove(wav)

    playlists = [{
        "Name": "Library",
        "Master": True,
        "Playlist ID": 1,
        "Playlist Persistent ID": "4C49425241525931",
        # iTunes hides its own playlist from its playlists; it is still the library.
        "Visible": False,
        "All Items": True,
        "Playlist Items": [{"Track ID": int(k)} for k in tracks],
    }]
    for index, (name, numbers) in enumerate(PLAYLISTS, start=2):
        playlists.append({
            "Name": name,
            "Playlist ID": index,
            "Playlist Items": [{"Track ID": 1000 + n} for n in numbers],
        })

    library = {
        "Major Version": 1,
        "Minor Version": 1,
        "Application Version": "Quavera demo",
        "Music Folder": "file://localhost" + urllib.parse.quote(music) + "/",
        "Tracks": tracks,
        "Playlists": playlists,
    }
    path = os.path.join(os.path.abspath(args.outdir), "iTunes Music Library.xml")
    with open(path, "wb") as f:
        plistlib.dump(library, f, fmt=plistlib.FMT_XML)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
