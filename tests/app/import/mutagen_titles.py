# Prints "file<TAB>title<TAB>artist<TAB>album" for every file in a folder whose title mutagen
# reads: an independent reader's view of the same tags.
import os
import sys

import mutagen

NAMES = {
    "title": ["title", "Title", "TITLE"],
    "artist": ["artist", "Artist", "ARTIST", "Author"],
    "album": ["album", "Album", "ALBUM", "WM/AlbumTitle"],
}


def text(value):
    if isinstance(value, list):
        value = value[0] if value else ""
    if hasattr(value, "text"):
        value = value.text[0] if isinstance(value.text, list) else value.text
    return str(value)


def field(tags, names):
    for name in names:
        try:
            value = tags.get(name)
        except (KeyError, ValueError):
            value = None
        if value:
            return text(value)
    return ""


for name in sorted(os.listdir(sys.argv[1])):
    try:
        f = mutagen.File(os.path.join(sys.argv[1], name), easy=True)
    except Exception:
        continue
    if f is None or f.tags is None:
        continue
    row = [field(f.tags, NAMES[k]) for k in ("title", "artist", "album")]
    if row[0]:
        print("\t".join([name] + row))
