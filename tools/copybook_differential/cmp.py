#!/usr/bin/env python3
"""Compares two dumps of the same copybooks: loads that completed without a message must match,
header rows but for empty cells added."""
import sys
def parse(p):
    d={}
    for line in open(p,'rb').read().split(b'\n=== '):
        head, _, rest = line.partition(b'\n')
        d[head.replace(b'=== ',b'')] = rest
    return d
b=parse(sys.argv[1]); n=parse(sys.argv[2])
def norm(v):
    # every line with its empty cells dropped (a header row with cells added reads the same)
    return b'\n'.join(b','.join(c for c in l.split(b',') if c) if l.endswith(b',') else l for l in v.split(b'\n'))
loaded=[k for k,v in b.items() if v.startswith(b'OK\n') and b'-- messages\n-- caption' in v]
same=[k for k in loaded if b[k]==n[k]]
cells=[k for k in loaded if b[k]!=n[k] and norm(b[k])==norm(n[k])]
other=[k for k in loaded if norm(b[k])!=norm(n[k])]
print(f"files {len(b)}; loaded before without a message {len(loaded)}: identical {len(same)}, header rows with empty cells added only {len(cells)}, other differences {len(other)}")
for k in other[:5]: print("  ", k.decode())
notl=[k for k in b if k not in loaded]
print(f"not loaded before {len(notl)}: same now {sum(1 for k in notl if b[k]==n[k])}, load now {sum(1 for k in notl if n[k].startswith(b'OK'))}")
