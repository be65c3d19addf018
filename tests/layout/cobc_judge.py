#!/usr/bin/env python3
"""Compares the layout mirotaba-cli makes of each COPY clause with GnuCOBOL's reading of it.

Each *.cpy file of the folder is copied into a small program (COPY "file." in WORKING-STORAGE)
and compiled with `cobc -fsyntax-only -ftsymbols`; its symbol table gives every item's level,
size and OCCURS count. Expanding the tables (redefining items and their subordinates left out,
as `--redefines first` does) gives each elementary item's size in record order; the offsets are
their running sums, and every group's size must equal the sum of its items (no slack bytes), so
that cobc's offsets are those sums too. `mirotaba-cli layout --format csv` must give the same
offsets, widths and names (a "(k)" behind a repeated item's name set aside).

Files whose name holds "free" are compiled with -free. Exit 0 when every file matches, 1 when
one does not, 77 (skipped) when cobc is not installed.

Usage: cobc_judge.py MIROTABA_CLI COPYBOOK_FOLDER
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

WRAPPER = """       IDENTIFICATION DIVISION.
       PROGRAM-ID. JUDGE.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       COPY "{name}".
       PROCEDURE DIVISION.
           STOP RUN.
"""

# A copybook that starts with a file description entry goes into the FILE SECTION of a
# program that selects that file.
FILE_WRAPPER = """       IDENTIFICATION DIVISION.
       PROGRAM-ID. JUDGE.
       ENVIRONMENT DIVISION.
       INPUT-OUTPUT SECTION.
       FILE-CONTROL.
           SELECT {file} ASSIGN TO "judge.dat".
       DATA DIVISION.
       FILE SECTION.
       COPY "{name}".
       PROCEDURE DIVISION.
           STOP RUN.
