#!/usr/bin/env python3
"""Checks that every folder listing of the program goes through src/platform/FolderListing.

The framework's directory iterator makes a string of each name the system gives without
checking it, and a name that is not UTF-8 makes the copy write past the end of its block. The
program lists folders through its own layer (platform/FolderListing.h), which reads the names
as bytes and lets only text through. This names every other use, in the code of src/ (comments
and string literals left out), of:

  - the framework's listing calls: its directory iterators, File::findChildFiles,
    File::getNumberOfChildFiles, File::containsSubDirectories, File::deleteRecursively,
    File::copyDirectoryTo, the plug-in formats' searchPathsForPlugins, the known list's
    scanAndAddDragAndDroppedFiles, FileSearchPath::findChildFiles;
  - the system's: opendir, fdopendir, readdir, scandir, glob, nftw / ftw, getdents, and the
    standard library's directory iterators;
  - the framework's reading of a symbolic link's target (File::isSymbolicLink,
    File::getLinkedTarget), which makes text of the target's bytes without checking them;
  - the framework's file choosers and the components they are made of (FileChooser,
    FileChooserDialogBox, FileBrowserComponent, FileListComponent, FileTreeComponent,
    FilenameComponent), which list folders with its iterator: the program chooses files through
    its own box (ui/kit/ShellDialogs.h, chooseFile, or ui/kit/FileChooserBox.h).

    tools/listings/listing_check.py [--root REPO] [--check]

Before it reads the tree it tries itself on a few lines it must and must not name, and fails
when it does not. With --check it exits with status 1 on any use outside the layer.
"""
import argparse
import os
import re
import sys

LAYER = {"src/platform/FolderListing.cpp", "src/platform/FolderListing.h"}

CALLS = [
    (r"\bRangedDirectoryIterator\b", "the framework's directory iterator"),
    (r"\bDirectoryIterator\b", "the framework's directory iterator"),
    (r"\bfindChildFiles\s*\(", "File::findChildFiles"),
    (r"\bgetNumberOfChildFiles\s*\(", "File::getNumberOfChildFiles"),
    (r"\bcontainsSubDirectories\s*\(", "File::containsSubDirectories"),
    (r"\bdeleteRecursively\s*\(", "File::deleteRecursively"),
    (r"\bcopyDirectoryTo\s*\(", "File::copyDirectoryTo"),
    (r"\bsearchPathsForPlugins\s*\(", "the plug-in format's folder search"),
    (r"\bscanAndAddDragAndDroppedFiles\s*\(", "the known list's folder scan"),
    (r"\bDirectoryContentsList\b", "the framework's folder list"),
    (r"(?<![\w.>])(?:::\s*)?(?:opendir|fdopendir|readdir|readdir_r|scandir|scandirat|nftw|ftw|getdents|getdents64)\s*\(",
     "the system's folder reading"),
    (r"(?<![\w.>])(?:::\s*)?glob\s*\(", "the system's glob"),
    (r"\b(?:recursive_)?directory_iterator\b", "the standard library's directory iterator"),
    # A link's target is bytes too: the framework reads it as text without checking it.
    (r"\b(?:isSymbolicLink|getLinkedTarget|getNativeLinkedTarget)\s*\(", "the framework's reading of a link's target"),
    # The framework's choosers list the folders they show with its iterator.
    (r"(?<!\w)(?:FileChooser|FileChooserDialogBox|FileBrowserComponent|FileListComponent|FileTreeComponent|"
     r"FilenameComponent|FileBrowserListener)\b", "the framework's file chooser", "ui/kit/ShellDialogs.h (chooseFile)"),
]


def strip_source(text):
    """The code of a C++ file with comments and string and character literals blanked out
    (line breaks kept, so that line numbers stay)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            if open_paren > 0:
                delimiter = text[i + 2:open_paren]
                end = text.find(")" + delimiter + '"', open_paren)
                end = n if end < 0 else end + len(delimiter) + 2
                out.append('""' + "\n" * text.count("\n", i, end))
                i = end
                continue
        if c == '"' or (c == "'" and not (i > 0 and (text[i - 1].isalnum() or text[i - 1] == "_"))):
            quote = c
            i += 1
            while i < n and text[i] != quote and text[i] != "\n":
                if text[i] == "\\":
                    i += 1
                i += 1
            i += 1
            out.append('""')
            continue
        out.append(c)
        i += 1
    return "".join(out)


def uses_in(text):
    """(line number, what) for each listing call in the text of a file."""
    code = strip_source(text)
    found = []
    for number, line in enumerate(code.split("\n"), start=1):
        for call in CALLS:
            if re.search(call[0], line):
                found.append((number, call[1], call[2] if len(call) > 2 else "platform/FolderListing.h"))
                break
    return found


SELF_TEST = [
    ("for (auto& e : juce::RangedDirectoryIterator(folder, true)) {}", True),
    ("auto files = folder.findChildFiles(juce::File::findFiles, false);", True),
    ("folder.deleteRecursively();", True),
    ("if (file.getNumberOfChildFiles(juce::File::findFiles) == 0) {}", True),
    ("DIR* d = ::opendir(path);", True),
    ("while (auto* e = readdir(d)) {}", True),
    ("format->searchPathsForPlugins(path, true, false);", True),
    ("for (auto& e : std::filesystem::recursive_directory_iterator(p)) {}", True),
    ("// the framework's RangedDirectoryIterator is not used here", False),
    ('logLine("Library", "findChildFiles( is not called");', False),
    ("/* deleteRecursively() */ int x = 0;", False),
    ("platform::listFolder(folder, platform::ListedKinds::files);", False),
    ("mDirectoryIteratorCount = 0;", False),
    ("if (!folder.isSymbolicLink()) {}", True),
    ("const auto real = temp.getLinkedTarget();", True),
    ("bool globalEnabled(); auto g = myglob(x);", False),
    ("auto chooser = std::make_shared<juce::FileChooser>(title, start, patterns);", True),
    ("int flags = juce::FileBrowserComponent::openMode;", True),
    ("juce::FileListComponent list(contents);", True),
    ("std::unique_ptr<FileChooser> mChooser;", True),
    ("showFileChooserBox(host, request, chosen); FileChooserModel model(request);", False),
    ("class FileChooserBox : public OverlayCardDialog", False),
]


def self_test():
    failures = []
    for line, expected in SELF_TEST:
        if bool(uses_in(line)) != expected:
            failures.append(("misses" if expected else "wrongly names") + ": " + line)
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    failures = self_test()
    if failures:
        for failure in failures:
            print("listing_check itself " + failure)
        return 1

    root = os.path.abspath(args.root)
    breaches = []
    for folder, _, files in os.walk(os.path.join(root, "src")):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".hpp", ".cc", ".mm")):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, root).replace(os.sep, "/")
            if relative in LAYER:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for number, what, instead in uses_in(text):
                breaches.append("%s:%d: reads names from the disk with %s; use %s" % (relative, number, what, instead))
    for breach in sorted(breaches):
        print(breach)
    if not breaches:
        print("Every folder listing of src/ goes through platform/FolderListing, every file chooser through the program's own.")
    return 1 if (args.check and breaches) else 0


if __name__ == "__main__":
    sys.exit(main())
