#!/usr/bin/env python3
"""Generates COPY clauses of the kinds people write, for a differential of two readers."""
import os, random, sys

n = int(sys.argv[1]); out = sys.argv[2]
valid = len(sys.argv) > 3 and sys.argv[3] == "valid"
rnd = random.Random(20261216)
KANJI = ["受注", "顧客名", "金額", "数量", "備考", "商品コード", "日付", "担当者", "住所", "電話"]

def name(i):
    r = rnd.random()
    if r < 0.15:
        return rnd.choice(KANJI) + str(i)
    base = rnd.choice(["CUST", "ORD", "AMT", "QTY", "ITEM", "DATE", "NAME", "CODE", "FLAG", "KEY"])
    s = f"{base}-{i}"
    if rnd.random() < 0.15:
        s = s.lower()
    return s

def picture():
    r = rnd.random()
    if r < 0.3:
        return f"PIC X({rnd.randint(1, 40)})"
    if r < 0.45:
        return f"PIC 9({rnd.randint(1, 9)})"
    if r < 0.55:
        return f"PIC S9({rnd.randint(1, 9)})V9({rnd.randint(1, 4)})"
    if r < 0.65:
        return f"PIC S9({rnd.randint(1, 9)}) COMP-3"
    if r < 0.7:
        return f"PIC N({rnd.randint(1, 10)})"
    if r < 0.75:
        return rnd.choice(["PIC ZZ9.99", "PIC ZZZ,ZZ9", "PIC -(5)9.99", "PIC 99/99/99"])
    if r < 0.8:
        return f"PIC S9({rnd.randint(1, 18)}) COMP"
    if r < 0.85:
        return f"PIC X({rnd.randint(1, 9)}) VALUE 'A.B'"
    if r < 0.9:
        return f"PIC 9({rnd.randint(1, 5)}) VALUE ZERO"
    if r < 0.93:
        return f"PIC S9({rnd.randint(1, 7)}) USAGE IS PACKED-DECIMAL"
    if r < 0.96:
        return f"PIC X({rnd.randint(1, 5)}) OCCURS {rnd.randint(1, 5)} TIMES"
    return f"pic x({rnd.randint(1, 5)})"

def statements():
    sts = []
    count = rnd.randint(1, 30)
    level_choices = [1, 2, 3, 5, 10, 15, 20, 25]
    sts.append((1, f"01  {name(0)}."))
    stack = [1]
    i = 1
    while i < count:
        i += 1
        parent = stack[-1]
        deeper = [l for l in level_choices if l > parent]
        if deeper and rnd.random() < 0.25 and len(stack) < 6:
            lv = rnd.choice(deeper[:2])
            occurs = f" OCCURS {rnd.randint(2, 4)}" if rnd.random() < 0.2 else ""
            sts.append((lv, f"{lv:02d}  {name(i)}{occurs}."))
            stack.append(lv)
            # at least one item under it
            item_lv = rnd.choice([l for l in level_choices if l > lv] or [lv + 1])
            i += 1
            sts.append((item_lv, f"{item_lv:02d}  {name(i)}  {picture()}."))
            if rnd.random() < 0.2:
                sts.append((88, f"88  {name(i)}-ON  VALUE 'Y' 'Z'."))
            continue
        if len(stack) > 1 and rnd.random() < 0.2:
            stack.pop()
        parent = stack[-1]
        lv = rnd.choice([l for l in level_choices if l > parent] or [parent + 1])
        if lv > 49:
            lv = 49
        sts.append((lv, f"{lv:02d}  {name(i)}  {picture()}."))
        if rnd.random() < 0.1:
            sts.append((88, f"88  {name(i)}-OK  VALUES ARE 1 THRU 5, 9."))
    if rnd.random() < 0.05:
        sts.append((5, "05  OLD-KEY REDEFINES NEW-KEY PIC X(2)."))
    if rnd.random() < 0.05:
        sts.append((77, f"77  {name(99)}  PIC X(3)."))
    return sts

def valid_statements():
    """Levels as COBOL allows them: the items of a group share one level, deeper than the group's."""
    sts = []
    counter = [0]
    def group(level, depth):
        child = min(49, level + rnd.choice([1, 2, 3, 4, 5]))
        for _ in range(rnd.randint(1, 5)):
            counter[0] += 1
            i = counter[0]
            if depth < 4 and child < 45 and rnd.random() < 0.3:
                occurs = f" OCCURS {rnd.randint(2, 4)}" if rnd.random() < 0.2 else ""
                sts.append((child, f"{child:02d}  {name(i)}{occurs}."))
                group(child, depth + 1)
            else:
                sts.append((child, f"{child:02d}  {name(i)}  {picture()}."))
                if rnd.random() < 0.1:
                    sts.append((88, f"88  {name(i)}-OK  VALUES ARE 1 THRU 5, 9."))
    for r in range(rnd.randint(1, 3)):
        counter[0] += 1
        if rnd.random() < 0.2:
            sts.append((1, f"01  {name(counter[0])}  {picture()}."))
        else:
            sts.append((1, f"01  {name(counter[0])}."))
            group(1, 0)
    return sts

def lines_of(sts, form):
    lines = []
    if rnd.random() < 0.5:
        lines.append(("comment", "RECORD LAYOUT " + str(rnd.randint(1, 999))))
    for lv, text in sts:
        if rnd.random() < 0.05:
            lines.append(("blank", ""))
        if rnd.random() < 0.05:
            lines.append(("comment", "NOTE " + str(lv)))
        indent = 0 if lv in (1, 77) else min(2 * lv, 24)
        if form != "free" and len(text) + indent > 60 and " PIC " in text:
            a, b = text.split(" PIC ", 1)
            lines.append(("code", " " * indent + a))
            lines.append(("code", " " * (indent + 4) + "PIC " + b))
        else:
            lines.append(("code", " " * indent + text))
    return lines

def render(lines, form):
    out = []
    seq = 100
    ident = rnd.choice([None, None, "digits", "same"])
    tabs = rnd.random() < 0.1
    for kind, text in lines:
        if form == "free":
            if kind == "comment":
                out.append("*> " + text if rnd.random() < 0.5 else "* " + text)
            elif kind == "blank":
                out.append("")
            else:
                out.append(text)
            continue
        area = f"{seq:06d}" if form == "seq" else "      "
        seq += 100
        if kind == "comment":
            line = area + "*" + " " + text
        elif kind == "blank":
            line = ""
        else:
            body = "    " + text
            if tabs and body.startswith("    ") and rnd.random() < 0.3:
                body = body
            line = area + " " + body
        if line and ident and kind != "blank":
            line = line.ljust(72)[:72]
            line += f"{seq:08d}" if ident == "digits" else "IDENTXYZ"
        out.append(line)
    return out

os.makedirs(out, exist_ok=True)
for k in range(n):
    form = rnd.choice(["seq", "blank", "free"])
    sts = valid_statements() if valid else statements()
    ls = render(lines_of(sts, form), form)
    if rnd.random() < 0.02 and ls:
        ls[-1] = ls[-1].rstrip(".")  # a last statement without its period
    eol = rnd.choice(["\r\n", "\n", "\r\n", "\n"])
    text = eol.join(ls) + (eol if rnd.random() < 0.9 else "")
    data = text.encode("cp932")
    with open(os.path.join(out, f"c{k:05d}.cpy"), "wb") as f:
        f.write(data)
