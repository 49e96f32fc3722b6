#!/usr/bin/env python3
"""Checks that every box the program shows goes through the kit's one door.

A box (a question, a prompt, a file chooser, a card over a window) is shown by the kit of the
user interface: ModalBox and its frames for the boxes laid over a view, ShellDialogs and
MachineAlertWindow for questions, prompts and file choosers, FrameworkBoxes for the
framework's call-out, ContentCard for a panel of the program's own. Those keep one rule: the box
comes up inside the window it is for, every key is its own while it is up, Return presses its
drawn default (never one that destroys work) and Escape its cancel. A file of src/ that opens the
framework's boxes itself (an alert window, a dialog window, a file chooser, a call-out, a modal
state) goes around that rule; this names each such line, with what it should use instead.

    tools/boxes/box_check.py [--root REPO] [--check]

With --check it fails (exit status 1) on any such line. It reads the files only (no build needed).
"""
import argparse
import os
import re
import sys

# The kit's door: the files that open the framework's boxes on the rule.
DOOR = {
    "src/ui/kit/ShellDialogs.cpp",
    "src/ui/kit/MachineAlertWindow.cpp",
    "src/ui/kit/FrameworkBoxes.cpp",
    "src/ui/kit/ContentCard.cpp",
    "src/ui/kit/ModalBox.cpp",
    "src/ui/kit/ModalWhileShowing.cpp",
}

# What opens a box around the door, and what to use instead.
PATTERNS = [
    (re.compile(r"\bnew\s+(juce::)?AlertWindow\b|make_unique<\s*(juce::)?AlertWindow\s*>|\bAlertWindow::show"),
     "a question or notice: ShellDialogs::ask / showMessage / askText"),
    (re.compile(r"\bNativeMessageBox::"), "a question or notice: ShellDialogs::ask / showMessage"),
    (re.compile(r"\bDialogWindow::LaunchOptions\b|\bnew\s+(juce::)?DialogWindow\b|make_unique<\s*(juce::)?DialogWindow\s*>"),
     "a panel in a box: ContentCard::open"),
    (re.compile(r"\bnew\s+(juce::)?FileChooser\b|make_(unique|shared)<\s*(juce::)?FileChooser\s*>"),
     "a file chooser: ShellDialogs::chooseFile / chooseFileIn"),
    (re.compile(r"\bCallOutBox::launchAsynchronously\b"), "a call-out: boxes::showCallOut"),
    (re.compile(r"\benterModalState\s*\(|\brunModalLoop\s*\("),
     "a box laid over a view: derive it from ModalBox (OverlayCardDialog, PickerCard)"),
]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def breaches(root):
    found = []
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative in DOOR:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = strip_comments(f.read()).split("\n")
            for number, line in enumerate(lines, 1):
                for pattern, instead in PATTERNS:
                    if pattern.search(line):
                        found.append((relative, number, line.strip(), instead))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    found = breaches(os.path.abspath(args.root))
    for relative, number, line, instead in found:
        print(f"{relative}:{number}: {line}\n    opens a box around the kit's door; use {instead}")
    print(f"{len(found)} line(s) open a box around the kit's door")
    return 1 if args.check and found else 0


if __name__ == "__main__":
    sys.exit(main())
