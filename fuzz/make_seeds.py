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


def text_extract():
    q = "#引号"
    cases = [
        ("Total:&nbsp;<b>35</b>", "Total:&nbsp;<b>", "</b>", 0, None),
        ("abc", "c", "x", 0, None), ("abc", "a", "b", 0, None), ("abc", "a", "c", 9, None),
        ("User-Agent: X\r\nAccept: */*", "user-agent:", "\r\n", 0, True),
        ("User-Agent: X\r\nAccept: */*", "User-Agent:", "\r\n", -2, None),
        ('a="v"', "=" + q, q, 0, False), ("Host: a:b", ":", "", 0, None),
        ("aaa", "aa", "a", 0, None), ("x\r\ny\r\nz\r\n", "\r\n", ":", 0, None),
        ("文件大小<td>x</td>padding-top", "文件大小", "padding-top", 0, None),
        (b"\xD6\xD0:\xA1\xA1v\t", ":", b"\xD0", 0, None),
    ]
    out = []
    for text, a, b, start, cs in cases:
        flags = (1 if start else 0) | (0 if cs is None else 2) | (4 if cs else 0)
        out.append(seed([flags] + i16(start), text, a, b))
    return out


def codepage():
    raws = [b"", "中".encode("utf-8"), "a b".encode(), b"\t", "资料(1) 文件大小".encode("utf-8"),
            b"\xC3\x28\xFF\xE4\xB8", b"\xF0\x9F\x98\x80", b"\xED\xA0\x80", b"a\0b",
            "中".encode("gbk"), b"\x80\xFF\xA1\xA1\x81", "€～￥".encode("utf-8"),
            "_~-/,.09AZaz".encode(), "中".encode("utf-16-le") + b"\0\0x"]
    return [bytes([flag]) + bytes(i16(cp)) + raw for raw in raws for flag in (0, 1)
            for cp in (936, 1252)]


def url():
    return [seed([], u) for u in [
        "a.b/c/d", "a.b:8080", "https://a.b/p?q=1", "http://a.b:8080/p", "http://a.b",
        "http://a.b?q=1", "http://a.b#f", "HTTP://A.B/C/D", "HTTPS://A.B", "http://h/x",
        "https://s/x", "a.b/?u=http://c.d/e", "httpsa.b/p", "http://a.b:xyz/", "http://a.b:/",
        "http://a.b:80x/", "http://a.b:81:82/", "", "http://", "ftp://a.b/p",
        "http://a.b.c.d/", "http://10.1.2.3/", "http://a.b.c:81/", "http://local/",
        "http://a.b./", "http://a..b/", "http://127.0.0.1:8931/space_x.html",
        "http://中文.例/路径"]]


def cookies():
    return [seed([], old, new) for old, new in [
        ("", ""), ("a=1; b=2", ""), ("", "a=1; b=2"), ("a=1; b=2; c=3", "b=9; d=4"),
        ("a=1", "a=2; a=3"), ("a=1; a=2", ""), ("a=1; b=2", "a=deleted"),
        ("a=deleted; b=2", ""), ("a=1", "a=DELETED"), ("x=1", "x"), ("a=1; x", "x; y"),
        ("A=1", "a=2"), ("a = 1 ; b = x y", ""), ("a=1;;b=2", ""), ("a=1;", ";b=2"),
        (";", ""), ("a=1\u3000; b=中", "b=deleted ; c=3")]]


def regex_random():
    cases = [
        ("ab", "xAByab", 0), ("ab", "xAByab", 0b11), ("ab", "xAByab", 0b110000),
        ("a(b*", "ab", 0), ("(a)|(b)", "b", 0), ("a(.*?)b", "a\nb", 0),
        ("a([\\s|\\S]*?)b", "a\nb", 0), ("'(.*?)'", "'x' 'y'", 0), ("x(.)y", "x中y", 0),
        ("^a$", "a\nb\na", 0b1100), ("(a*)*b", "aaaaaaaaaaaaaaaaaaaaaaaa", 0),
        ("", "abc", 0), ("[中-文]+", "中中文", 0), ("\\d+|(x)", "12x3", 0),
    ]
    return [seed([flags], pattern, subject) for pattern, subject, flags in cases]


