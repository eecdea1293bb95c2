#!/usr/bin/env python3
"""Writes the small seed corpora in fuzz/corpus/<target>/ from the cases of the
test tables. Each seed is the target's control bytes followed by its texts
separated by zero bytes (see fuzz_input.h). Texts are code-page-936 bytes.
Run it again after changing a table; the files are committed."""
import hashlib
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def gbk(s):
    return s.encode("gbk") if isinstance(s, str) else s


def seed(ctrl, *texts):
    return bytes(ctrl) + b"\0".join(gbk(t) for t in texts)


def i16(v):
    return list(struct.pack("<h", v))


def text_ops():
    cases = [
        ("abcabc", "c", 0, False), ("abcabc", "c", 4, False), ("abcabc", "c", -5, False),
        ("abc", "", 3, False), (b"\xD6\xD0\xD0", b"\xD0", 0, False),
        (b"\x81\x41A", "A", 0, False), (b"\x81\x41a", "A", 0, True),
        ("User-Agent: x", "user-agent:", 0, True), (b"ab\xD6", b"b\xD6", 0, False),
        ("a:b:c", ":", 0, False), (b":\xD6:", ":", 0, False), ("aaa", "aa", 0, False),
        ("(x)", "(", 0, False), ("a;;b;", ";", 0, False), (";", ";", 0, False),
        (b"\xA1\xA1 a b \xA1\xA1", " ", 0, False), ("  -12abc", "-", 0, False),
        (b"\xA3\xAD\xA3\xB1\xA3\xB2", b"\xA3", 0, False), ("99999999999", "9", 0, False),
        (b"AbC\xD6", "b", 2, True),
    ]
    out = []
    for text, sought, start, ignore in cases:
        flags = (1 if ignore else 0) | (2 if start else 0)
        out.append(seed([flags] + i16(start) + i16(3), text, sought, "[+]"))
    return out


TARGETS = {
    "text_ops_fuzz": text_ops,
}


def main(names):
    for name in names or TARGETS:
        folder = os.path.join(HERE, "corpus", name)
        os.makedirs(folder, exist_ok=True)
        for old in os.listdir(folder):
            os.remove(os.path.join(folder, old))
        for data in TARGETS[name]():
            digest = hashlib.sha1(data).hexdigest()[:16]
            with open(os.path.join(folder, "seed-" + digest), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main(sys.argv[1:])
