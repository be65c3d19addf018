#!/usr/bin/env python3
"""Writes src/convert/ebcdic_tables.inc: the host code pages the program reads, to CP932 and Unicode.

Run once from the repository root on a system with glibc's iconv (it calls iconv(3) through
ctypes, one code at a time from the initial shift state); the output is checked in, so that every
build (Windows too) decodes with the same tables. The test EbcdicTables.AgreeWithIconv builds the
same tables from iconv again and compares them.

For each code page: its 256 single bytes as one Shift_JIS byte each ("?" where iconv gives none,
or only a two-byte character; shift-out and shift-in as blanks), and its double-byte plane (both
bytes 0x40..0xFE) as ascending (code, Shift_JIS pair) entries. Code pages 930 and 939 share one
plane; 1390 and 1399 share one that adds a few codes to it, so only those are written again.

The same again in Unicode, for UTF-8 output (every character a code page has, not only those
CP932 has): each single byte's code point (0xFFFFFFFF where iconv gives none) and each double-byte
code's code points, ascending; the few codes that stand for two code points (a kana and its
combining semi-voiced mark) in a table of their own.
"""
import ctypes
import ctypes.util
import pathlib

SHIFT_OUT, SHIFT_IN = 0x0E, 0x0F
CODE_PAGES = ["930", "939", "1390", "1399", "037"]

libc = ctypes.CDLL(ctypes.util.find_library("c"))
libc.iconv_open.restype = ctypes.c_void_p
libc.iconv_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
libc.iconv.restype = ctypes.c_size_t
libc.iconv.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_char_p), ctypes.POINTER(ctypes.c_size_t)] * 2
FAILED = ctypes.c_size_t(-1).value


def convert(cd, data):
    """The bytes iconv makes of data as one piece from the initial shift state; None if refused."""
    libc.iconv(cd, None, None, None, None)
    inbuf = ctypes.create_string_buffer(data, len(data))
    outbuf = ctypes.create_string_buffer(16)
    inptr, outptr = ctypes.c_char_p(ctypes.addressof(inbuf)), ctypes.c_char_p(ctypes.addressof(outbuf))
    inleft, outleft = ctypes.c_size_t(len(data)), ctypes.c_size_t(16)
    if libc.iconv(cd, ctypes.byref(inptr), ctypes.byref(inleft), ctypes.byref(outptr), ctypes.byref(outleft)) == FAILED:
        return None
    if libc.iconv(cd, None, None, ctypes.byref(outptr), ctypes.byref(outleft)) == FAILED:
        return None
    return outbuf.raw[:16 - outleft.value]


def code_points(cd, data):
    """The code points iconv makes of data (UTF-32BE), None if refused."""
    out = convert(cd, data)
    if out is None:
        return None
    return tuple(int.from_bytes(out[i:i + 4], "big") for i in range(0, len(out), 4))


def unicode_tables(cp):
    cd = libc.iconv_open(b"UTF-32BE", ("IBM" + cp).encode())
    assert cd != FAILED, "iconv does not know IBM" + cp
    double_byte = cp != "037"
    single = []
    for b in range(256):
        out = None if double_byte and b in (SHIFT_OUT, SHIFT_IN) else code_points(cd, bytes([b]))
        single.append(out[0] if out is not None and len(out) == 1 else NONE)
    plane = {}
    if double_byte:
        for high in range(0x40, 0xFF):
            for low in range(0x40, 0xFF):
                out = code_points(cd, bytes([SHIFT_OUT, high, low, SHIFT_IN]))
                if out:
                    plane[high << 8 | low] = out
    return single, plane


