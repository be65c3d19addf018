#!/usr/bin/env python3
"""Writes the sample order file in this folder, as a mainframe transfer would have left it.

    orders.txt  the COPY clause of the order record (Shift_JIS, sequence area, CR LF lines)
    orders.dat  the text transfer: one record per CR LF line, kanji as JIS X 0208 codes,
                zoned decimals with the sign in the last byte, packed fields as transferred
    orders.bin  the binary transfer: the same records back to back, packed fields intact
    orders930.txt  the COPY clause of an order record with binary fields
    orders930.dat  one binary copy of such records in EBCDIC code page 930 (Japanese): no line
                   ends, kanji as double-byte codes, mixed text between shift-out and shift-in,
                   zoned, packed and binary (COMP, COMP-4, COMP-5) fields; the iconv command
                   encodes the text

Run it again after changing the records below: python3 examples/make_examples.py
"""

import os
import struct
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))

# The COPY clause. Columns 1-6 hold sequence numbers, column 7 the indicator ("*" for a comment).
COPY_CLAUSE = [
    "000100*  ----------------------------------------------------------",
    "000200*  受注レコード  (ORDER RECORD)           124 バイト",
    "000300*  単価と合計金額はパック10進数 (COMP-3)",
    "000400*  ----------------------------------------------------------",
    "000500 01  受注レコード.",
    "000600     05  受注番号            PIC X(8).",
    "000700     05  受注日              PIC 9(8).",
    "000800     05  顧客.",
    "000900         10  顧客コード      PIC X(6).",
    "001000         10  顧客名          PIC N(10).",
    "001100     05  明細                OCCURS 3 TIMES.",
    "001200         10  商品コード      PIC X(6).",
    "001300         10  数量            PIC S9(5).",
    "001400         10  単価            PIC S9(7)V99",
    "001500                             USAGE COMP-3.",
    "001600     05  合計金額            PIC S9(9)V99 COMP-3.",
    "001700     05  値引額              PIC S9(7).",
    "001800     05  備考                PIC N(5) OCCURS 2.",
    "001900     05  状態区分            PIC X.",
    "002000         88  取消済み        VALUE '9'.",
]

# The records: order number, date, customer code and name, three lines of (product, quantity,
# unit price in yen), discount, two remarks, status. The total is computed.
ORDERS = [
    ("A2401001", "20240115", "C00012", "山田商事株式会社",
     [("P-1001", 2, "1580.00"), ("P-2050", 10, "15800.00")], -1000, ["至急", ""], "1"),
    ("A2401002", "20240116", "C00345", "株式会社鈴木製作所",
     [("Q-0300", 1, "98000.00"), ("Q-0301", 3, "1230.00"), ("P-1001", 5, "1580.00")], 0, ["午前着", "分納"], "1"),
    ("A2401003", "20240116", "C00012", "山田商事株式会社",
     [("P-1001", -1, "1230.00")], 0, ["返品", ""], "2"),
    ("A2401004", "20240119", "C01008", "佐藤物産",
     [("R-7700", 12, "350.50")], -250, ["代引", "要電話連絡"], "9"),
    ("A2401005", "20240122", "C00777", "高橋運輸株式会社",
     [("P-2050", 1, "15800.00"), ("S-0001", 100, "12.25")], 0, ["", ""], "1"),
]

ITEM_LINES = 3


def jis_codes(text, chars):
    """The JIS X 0208 codes of text, padded with ideographic spaces to chars characters."""
    text = text.ljust(chars, "\u3000")
    assert len(text) == chars, text
    out = bytearray()
    for ch in text:
        s1, s2 = ch.encode("cp932")
        # Shift_JIS folds two JIS rows into one lead byte; undo it.
        if s1 >= 0xE0:
            s1 -= 0x40
        j1 = (s1 - 0x81) * 2 + 0x21
        if s2 >= 0x9F:
            j1 += 1
            j2 = s2 - 0x7E
        elif s2 >= 0x80:
            j2 = s2 - 0x20
        else:
            j2 = s2 - 0x1F
        assert bytes([j1, j2]) == ch.encode("iso2022_jp")[3:5], ch
        out += bytes([j1, j2])
    return bytes(out)


def text(value, length):
    data = value.encode("cp932")
    assert len(data) <= length, value
    return data.ljust(length, b" ")


def zoned(value, digits, signed):
    """Zoned decimal: digits, the last one carrying the sign when signed."""
    body = "%0*d" % (digits, abs(value))
    assert len(body) == digits, value
    if not signed:
        assert value >= 0
        return body.encode("ascii")
    last = int(body[-1])
    sign = ("}JKLMNOPQR" if value < 0 else "{ABCDEFGHI")[last]
    return (body[:-1] + sign).encode("ascii")


def packed(units, digits):
    """Packed decimal of digits digits: two a byte, the sign (C or D) in the last low half."""
    body = "%0*d" % (digits, abs(units))
    assert len(body) == digits, units
    nibbles = [int(d) for d in body] + [0xD if units < 0 else 0xC]
    if len(nibbles) % 2:
        nibbles.insert(0, 0)
    return bytes(nibbles[i] * 16 + nibbles[i + 1] for i in range(0, len(nibbles), 2))


def cents(amount):
    whole, _, frac = amount.partition(".")
    return int(whole) * 100 + int(frac.ljust(2, "0"))