SPACE_PAGE = """<html><head><title>空间首页</title></head><body>
<script>
var tr = new Tree();
tr.add(12,0,'资料(1)','space_a.html');
tr.add(13,0,'Music','space_b.html');
tr.add(5,3,'x','space_b.html');
tr.add(7,0,'no end
');
</script>
<a href="space_a.html">空间首页</a></body></html>
"""

LISTING_PAGE = """<html><body><div>Total:&nbsp;<b>45</b>&nbsp;files</div>
<table><tr><td>文件名称</td><td>文件大小</td></tr>
<tr><td><a href="file-0001.html" target="_blank" title="年度报告.pdf">年度报告.pdf</a></td>
<td class="txtgray">1.2 MB</td></tr>
<tr><td><a href="file-0002.html" target="_blank" title="照片(2).zip">照片(2).zip</a>
</td><td class="txtgray">300 KB</td></tr>
<tr><td><a href="file-0003.html" target="_blank" title="broken
title">x</a></td><td class="txtgray">1 KB</td></tr>
</table><div style="padding-top:8px">guard.pelvaro-share.example</div></body></html>
"""


def regex_patterns():
    return [seed([], SPACE_PAGE.replace("(", "A").replace(")", "B")), seed([], LISTING_PAGE),
            seed([], "tr.addA1,0,'a','space_x tr.addA2,0,'b','space_y"),
            seed([], '<a href="l" target="_blank" title="t"></a>class="txtgray">s</td>')]


# Folder names with brackets, letters A and B, full-width brackets and the
# label the rewrite lengthens, some on one line, one entry the pattern skips.
SPACE_PAGE_NAMES = """<title>空间首页</title><script>
tr.add(14,0,'我的空间首页(旧)AB','space_c.html');tr.add(15,0,'（全角）(中)','space_d.html');
tr.add(16,2,'跳过(x)','space_e.html');
tr.add((17),0,'空间首页','space_f.html');
</script>
"""


def space_page():
    return [seed([flag] + i16(1), "%E4%B8%AD", page) for flag in (0, 1)
            for page in (SPACE_PAGE, SPACE_PAGE_NAMES, "")] + \
        [bytes([1]) + bytes(i16(-3)) + b"acct\0" + SPACE_PAGE.encode("utf-8")]


def listing_rules():
    pages = [LISTING_PAGE, "Total:&nbsp;<b>１２</b>", "TOTAL:&NBSP;<B> -35</B>",
             "Total:&nbsp;<b>1,234</b>", "Total:&nbsp;<b>99999999999</b>"]
    out = [seed([0] + i16(21), p) for p in pages]
    out += [bytes([1]) + bytes(i16(41)) + p.encode("utf-8") for p in pages]
    return out


def header_block():
    responses = [
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/\r\n\r\nbody",
        "HTTP/1.1 200 OK\r\nSet-Cookie: c=3\r\nset-cookie: d=4; path=/\r\n\r\n",
        "HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Location: /x\r\n\r\n"
        "HTTP/1.1 200 OK\r\nSet-Cookie: a=deleted; path=/\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nLocation:\t /tab \r\n\r\n",
        "HTTP/1.1 200 OK\r\nX-Long: " + "x" * 4980 + "\r\n\r\n",
        "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nSet-Cookie: t=1;\r\n\r\n",
        "not http at all\r\n\r\n",
    ]
    out = [seed([0] + i16(0), "a=1; b=2", r) for r in responses]
    out.append(seed([1] + i16(64), "", responses[0]))
    return out


TARGETS = {
    "header_block_fuzz": header_block,
    "text_ops_fuzz": text_ops,
    "text_extract_fuzz": text_extract,
    "codepage_fuzz": codepage,
    "url_fuzz": url,
    "cookies_fuzz": cookies,
    "regex_random_fuzz": regex_random,
    "regex_patterns_fuzz": regex_patterns,
    "space_page_fuzz": space_page,
    "listing_rules_fuzz": listing_rules,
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
