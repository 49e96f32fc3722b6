#!/usr/bin/env python3
"""Writes src/ui/help/HelpTables.cpp, the program's help catalogue, from help_texts.txt.

Each line of help_texts.txt is "key | state | title | text"; "== <table>" starts one of the
seven tables; "@faders" stands for the entries of the eight faders, which follow one pattern
and are made here. The script checks what the lookup relies on and stops on the first fault:
titles of at most 28 and texts of at most 220 printable ASCII characters, states that exist,
every key's entries together with exactly one unconditional entry, last, and no key in two
tables. Run from anywhere: /usr/bin/python3 tools/help/make_help_tables.py
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOURCE = os.path.join(HERE, "help_texts.txt")
PREDICATES = os.path.join(ROOT, "src", "ui", "help", "HelpPredicates.h")
OUTPUT = os.path.join(ROOT, "src", "ui", "help", "HelpTables.cpp")

TABLES = ["headerHelpEntries", "machineHelpEntries", "waveformHelpEntries", "sequenceViewHelpEntries",
          "mixerAndTurntableHelpEntries", "effectHelpEntries", "libraryAndSettingsHelpEntries"]

FADER_STATES = ["truncateMode", "envelopeMode", "filterMode", "samplingMode", "multiTune", "tuneMode",
                "multiMix", "mixMode", "multiPan", "panMode", "masterFxMode", "padFxMode",
                "channelAssignMode", "valueScreenMode", "-"]

TRUNCATE = {1: ("start, coarse", "the start point of the selected pad in large steps"),
            2: ("start, fine", "the start point of the selected pad in small steps"),
            3: ("end, coarse", "the end point of the selected pad in large steps"),
            4: ("end, fine", "the end point of the selected pad in small steps"),
            5: ("loop, coarse", "the loop point of the selected pad in large steps"),
            6: ("loop, fine", "the loop point of the selected pad in small steps")}
ENVELOPE = {1: ("attack", "how quickly the selected pad fades in when it is hit"),
            2: ("decay", "how quickly the selected pad falls from its peak"),
            3: ("sustain", "the level the selected pad holds while it plays"),
            4: ("release", "how quickly the selected pad fades out at the end")}
FILTER = {1: ("frequency / channel", "On the SSM2044 and Multi pages it sets the cutoff frequency; on SP Channel it picks the channel filter."),
          2: ("resonance", "Sets the resonance of the filter page shown: higher values ring at the cutoff."),
          3: ("amount / mode", "On SSM2044 it sets how far the envelope opens the filter; on Multi it picks low-pass, band-pass or high-pass.")}


def fader_entries(n):
    key = "fader-%d" % n
    unused = "Fader %d: unused" % n
    rows = []
    for state in FADER_STATES:
        if state == "truncateMode":
            if n in TRUNCATE:
                role, what = TRUNCATE[n]
                rows.append((key, state, "Fader %d: %s" % (n, role),
                             "Truncate: moves %s. Press Enter to keep the trimmed sound." % what))
            else:
                rows.append((key, state, unused, "Not used in Truncate. Faders 1 to 6 set the start, end and loop of the selected pad."))
        elif state == "envelopeMode":
            if n in ENVELOPE:
                role, what = ENVELOPE[n]
                rows.append((key, state, "Fader %d: %s" % (n, role), "Envelope: sets %s." % what))
            else:
                rows.append((key, state, unused, "Not used in Envelope. Faders 1 to 4 set attack, decay, sustain and release."))
        elif state == "filterMode":
            if n in FILTER:
                role, text = FILTER[n]
                rows.append((key, state, "Fader %d: %s" % (n, role), "Filters: " + text))
            else:
                rows.append((key, state, unused, "Not used on the filter pages. Faders 1 to 3 set the filter of the selected pad."))
        elif state == "samplingMode":
            if n == 1:
                rows.append((key, state, "Fader 1: threshold / length",
                             "On Set Threshold it sets how loud the input must get to start recording; on Sample Length it sets the longest recording."))
            else:
                rows.append((key, state, unused, "Not used while sampling. Fader 1 sets the threshold or the length."))
        elif state in ("multiTune", "tuneMode"):
            text = ("Multi-Mode bank: tunes pad %d's copy of the source sound, one step of the bank's scale." % n
                    if state == "multiTune" else
                    "Tune: sets the pitch of pad %d of the current bank. The middle is the sound's own pitch." % n)
            rows.append((key, state, "Fader %d: tune" % n, text))
        elif state in ("multiMix", "mixMode"):
            text = ("Multi-Mode bank: sets the level of pad %d's copy of the source sound." % n
                    if state == "multiMix" else
                    "Mix: sets the level of pad %d of the current bank, from silent at the bottom to full at the top." % n)
            rows.append((key, state, "Fader %d: level" % n, text))
        elif state in ("multiPan", "panMode"):
            text = ("Multi-Mode bank: places pad %d's copy of the source sound between left and right." % n
                    if state == "multiPan" else
                    "Pan: places pad %d of the current bank between left and right. The middle is centre." % n)
            rows.append((key, state, "Fader %d: pan" % n, text))
        elif state in ("masterFxMode", "padFxMode"):
            chain = "the master chain" if state == "masterFxMode" else "the selected pad's chain"
            rows.append((key, state, "Fader %d: effect setting" % n,
                         "Adjusts setting %d of the effect in the slot of %s shown on the LCD. Unused settings do nothing." % (n, chain)))
        elif state == "channelAssignMode":
            rows.append((key, state, "Fader %d" % n,
                         "Not used in Channel Assign: type the channel with the numpad or step it with the arrows."))
        elif state == "valueScreenMode":
            rows.append((key, state, "Fader %d" % n,
                         "Not used on this screen: set the value with the numpad or the arrow buttons."))
        else:
            rows.append((key, "-", "Fader %d" % n,
                         "With the faders off it does nothing. Press the Mode button for Tune, Mix or Pan, or open a Setup screen that uses the faders."))
    return rows


def fail(message):
    sys.exit("make_help_tables: " + message)


def read_source():
    tables = {name: [] for name in TABLES}
    current = None
    with open(SOURCE, encoding="ascii") as source:
        for number, line in enumerate(source, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            if line.startswith("== "):
                current = line[3:].strip()
                if current not in tables:
                    fail("line %d: unknown table %s" % (number, current))
                continue
            if current is None:
                fail("line %d: entry before the first table" % number)
            if line.strip() == "@faders":
                for n in range(1, 9):
                    tables[current].extend(fader_entries(n))
                continue
            parts = [part.strip() for part in line.split(" | ")]
            if len(parts) != 4:
                fail("line %d: expected four fields" % number)
            tables[current].append(tuple(parts))
    return tables


def check(tables, predicates):
    owner = {}
    for name in TABLES:
        entries = tables[name]
        seen = []
        for key, state, title, text in entries:
            for field, limit in ((title, 28), (text, 220)):
                if not field or len(field) > limit or not all(32 <= ord(c) < 127 for c in field):
                    fail("%s: %r is empty, longer than %d or not printable ASCII" % (key, field, limit))
            if state != "-" and state not in predicates:
                fail("%s: unknown state %s" % (key, state))
            if owner.setdefault(key, name) != name:
                fail("%s is in %s and %s" % (key, owner[key], name))
            if seen and seen[-1] != key and key in seen:
                fail("%s: its entries are not together" % key)
            seen.append(key)
        for key in dict.fromkeys(k for k, *_ in entries):
            states = [s for k, s, *_ in entries if k == key]
            if states[-1] != "-" or states.count("-") != 1:
                fail("%s: needs exactly one unconditional entry, last" % key)


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write(tables):
    lines = ["// Generated by tools/help/make_help_tables.py from tools/help/help_texts.txt: edit those.",
             '#include "ui/help/HelpTables.h"', "", '#include "ui/help/HelpPredicates.h"', "",
             "namespace ovra::help", "{", "namespace", "{"]
    for name in TABLES:
        lines.append("constexpr HelpEntry %sTable[] = {" % name)
        for key, state, title, text in tables[name]:
            predicate = "nullptr" if state == "-" else "&when::" + state
            lines.append("    {%s, %s, %s, %s}," % (c_string(key), predicate, c_string(title), c_string(text)))
        lines.append("};")
        lines.append("")
    lines += ["} // namespace", ""]
    for name in TABLES:
        lines += ["std::span<const HelpEntry> %s()" % name, "{", "    return %sTable;" % name, "}", ""]
    lines[-1:] = ["} // namespace ovra::help", ""]
    with open(OUTPUT, "w", encoding="ascii") as out:
        out.write("\n".join(lines))


def main():
    with open(PREDICATES, encoding="ascii") as header:
        predicates = set(re.findall(r"inline bool (\w+)\(const HelpContext&", header.read()))
    tables = read_source()
    check(tables, predicates)
    write(tables)
    entries = sum(len(t) for t in tables.values())
    keys = sum(len(dict.fromkeys(k for k, *_ in t)) for t in tables.values())
    for name in TABLES:
        print("%-32s %3d keys %3d entries" % (name, len(dict.fromkeys(k for k, *_ in tables[name])), len(tables[name])))
    print("total %d keys, %d entries" % (keys, entries))


if __name__ == "__main__":
    main()
