#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/seed-*) from the test
fixtures, the examples and a few hand-made cases. Run it from anywhere after a fixture changes:

    python3 fuzz/make_seeds.py

Inputs that once broke something are kept beside the seeds as regress-* files, and inputs that
fuzzing found to reach further as cov-* files (the result of libFuzzer's -merge=1 over a run's
corpus); this script leaves them alone.
"""

import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "tests" / "data"
EXAMPLES = ROOT / "examples"
CORPUS = ROOT / "fuzz" / "corpus"
SEP = b"\n~~~~\n"


def read(path):
    return (ROOT / path).read_bytes()


def sjis(text):
    return text.encode("cp932")


def crlf(*lines):
    return b"".join(line + b"\r\n" for line in lines)


# The layout of examples/orders.txt, as its COPY clause gives it.
ORDERS_LAYOUT = crlf(b"X8", b"8", b"X6", b"N10", *([b"X6", b"S5", b"S7.2C3"] * 3), b"S9.2C3", b"S7", b"N5", b"N5", b"X1")


def layout_seeds():
    yield "customer", read("tests/data/layout/customer.cfg")
    yield "cli_layout", read("tests/data/cli/layout.cfg")
    yield "packed", read("tests/data/cli/packed.cfg")
    yield "orders", ORDERS_LAYOUT
    yield "fields", crlf(b"X10", b"N5", b"7", b"5.2", b"S5", b"S5.2")
    yield "lowercase", crlf(b"x10", b"n5", b"s5.2", b"l120")
    yield "record_length", crlf(b"X4", b"L120")
    yield "comp_kinds", crlf(b"5C3", b"5C", b"7C3X", b"C3", b"4C5")
    yield "layout_error", crlf(b"X10", b"N2", b"X1O")
    yield "empty_line", crlf(b"X1", b"X2", b"", b"X3", b"X4")
    yield "numbers", crlf(b"X$1F", b"x0x10", b"S+3.-1", b"X-3", b"X0", b"X 10", b"N  2")
    yield "comp_then_error", crlf(b"XaC")


INI_WRITES = [
    bytes([0, 2]) + b"99",
    bytes([3, 9]) + b"/home/ab/",
    bytes([13, 4]) + b".dat" + bytes([19, 4]) + b"\x00\x00\x01\x00",
    bytes([16, 5]) + sjis("漢字") + b"\r" + bytes([1, 1]) + b"\x01",
]


def settings_seeds():
    inis = [
        ("all_keys", read("tests/data/settings/all_keys.ini")),
        ("odd", read("tests/data/settings/odd.ini")),
        ("odd_written", read("tests/data/settings/odd_written.ini")),
        ("cli", read("tests/data/cli/settings.ini")),
        ("empty", b""),
        ("no_last_end", b"[General]\r\nDisplayLineNum = 12"),
        ("end_mark", b"[CSV]\nAllQuote=1\n\x1a[General]\r\nCurrentDir=x\r\n"),
        ("quoted", b"[general]\r\n  currentdir = \"C:\\data\\\" \r\n;DataExt=.x\r\n[FileExt]\rDataExt='txt'\r"),
    ]
    for n, (name, ini) in enumerate(inis):
        yield name, INI_WRITES[n % len(INI_WRITES)] + SEP + ini


def copy_seeds():
    files = [
        ("order_seq", read("tests/data/copy/order_seq.cpy")),
        ("order_copy", read("tests/data/app/order_copy.txt")),
        ("redefines", read("tests/data/app/redefines_copy.txt")),
        ("gui_orders", read("tests/data/gui/orders.txt")),
        ("orders", read("examples/orders.txt")),
        ("free", crlf(b"01 REC.", b"05 A PIC X(3).", b"05 B.", b"10 B1 PIC 9(2).", b"10 B2 PIC 9(2).",
                      b"05 C PIC X(1).")),
        ("occurs", crlf(b"01 ORDER-REC.", b"05 ORDER-NO PIC X(6).", b"05 ITEM OCCURS 2 TIMES.",
                        b"10 ITEM-CODE PIC X(4).", b"10 QTY PIC S9(3)V9(2)", b"   COMP-3.",
                        b"05 MEMO PIC N(5) OCCURS 2.")),
        ("semicolon", crlf(b"05 A PIC X(3). ; NOTE", b"05 B PIC 999V99 VALUE ZERO.")),
        ("no_period", crlf(b"05 A PIC X(3)", b"", b"05 B")),
        ("levels", crlf(b"01 A.", b"05 B OCCURS 3.", b"10 C OCCURS 2.", b"15 D PIC S9(5) COMP-3.",
                        b"88 E VALUE 1.", b"77 F PIC X.")),
        ("empty", b""),
    ]
    for name, text in files:
        yield name, b"\x00" + text
        yield name + "_semicolon", b"\x01" + text
    # Statements handed straight to the walk, as the reader lists them.
    yield "walk", b"\x02" + crlf(b"01 REC.", b"  05 A PIC X(3).", b"  05 B OCCURS 2.", b"    10 B1 PIC 9(2)V9.",
                                 b"05 C PIC N(2) OCCURS 3.", b"05 D PIC X(2) PIC X.")


def render_seeds():
    d01 = read("tests/data/cli/D01.txt")
    yield "cli", b"\x01" + read("tests/data/cli/layout.cfg") + SEP + d01
    yield "cli_quotes", b"\x0f" + read("tests/data/cli/layout.cfg") + SEP + d01 + b'A"' + b"\x30\x21" + b"12}\r\n"
    yield "signed", b"\x05" + crlf(b"S6.2", b"S3", b"X3", b"2.2") + SEP + crlf(b"00123E-12,a  0050", b"00123Nx}\x81\x40  ")
    yield "merged", b"\x04" + crlf(b"S7.2C3", b"N1", b"3C3") + SEP + crlf(b"+0012345" + b"\x30\x21" + b"-123")
    yield "orders", b"\x01" + ORDERS_LAYOUT + SEP + read("examples/orders.dat")


def conversion_seeds():
    # Flags: low byte SameLengthOnly 1, IgnoreIfFfhFound 2, ShowKanjiStr 4, NeedEqFile 8, RightTrim 16,
    # AllQuote 32, TrimLeadingZero 64, Comma2Period 128; high byte SameDirectory 1,
    # DifferentNameByFileType 2, DisplayLineNum bits 2-3, folders bits 4-6, no binary transfer 128.
    same = bytes([0x19, 0x0B])
    yield "cli", same + read("tests/data/cli/layout.cfg") + SEP + read("tests/data/cli/D01.txt")
    yield "packed", same + read("tests/data/cli/packed.cfg") + SEP + read("tests/data/cli/P01.txt") + SEP + \
        read("tests/data/cli/P01.bin")
    yield "comp_around_kanji", bytes([0x0C, 0x07]) + crlf(b"3C3", b"N1", b"2C3", b"N1") + SEP + \
        read("tests/data/convert/comp_around_kanji.txt") + SEP + read("tests/data/convert/comp_around_kanji.bin")
    yield "skip_ff", bytes([0x02, 0x03]) + crlf(b"X2", b"X4") + SEP + read("tests/data/convert/ten_records_two_ff.txt")
    yield "orders", bytes([0x18, 0x0B]) + ORDERS_LAYOUT + SEP + read("examples/orders.dat") + SEP + \
        read("examples/orders.bin")
    yield "record_length", bytes([0x08, 0x0B]) + crlf(b"X3", b"L5") + SEP + b"abc\r\ndef\r\ngh" + SEP + b"abcdefgh"
    yield "subfolders", bytes([0x08, 0x14]) + crlf(b"X1", b"N1") + SEP + b"A\x30\x21\r\n" + SEP
    yield "no_binary", bytes([0x08, 0x81]) + crlf(b"2C3") + SEP + b"\x01\x2c\r\n"


def ebcdic_seeds():
    # Flags: code page (value mod 5: 930, 939, 1390, 1399, 037), 8 variable records, 16 UTF-8
    # output, 32 control characters kept, 64 the table of user-defined characters.
    yield "orders930", b"\x00" + crlf(b"X8", b"8", b"X6", b"N10", b"S5C", b"S11.2C4", b"S7", b"S7.2C3", b"4C5", b"X24") + \
        SEP + read("examples/orders930.dat")
    yield "mixed", b"\x01" + crlf(b"X6", b"N1", b"S3") + SEP + b"\xc1\x0e\x45\x41\x0f\x81\x45\x41\xf1\xf2\xd3"
    yield "rdw", b"\x0a" + crlf(b"X2", b"N1", b"9C") + SEP + b"\x00\x07\x00\x00\xc1\xc2\x45" + \
        b"\x00\x0e\x00\x00\xc1\xc2\x45\x41\x00\x00\x00\x7b\xc3\xc4" + b"\x00\x02\x00\x00"
    yield "latin", b"\x04" + crlf(b"X5", b"S4C", b"N1") + SEP + b"\x88\x85\x93\x93\x96\xff\xfe\x45\x41\xc1"
    yield "latin_utf8", b"\x14" + crlf(b"X6", b"X6") + SEP + b"\x4a\xb2\xe0\x51\x5f\x6a\xc1\x25\xc2\xc3\x0d\xc4"
    yield "controls_kept", b"\x34" + crlf(b"X6", b"9") + SEP + b"\x00\xc1\x05\x07\x15\x3f\x25"
    yield "gaiji_utf8", b"\x52" + crlf(b"N4", b"X8") + SEP + b"\x69\x41\x72\xea\x72\xeb\x7f\xfe" + \
        b"\x25\x0e\xec\xb5\xb3\x42\x0f\x4a"
    yield "gaiji_sjis", b"\x40" + crlf(b"N4") + SEP + b"\x69\x41\x72\xea\x72\xeb\x7f\xfe"


TARGETS = {
    "layout_parse": layout_seeds,
    "settings_file": settings_seeds,
    "copy_clause": copy_seeds,
    "render": render_seeds,
    "conversion": conversion_seeds,
    "ebcdic": ebcdic_seeds,
}


def main():
    for target, seeds in TARGETS.items():
        folder = CORPUS / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for name, data in seeds():
            (folder / f"seed-{name}").write_bytes(data)


if __name__ == "__main__":
    main()