def record(order):
    """One record as a list of (bytes, is_packed) pieces."""
    number, date, code, name, lines, discount, remarks, status = order
    pieces = [(text(number, 8), False), (zoned(int(date), 8, False), False),
              (text(code, 6), False), (jis_codes(name, 10), False)]
    total = 0
    for i in range(ITEM_LINES):
        product, quantity, price = lines[i] if i < len(lines) else ("", 0, "0")
        total += quantity * cents(price)
        pieces += [(text(product, 6), False), (zoned(quantity, 5, True), False),
                   (packed(cents(price), 9), True)]
    total += discount * 100
    pieces += [(packed(total, 11), True), (zoned(discount, 7, True), False)]
    pieces += [(jis_codes(remark, 5), False) for remark in remarks]
    pieces += [(text(status, 1), False)]
    return pieces


def as_transferred(data):
    """A packed field in the text transfer: the byte 15 hex arrives as CR LF; a byte that
    would read as a line end (CR or LF) arrives as another byte."""
    out = bytearray()
    for b in data:
        if b == 0x15:
            out += b"\r\n"
        elif b in (0x0D, 0x0A):
            out.append(0x3F)
        else:
            out.append(b)
    return bytes(out)


# The EBCDIC sample: the same orders, read from one binary copy of the data set.
COPY_CLAUSE_930 = [
    "000100*  ----------------------------------------------------------",
    "000200*  受注レコード  EBCDIC (コードページ 930)      92 バイト",
    "000300*  バイナリ転送 1 本だけ: COMP-3 も 2 進数もそのまま入っている",
    "000400*  ----------------------------------------------------------",
    "000500 01  受注レコード.",
    "000600     05  受注番号            PIC X(8).",
    "000700     05  受注日              PIC 9(8).",
    "000800     05  顧客コード          PIC X(6).",
    "000900     05  顧客名              PIC N(10).",
    "001000     05  数量合計            PIC S9(5) COMP.",
    "001100     05  合計金額            PIC S9(11)V99 COMP-4.",
    "001200     05  値引額              PIC S9(7).",
    "001300     05  先頭単価            PIC S9(7)V99 COMP-3.",
    "001400     05  明細行数            PIC 9(4) COMP-5.",
    "001500     05  配送メモ            PIC X(24).",
]

# A delivery note per order: half-width katakana and kanji mixed in one text field.
MEMOS_930 = ["ｼｷﾕｳ 至急配送", "AM 午前着 ﾌﾞﾝﾉｳ", "ﾍﾝﾋﾟﾝ 返品", "代引 TEL ﾖｳ", ""]


def ebcdic(text):
    """Text in code page 930, shift-out and shift-in around the kanji (iconv encodes it)."""
    if not text:
        return b""
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "IBM930"], input=text.encode("utf-8"),
                          capture_output=True, check=True).stdout


def ebcdic_text(value, length):
    data = ebcdic(value)
    assert len(data) <= length, value
    return data.ljust(length, b"\x40")


def ebcdic_kanji(value, chars):
    data = ebcdic(value.ljust(chars, "\u3000"))[1:-1]  # without shift-out and shift-in
    assert len(data) == 2 * chars, value
    return data


def ebcdic_zoned(value, digits, signed):
    """Zoned decimal in EBCDIC: F0-F9, the last byte with the zone C (+) or D (-) when signed."""
    body = bytearray(0xF0 + int(d) for d in "%0*d" % (digits, abs(value)))
    assert len(body) == digits, value
    if signed:
        body[-1] = (0xD0 if value < 0 else 0xC0) | (body[-1] & 0x0F)
    return bytes(body)


def record_930(order, memo):
    number, date, code, name, lines, discount, _, _ = order
    quantity = sum(q for _, q, _ in lines)
    total = sum(q * cents(p) for _, q, p in lines) + discount * 100
    data = (ebcdic_text(number, 8) + ebcdic_zoned(int(date), 8, False) + ebcdic_text(code, 6) +
            ebcdic_kanji(name, 10) + struct.pack(">i", quantity) + struct.pack(">q", total) +
            ebcdic_zoned(discount, 7, True) + packed(cents(lines[0][2]), 9) +
            struct.pack(">H", len(lines)) + ebcdic_text(memo, 24))
    assert len(data) == 92
    return data


def main():
    with open(os.path.join(HERE, "orders.txt"), "wb") as f:
        for line in COPY_CLAUSE:
            f.write(line.encode("cp932") + b"\r\n")

    text_transfer = bytearray()
    binary_transfer = bytearray()
    for order in ORDERS:
        pieces = record(order)
        assert sum(len(data) for data, _ in pieces) == 124
        for data, is_packed in pieces:
            binary_transfer += data
            text_transfer += as_transferred(data) if is_packed else data
        text_transfer += b"\r\n"

    with open(os.path.join(HERE, "orders.dat"), "wb") as f:
        f.write(text_transfer)
    with open(os.path.join(HERE, "orders.bin"), "wb") as f:
        f.write(binary_transfer)

    with open(os.path.join(HERE, "orders930.txt"), "wb") as f:
        for line in COPY_CLAUSE_930:
            f.write(line.encode("cp932") + b"\r\n")
    with open(os.path.join(HERE, "orders930.dat"), "wb") as f:
        for order, memo in zip(ORDERS, MEMOS_930):
            f.write(record_930(order, memo))


if __name__ == "__main__":
    main()