"""

FD = re.compile(r"^.{6}[ ]\s*(?:FD|SD)\s+([A-Za-z0-9-]+)", re.IGNORECASE | re.MULTILINE)
SQL = re.compile(r"EXEC\s+SQL\b", re.IGNORECASE)

SYMBOL = re.compile(r"^(\d{5}|     ) (\S+)\s+(\d\d)\s+(\S+?)(,.*?)?(?:\s{2,}(.*))?$")


class Item:
    def __init__(self, size, kind, level, name, rest):
        self.size = size
        self.kind = kind
        self.level = level
        self.name = name
        self.redefines = "REDEFINES" in rest
        m = re.search(r"OCCURS (?:\d+ TO )?(\d+)", rest)
        self.occurs = int(m.group(1)) if m else 1
        self.children = []


def precompiled(text):
    """The copybook as a DB2 precompiler leaves it: the lines of EXEC SQL ... END-EXEC made
    comments (fixed format: "*" in column 7)."""
    lines, inside = [], False
    for line in text.split(b"\n"):
        code = line[7:72].decode("latin-1") if len(line) > 7 else ""
        if not inside and SQL.search(code):
            inside = True
        if inside:
            inside = "END-EXEC" not in code.upper()
            line = line[:6].ljust(6) + b"*" + line[7:]
        lines.append(line)
    return b"\n".join(lines)


def cobc_items(cobc, folder, name, work):
    program = os.path.join(work, "judge.cbl")
    listing = os.path.join(work, "judge.lst")
    with open(os.path.join(folder, name), "rb") as f:
        text = f.read()
    # The symbol table lists the items after its heading line: a WORKING-STORAGE SECTION line,
    # or for the FILE SECTION none but the table's own heading.
    section = "WORKING-STORAGE SECTION"
    wrapper = WRAPPER.format(name=name)
    fd = FD.search(text.decode("latin-1"))
    if fd:
        section = "SIZE  TYPE"
        wrapper = FILE_WRAPPER.format(name=name, file=fd.group(1))
    if "indicator_first" in name:
        # Fixed format with its sequence area cut off: the six columns are put back for cobc.
        text = b"\n".join(b"      " + line if line.strip() else line for line in text.split(b"\n"))
        with open(os.path.join(work, name), "wb") as f:
            f.write(text)
    if SQL.search(text.decode("latin-1")):
        # The precompiled copy stands in the work folder, in front of the corpus folder.
        with open(os.path.join(work, name), "wb") as f:
            f.write(precompiled(text))
    with open(program, "w", encoding="ascii") as f:
        f.write(wrapper)
    # Nested COPY names in capitals find files named in small letters, as on a file system that
    # ignores case: their names in capitals stand in a folder of links.
    upper = os.path.join(work, "upper")
    os.makedirs(upper, exist_ok=True)
    for entry in os.listdir(folder):
        link = os.path.join(upper, entry.upper())
        if entry != entry.upper() and not os.path.lexists(link):
            os.symlink(os.path.join(folder, entry), link)
    args = [cobc, "-fsyntax-only", "-ftsymbols", "-I", work, "-I", folder, "-I", upper, "-t", listing, program]
    if "free" in name:
        args.insert(1, "-free")
    run = subprocess.run(args, capture_output=True, text=True, encoding="latin-1", cwd=work)
    if run.returncode != 0:
        raise RuntimeError("cobc refused it:\n" + run.stderr)
    items = []
    inside = False
    with open(listing, "rb") as f:
        for raw in f:
            # Names are the copybook's bytes: UTF-8 or Shift_JIS (as mirotaba-cli reads them).
            try:
                line = raw.decode("utf-8")
            except UnicodeDecodeError:
                line = raw.decode("cp932", "replace")
            line = line.rstrip("\r\n")
            if line.strip() == section or (section == "SIZE  TYPE" and line.startswith(section)):
                inside = True
                continue
            if inside and (line.startswith("GnuCOBOL") or line.strip().endswith(" SECTION")):
                break
            m = SYMBOL.match(line) if inside else None
            if not m:
                continue
            size, kind, level, nm, extra, picture = m.groups()
            level = int(level)
            if level in (66, 88) or kind in ("CONDITIONAL", "FILE"):
                continue
            rest = (extra or "") + " " + (picture or "")
            items.append(Item(int(size) if size.strip() else 0, kind, level, nm, rest))
    return items


def tree(items):
    roots, stack = [], []
    for item in items:
        level = 1 if item.level == 77 else item.level
        while stack and stack[-1][0] >= level:
            stack.pop()
        (stack[-1][1].children if stack else roots).append(item)
        stack.append((level, item))
    return roots


def filler(name):
    """cobc writes FILLER in capitals, whatever the copybook has."""
    return "FILLER" if name.upper() == "FILLER" else name


def expand(item, problems):
    """The (name, size) of each elementary occurrence under item, in record order."""
    if item.kind != "GROUP":
        return [(filler(item.name), item.size)] * item.occurs
    one = []
    for child in item.children:
        if not child.redefines:
            one += expand(child, problems)
    # A group's size covers all its occurrences; an elementary item's size is that of one.
    if sum(size for _, size in one) * item.occurs != item.size:
        problems.append(f"group {item.name}: cobc size {item.size}, its items {sum(s for _, s in one)}"
                        f" x {item.occurs}")
    return one * item.occurs


def ours(cli, path, settings):
    run = subprocess.run([cli, "--settings", settings, "layout", "--copybook", path, "--format", "csv",
                          "--redefines", "first"], capture_output=True)
    # A message about fields it lists (a binary COMP field, which converts only with care, items
    # read as text of their size) leaves the list to compare; a refused copybook has none.
    if run.returncode != 0 and not run.stdout.startswith(b"offset,width,entry,name\n"):
        raise RuntimeError("mirotaba-cli refused it:\n" + run.stderr.decode("utf-8", "replace"))
    rows = []
    for line in run.stdout.decode("utf-8").splitlines()[1:]:
        cells = line.split(",")
        if cells[0].isdigit():
            rows.append((int(cells[0]), int(cells[1]), filler(re.sub(r"\(\d+\)$", "", cells[3]))))
    return rows


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    cli, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    cobc = shutil.which("cobc")
    if not cobc:
        print("skipped: cobc (GnuCOBOL) is not installed, so there is no judge for the copybooks")
        return 77
    failed = 0
    names = sorted(n for n in os.listdir(folder) if n.endswith(".cpy"))
    with tempfile.TemporaryDirectory() as work:
        settings = os.path.join(work, "judge.ini")
        with open(settings, "w", encoding="ascii") as f:
            f.write("[General]\nResolveNestedCopy=1\n")
        for name in names:
            problems = []
            try:
                expected, offset = [], 0
                for root in tree(cobc_items(cobc, folder, name, work)):
                    if root.redefines:
                        continue
                    for nm, size in expand(root, problems):
                        expected.append((offset, size, nm))
                        offset += size
                got = ours(cli, os.path.join(folder, name), settings)
                if got != expected:
                    problems.append("cobc (offset, size, name):\n  " + "\n  ".join(map(str, expected)) +
                                    "\nmirotaba:\n  " + "\n  ".join(map(str, got)))
            except RuntimeError as e:
                problems.append(str(e))
            if problems:
                failed += 1
                print(f"{name}: MISMATCH")
                for p in problems:
                    print("  " + p.replace("\n", "\n  "))
            else:
                print(f"{name}: {len(expected)} fields, {offset} bytes, as cobc reads it")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
