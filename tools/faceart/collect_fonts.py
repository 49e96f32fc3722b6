#!/usr/bin/env python3
"""Copies the free typefaces the program carries into src/resources/fonts under the file names
the program's resource table expects, with their licences beside them (the licences are not
embedded). Sources are Debian's font packages:

  - the face's regular and bold text: DejaVu Sans Condensed (fonts-dejavu-extra);
  - the LCD and monospaced text: DejaVu Sans Mono (fonts-dejavu-core);
  - the display faces: Liberation Sans and Liberation Sans Narrow (fonts-liberation).

    /usr/bin/python3 tools/faceart/collect_fonts.py [output folder]
"""

import os
import shutil
import sys

DEJAVU = "/usr/share/fonts/truetype/dejavu"
LIBERATION = "/usr/share/fonts/truetype/liberation"

# file name in the program -> installed font file
FONTS = {
    "EuropaGroteskSH-Con.ttf": os.path.join(DEJAVU, "DejaVuSansCondensed.ttf"),
    "EuropaGroteskSH-BolCon.ttf": os.path.join(DEJAVU, "DejaVuSansCondensed-Bold.ttf"),
    "Graph-35-pix.ttf": os.path.join(DEJAVU, "DejaVuSansMono.ttf"),
    "unscii-8.ttf": os.path.join(DEJAVU, "DejaVuSansMono.ttf"),
    "TSKirt-Bold.ttf": os.path.join(LIBERATION, "LiberationSans-Bold.ttf"),
    "BebasNeue-Regular.ttf": os.path.join(LIBERATION, "LiberationSansNarrow-Bold.ttf"),
    "Bauhaus-Regular.ttf": os.path.join(LIBERATION, "LiberationSans-Regular.ttf"),
    "bauhausbold.ttf": os.path.join(LIBERATION, "LiberationSans-Bold.ttf"),
    "mitralight.ttf": os.path.join(LIBERATION, "LiberationSansNarrow-Regular.ttf"),
    "tekosemibold.ttf": os.path.join(LIBERATION, "LiberationSansNarrow-Bold.ttf"),
    "Timegoing.ttf": os.path.join(LIBERATION, "LiberationSansNarrow-Regular.ttf"),
}

LICENCES = {
    "LICENCE-DejaVu.txt": "/usr/share/doc/fonts-dejavu-core/copyright",
    "LICENCE-DejaVu-extra.txt": "/usr/share/doc/fonts-dejavu-extra/copyright",
    "LICENCE-Liberation.txt": "/usr/share/doc/fonts-liberation/copyright",
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources", "fonts")
    os.makedirs(os.path.join(out, "licences"), exist_ok=True)
    for name, source in sorted(FONTS.items()):
        shutil.copyfile(source, os.path.join(out, name))
    for name, source in sorted(LICENCES.items()):
        shutil.copyfile(source, os.path.join(out, "licences", name))
    with open(os.path.join(out, "licences", "SOURCES.txt"), "w") as listing:
        for name, source in sorted(FONTS.items()):
            listing.write(f"{name} <- {source}\n")


if __name__ == "__main__":
    main()
