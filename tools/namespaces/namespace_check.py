#!/usr/bin/env python3
"""Checks that the namespaces follow the folders of src/.

Every folder has one home namespace: a layer's folder (src/<layer>) and a folder inside a
layer (src/<layer>/<folder>; deeper folders count as the one they sit in) declare what they
declare in it, or in a namespace nested below it (`detail`, an anonymous one, a helper's own).
The home of src/<layer>/<folder> is `ovra::<layer>::<folder>`, and of src/<layer> it is
`ovra::<layer>`, unless tools/namespaces/folders.txt names another one for the folder (the
folders that share the namespace above theirs, such as the layers below the user interface,
which are all `ovra`). A namespace that is some folder's home belongs to that folder: no
other folder declares in it, not even nested below its own (a file of ui/kit declaring in
`ovra::ui::mainview`, whose home `ovra::ui` lies above that, breaks the rule).

What counts as a declaration: every type, function, variable and alias at namespace scope.
A forward declaration (`class X;`), a `using` of another's name and a specialisation in a
namespace outside the program (`std`, `juce`, `testing`) declare nothing of the folder's own
and may name any namespace. Nothing is declared outside a namespace but `main` and functions
given C linkage.

    tools/namespaces/namespace_check.py [--root REPO] [--check] [--summary]

Without --check it prints every folder with the namespaces its files declare in (and how
many files), then every breach. With --check it prints the breaches only, each naming the
file, the namespace it declares in and the one it should use, and fails (exit status 1) on
any breach that tools/namespaces/pending.txt does not name (the folders that are being moved
at the moment; the list is emptied when they land). It reads the files only (no build needed).
"""
import argparse
import collections
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = "ovra"
FOREIGN_OK = {"std", "juce", "testing", "nlohmann", "benchmark", "Steinberg"}


def strip_source(text):
    """Removes comments, string and character literals and preprocessor lines."""
    out = []
    i = 0
    n = len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 2
                    continue
                i += 1
            continue
        if c == "/" and text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
            continue
        if c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2:open_paren]
            end = text.find(")" + delimiter + '"', open_paren)
            i = n if end < 0 else end + len(delimiter) + 2
            out.append('""')
            continue
        if c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            quote = c
            i += 1
            while i < n and text[i] != quote:
                if text[i] == "\\":
                    i += 1
                elif text[i] == "\n":
                    break
                i += 1
            i += 1
            out.append('""' if quote == '"' else "0")
            continue
        if c == "\n":
            at_line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        out.append(c)
        i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\"\"|\S")


def tokens_with_lines(text):
    line = 1
    last = 0
    for match in TOKEN.finditer(text):
        line += text.count("\n", last, match.start())
        last = match.start()
        yield match.group(0), line