NONE = 0xFFFFFFFF


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def tables(cp):
    cd = libc.iconv_open(b"CP932", ("IBM" + cp).encode())
    assert cd != FAILED, "iconv does not know IBM" + cp
    double_byte = cp != "037"
    single = []
    for b in range(256):
        if double_byte and b in (SHIFT_OUT, SHIFT_IN):
            single.append(ord(" "))
            continue
        out = convert(cd, bytes([b]))
        single.append(out[0] if out is not None and len(out) == 1 and not is_lead(out[0]) else ord("?"))
    plane = {}
    if double_byte:
        for high in range(0x40, 0xFF):
            for low in range(0x40, 0xFF):
                out = convert(cd, bytes([SHIFT_OUT, high, low, SHIFT_IN]))
                if out is not None and len(out) == 2 and is_lead(out[0]):
                    plane[high << 8 | low] = out[0] << 8 | out[1]
    return single, plane


def c_bytes(name, values):
    lines = ["static const unsigned char %s[256] = {" % name]
    for i in range(0, 256, 16):
        lines.append("    " + "".join("0x%02X," % v for v in values[i:i + 16]))
    return lines + ["};"]


def c_plane(name, plane):
    items = sorted(plane.items())
    lines = ["static const unsigned short %s[][2] = {" % name]
    for i in range(0, len(items), 8):
        lines.append("    " + "".join("{0x%04X,0x%04X}," % kv for kv in items[i:i + 8]))
    return lines + ["};"]


def c_words(name, values):
    lines = ["static const unsigned int %s[256] = {" % name]
    for i in range(0, 256, 8):
        lines.append("    " + "".join("0x%X," % v for v in values[i:i + 8]))
    return lines + ["};"]


def c_unicode_plane(name, plane, width):
    items = sorted((k, v) for k, v in plane.items() if len(v) == width - 1)
    lines = ["static const unsigned int %s[][%d] = {" % (name, width)]
    per_line = 8 if width == 2 else 4
    for i in range(0, len(items), per_line):
        lines.append("    " + "".join("{" + ",".join("0x%X" % x for x in (k,) + v) + "}," for k, v in items[i:i + per_line]))
    if not items:
        lines.append("    {0},")
    return lines + ["};"]


def main():
    made = {cp: tables(cp) for cp in CODE_PAGES}
    wide_made = {cp: unicode_tables(cp) for cp in CODE_PAGES}
    base, wide = made["930"][1], made["1390"][1]
    assert made["939"][1] == base and made["1399"][1] == wide
    assert all(wide.get(k) == v for k, v in base.items()), "1390 no longer extends the 930 plane"
    extra = {k: v for k, v in wide.items() if k not in base}
    out = ["// Generated by tools/gen_ebcdic_tables.py from glibc's iconv (IBM code pages to CP932 and Unicode). Do not edit."]
    for cp in CODE_PAGES:
        out.append("// Code page %s: each byte as one Shift_JIS byte." % cp)
        out += c_bytes("kSingle%s" % cp, made[cp][0])
    out.append("// The double-byte plane of code pages 930 and 939: (code, Shift_JIS pair), ascending.")
    out += c_plane("kPlane930", base)
    out.append("// The codes that code pages 1390 and 1399 add to that plane.")
    out += c_plane("kPlane1390Extra", extra)
    for cp in CODE_PAGES:
        out.append("// Code page %s: each byte as a Unicode code point (0xFFFFFFFF: none)." % cp)
        out += c_words("kSingleUnicode%s" % cp, wide_made[cp][0])
    ubase, uwide = wide_made["930"][1], wide_made["1390"][1]
    assert wide_made["939"][1] == ubase and wide_made["1399"][1] == uwide
    assert all(uwide.get(k) == v for k, v in ubase.items()), "1390 no longer extends the 930 plane"
    uextra = {k: v for k, v in uwide.items() if k not in ubase}
    assert all(len(v) <= 2 for v in uwide.values())
    out.append("// The double-byte plane of code pages 930 and 939 in Unicode: (code, code point), ascending.")
    out += c_unicode_plane("kPlaneUnicode930", ubase, 2)
    out.append("// The codes that code pages 1390 and 1399 add to it: one code point, then two.")
    out += c_unicode_plane("kPlaneUnicode1390Extra", uextra, 2)
    out += c_unicode_plane("kPlaneUnicode1390Pairs", uextra, 3)
    pathlib.Path("src/convert/ebcdic_tables.inc").write_text("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
