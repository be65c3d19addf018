#!/usr/bin/env python3
"""For every file a load completed: does each field's header name (the deepest row naming its
column, "(k)" set aside) equal the name of the elementary item that is the field?"""
import re, sys
def parse(p):
    d={}
    for line in open(p,'rb').read().split(b'\n=== '):
        head, _, rest = line.partition(b'\n')
        d[head.replace(b'=== ',b'')] = rest
    return d
def fields(statements):
    items=[]
    for s in statements:
        w=s.split()
        lv=int(w[0]); 
        if lv in (66,88): continue
        if lv==77: lv=1
        nm=w[1].rstrip(b'.') if len(w)>1 and w[1].upper() not in (b'PIC',b'PICTURE',b'OCCURS') else b''
        elem=re.search(rb'\bPIC\b', s, re.I) is not None
        m=re.search(rb'OCCURS (\d+)', s, re.I)
        items.append([lv,nm,elem,int(m.group(1)) if m else 1,[]])
    roots=[];stack=[]
    for it in items:
        while stack and stack[-1][0]>=it[0]: stack.pop()
        (stack[-1][4] if stack else roots).append(it)
        if not it[2]: stack.append(it)
    def expand(it):
        if it[2]: return [it[1]]*it[3]
        one=[]
        for c in it[4]: one+=expand(c)
        return one*it[3]
    out=[]
    for r in roots: out+=expand(r)
    return out
def names(rows, count, n):
    res=[b'']*n
    for lv in range(1,count+1):
        cells=rows[lv].split(b',')[:-1] if rows[lv] else []
        for i,c in enumerate(cells[:n]):
            if c: res[i]=re.sub(rb'\(\d+\)$',b'',c)
    return res
for path in sys.argv[1:]:
    d=parse(path); good=bad=0
    for k,v in d.items():
        if not v.startswith(b'OK\n'): continue
        lst=v[v.index(b'-- listing\n')+11:v.index(b'-- layout')].split(b'\n')
        m=re.search(rb'-- rows (\d+)\n', v); count=int(m.group(1))
        rows=v[m.end():v.index(b'-- messages')].split(b'\n')
        nrows=len(rows)-1
        statements=[l.strip() for l in lst[:len(lst)-1-nrows-1]]
        try: exp=fields(statements)
        except Exception: continue
        got=names(rows,count,len(exp))
        if got==exp: good+=1
        else: bad+=1
    print(path, "names over their own fields:", good, "not:", bad)