def without_template_header(words):
    while words and words[0] == "template":
        depth = 0
        k = 1
        while k < len(words):
            if words[k] == "<":
                depth += 1
            elif words[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        words = words[k + 1:]
    return words


def is_forward_or_using(statement):
    words = [t for t, _ in statement]
    if not words:
        return True
    if words[0] in ("using", "static_assert", "friend"):
        # `using Alias = T;` declares a type; `using ns::name;` only brings one in.
        return words[0] != "using" or "=" not in words or words[:2] == ["using", "namespace"]
    words = without_template_header(words)
    if words and words[0] == "extern" and len(words) > 1 and words[1] not in ('""',):
        # `extern template` and plain `extern` declarations name another's definition.
        return words[1] == "template"
    if words and words[0] in ("class", "struct", "union", "enum"):
        body = words[1:]
        if body and body[0] in ("class", "struct"):
            body = body[1:]
        # A forward declaration: `class X;`, `enum class X : int;`.
        if len(body) == 1 or (len(body) >= 3 and body[1] == ":" and "(" not in body):
            return True
    return False


def declarations(path):
    """Yields (line, namespace path, first words, linkage) for each declaration at namespace scope."""
    with open(path, errors="replace") as file:
        text = strip_source(file.read())
    stack = []          # entries: ("ns", [names]) | ("c",) | ("body",)
    statement = []
    skip_to_semicolon = False
    items = list(tokens_with_lines(text))
    k = 0

    def current_namespace():
        names = []
        for frame in stack:
            if frame[0] == "ns":
                names.extend(frame[1])
        return names

    def at_namespace_scope():
        return all(frame[0] in ("ns", "c") for frame in stack)

    def in_c_linkage():
        return any(frame[0] == "c" for frame in stack)

    while k < len(items):
        token, line = items[k]
        if not at_namespace_scope():
            if token == "{":
                stack.append(("body",))
            elif token == "}":
                stack.pop()
                if at_namespace_scope():
                    statement = []
            k += 1
            continue
        if skip_to_semicolon:
            if token == ";":
                skip_to_semicolon = False
            elif token == "{":
                stack.append(("body",))
            k += 1
            continue
        words = [t for t, _ in statement]
        if token == "namespace" and not statement:
            names = []
            j = k + 1
            inline = False
            while j < len(items) and items[j][0] not in ("{", "=", ";"):
                if items[j][0] not in ("::", "inline"):
                    names.append(items[j][0])
                j += 1
            if j < len(items) and items[j][0] == "{":
                stack.append(("ns", names or ["(anonymous)"]))
                k = j + 1
                continue
            # A namespace alias.
            while j < len(items) and items[j][0] != ";":
                j += 1
            k = j + 1
            continue
        if token == "inline" and not statement and k + 1 < len(items) and items[k + 1][0] == "namespace":
            k += 1
            continue
        if token == "extern" and not statement and k + 1 < len(items) and items[k + 1][0] == '""':
            if k + 2 < len(items) and items[k + 2][0] == "{":
                stack.append(("c",))
                k += 3
                continue
            statement = [(token, line)]
            k += 1
            continue
        if token == "}":
            stack.pop()
            statement = []
            k += 1
            continue
        if token == ";":
            if statement and not is_forward_or_using(statement):
                yield statement[0][1], current_namespace(), words[:6], in_c_linkage() or words[:2] == ["extern", '""']
            statement = []
            k += 1
            continue
        if token == "{":
            if statement:
                yield statement[0][1], current_namespace(), words[:6], in_c_linkage() or words[:2] == ["extern", '""']
            kind = [w for w in without_template_header(words) if w in ("class", "struct", "union", "enum", "=", "(")]
            stack.append(("body",))
            # A class, an enumeration or an initialiser ends in `;` after its braces; a
            # function's body does not.
            first = kind[0] if kind else ""
            skip_after = first in ("class", "struct", "union", "enum", "=") or not kind
            statement = []
            k += 1
            # Read the body through, then skip to the end of the declaration if it has one.
            depth = 1
            while k < len(items) and depth:
                if items[k][0] == "{":
                    depth += 1
                elif items[k][0] == "}":
                    depth -= 1
                k += 1
            stack.pop()
            if skip_after:
                skip_to_semicolon = True
            continue
        if not statement and re.fullmatch(r"JUCE_[A-Z0-9_]+", token) and (k + 1 >= len(items) or items[k + 1][0] != "("):
            k += 1
            continue
        if not statement and re.fullmatch(r"[A-Z][A-Z0-9_]+", token) and k + 1 < len(items) and items[k + 1][0] == "(":
            # A macro such as JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE (...) standing alone.
            depth = 0
            k += 1
            while k < len(items):
                if items[k][0] == "(":
                    depth += 1
                elif items[k][0] == ")":
                    depth -= 1
                    if depth == 0:
                        break
                k += 1
            k += 1
            continue
        statement.append((token, line))
        k += 1


def folder_of(relative):
    parts = relative.split("/")
    # src/<layer>/<file> or src/<layer>/<folder>/.../<file>
    if len(parts) == 3:
        return parts[1]
    return parts[1] + "/" + parts[2]


def read_table(path):
    table = {}
    if not os.path.exists(path):
        return table
    with open(path) as file:
        for raw in file:
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            words = line.split()
            table[words[0]] = words[1] if len(words) > 1 else ""
    return table


def own_namespace(folder):
    return "::".join([PROGRAM] + folder.split("/"))


def decide_homes(folders, table, used):
    """The home of each folder: the one folders.txt names, else its own namespace once any of
    its files declares in it, else the home of the layer it sits in (`ovra` for a layer)."""
    homes = {}
    for folder in sorted(folders, key=lambda f: f.count("/")):
        own = own_namespace(folder)
        if folder in table:
            homes[folder] = table[folder]
        elif any(ns == own or ns.startswith(own + "::") for ns in used[folder]):
            homes[folder] = own
        elif "/" in folder:
            layer = folder.split("/")[0]
            homes[folder] = homes.get(layer, table.get(layer, own_namespace(layer)))
            if layer not in folders and layer not in table:
                homes[folder] = own_namespace(layer)
        else:
            homes[folder] = PROGRAM
    return homes


def breach(names, folder, home, claims):
    """Why a declaration in the namespace `names` by a file of `folder` breaks the rule, or None."""
    home_path = home.split("::") if home else []
    for depth in range(1, len(names) + 1):
        claimed = "::".join(names[:depth])
        claimant = claims.get(claimed)
        if claimant is not None and claimant != folder and not folder.startswith(claimant + "/") \
                and depth > len(home_path):
            return f"the namespace of src/{claimant}"
    if names[:len(home_path)] != home_path:
        return "outside the folder's"
    return None


def should_use(folder, home):
    own = own_namespace(folder)
    if home == own:
        return home
    return f"{home} (or a namespace of their own, {own}, for all of them)"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(HERE, "..", ".."))
    parser.add_argument("--check", action="store_true", help="fail on any breach not pending")
    parser.add_argument("--folders", default=os.path.join(HERE, "folders.txt"))
    parser.add_argument("--pending", default=os.path.join(HERE, "pending.txt"))
    args = parser.parse_args()

    src = os.path.join(args.root, "src")
    if not os.path.isdir(src):
        sys.exit(f"no src under {args.root}")
    table = read_table(args.folders)
    pending = set(read_table(args.pending))

    files = []
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                relative = os.path.relpath(os.path.join(folder, name), args.root).replace(os.sep, "/")
                if relative.count("/") >= 2:
                    files.append(relative)
    files.sort()

    found = {}   # file -> [(line, names)]
    used = collections.defaultdict(collections.Counter)
    for relative in files:
        folder = folder_of(relative)
        spots = []
        for line, names, words, c_linkage in declarations(os.path.join(args.root, relative)):
            if names and names[0] in FOREIGN_OK:
                continue
            if not names and (c_linkage or words[:2] == ["int", "main"] or "createPluginFilter" in words):
                continue
            spots.append((line, names))
        found[relative] = spots
        for spelled in {"::".join(n) if n else "(global)" for _, n in spots}:
            used[folder][spelled] += 1

    folders = sorted({folder_of(f) for f in files})
    homes = decide_homes(folders, table, used)
    # A namespace named for a folder (or a layer) is that folder's, used or not.
    claims = {own_namespace(f): f for f in folders}
    for folder in folders:
        claims.setdefault(own_namespace(folder.split("/")[0]), folder.split("/")[0])

    breaches = collections.OrderedDict()   # file -> (namespace, why, first line)
    for relative in files:
        folder = folder_of(relative)
        for line, names in found[relative]:
            why = breach(names, folder, homes[folder], claims)
            if why:
                breaches[relative] = ("::".join(names) if names else "(global)", why, line)
                break

    if not args.check:
        print("folders (home namespace: the namespaces their files declare in, in files)")
        for folder in folders:
            counts = ", ".join(f"{ns} {n}" for ns, n in used[folder].most_common())
            print(f"  src/{folder}  [{homes[folder]}]: {counts}")
        print()

    failing = 0
    held = 0
    for relative, (spelled, why, line) in breaches.items():
        folder = folder_of(relative)
        is_pending = folder in pending or relative[len("src/"):] in pending
        mark = " (pending)" if is_pending else ""
        print(f"{relative}:{line}: declares in {spelled}, {why}; the files of src/{folder} use "
              f"{should_use(folder, homes[folder])}{mark}")
        if is_pending:
            held += 1
        else:
            failing += 1
    print(f"{failing} file(s) outside their folder's namespace, {held} more listed as pending")
    return 1 if (args.check and failing) else 0


if __name__ == "__main__":
    sys.exit(main())
