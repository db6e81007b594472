#!/usr/bin/env python3
"""Marks open: the expected lines a screen table's run reported unmet, so that what is left to mend is
written where it belongs (tests/app/expected/README.md). Reads the table's output (a ctest log or
app_screens' own) on stdin; a line failing only through the lines under it stays, those lines are
marked. A section the description lacks has all its lines marked. Absent (not:) and kept (≠) lines
are left for a person. An open line the program now meets loses its mark.
   build/bin/app_screens tst_screens_sales 2>&1 | scripts/mark-open.py [folder]"""
import re
import sys
from pathlib import Path

root = Path(__file__).resolve().parent.parent / 'tests' / 'app'
only = sys.argv[1] if len(sys.argv) > 1 else None
failure = re.compile(r'(expected/([a-z]+)/([a-z_0-9]+)\.txt) line (\d+), section 「[^」]*」: (.*)')
missing = re.compile(r'(expected/([a-z]+)/([a-z_0-9]+)\.txt): section 「([^」]*)」 is not in the description')
marks = {}     # file -> set of line numbers
sections = {}  # file -> set of section titles
met = {}       # file -> open lines the program meets now
lines = sys.stdin.read().split('\n')
for i, line in enumerate(lines):
    m = failure.search(line)
    if m:
        if only and m.group(2) != only:
            continue
        follows = i + 1 < len(lines) and lines[i + 1].lstrip().startswith('under it:')
        if follows:
            continue
        if 'is shown, the text says it is not' in m.group(5) or 'kept in place of' in m.group(5):
            continue
        if 'drop its open: mark' in m.group(5):
            met.setdefault(m.group(1), set()).add(int(m.group(4)))
            continue
        marks.setdefault(m.group(1), set()).add(int(m.group(4)))
        continue
    m = missing.search(line)
    if m and (not only or m.group(2) == only):
        sections.setdefault(m.group(1), set()).add(m.group(4))
for name in sorted(set(marks) | set(sections) | set(met)):
    path = root / name
    text = path.read_text(encoding='utf-8').split('\n')
    section = None
    for n, l in enumerate(text, 1):
        if l.startswith('== '):
            section = l[3:].strip()
            continue
        body = l.lstrip(' ')
        if n in met.get(name, ()) and body.startswith('open: '):
            text[n - 1] = l[:len(l) - len(body)] + body[6:]
            continue
        if not body or l == body or body.startswith(('open: ', 'not: ', '≠ ')):
            continue
        if n in marks.get(name, ()) or section in sections.get(name, ()):
            text[n - 1] = l[:len(l) - len(body)] + 'open: ' + body
    path.write_text('\n'.join(text), encoding='utf-8')
    print(name, len(marks.get(name, ())), 'lines', ', '.join(sorted(sections.get(name, ()))))
