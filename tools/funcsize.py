#!/usr/bin/env python3
"""Lists the longest and the most deeply nested functions of C++ sources.

    tools/funcsize.py [--lines N] [--depth N] [--top N] PATH...

A function is a brace block whose head holds a parameter list (with any
const, noexcept, override, trailing return type or constructor initialisers
after it, braced ones too), outside any other function. Its length counts
the lines from its opening brace to its closing brace. Its depth is the
deepest nesting of statement blocks inside the body (the body itself is
level 0; a block is a brace that ends its line, so a braced initialiser does
not count, nor does a statement without braces). Lambdas inside a function
count towards its depth and length, not as functions of their own.
Comments, string and character literals are skipped.

Prints the functions at or above either bound, longest first, as
"lines depth file:line name"; without bounds, the --top longest (20).

A function that is long by nature (one table, or one switch of cases) says
so in a comment line of its head, "// Long by nature: <why>"; the listing
gives that line under the function's, so a reader sees which long functions
were left whole on purpose.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".inl")


def strip_code(text):
    """The text with comments, string and character literals blanked out
    (line breaks kept, so line numbers stay)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == '_')):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m is None:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # A quote after a digit or letter is a digit separator.
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            out.append(c + " " * max(0, j - i - 2) + (c if j - i >= 2 else ""))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def function_name(head):
    """The name of the function a head declares, or None when it is none."""
    lines = [l for l in head.split("\n") if not l.strip().startswith("#")]
    text = " ".join(" ".join(lines).split())
    if not text or re.search(r"\b(class|struct|union|enum|namespace|extern)\b", text.split("(")[0]):
        return None
    open_ = text.find("(")
    if open_ < 0:
        return None
    before = text[:open_].rstrip()
    if "=" in before.replace("operator=", "").replace("operator==", ""):
        return None
    m = re.search(r"((?:[A-Za-z_]\w*(?:<[^()]*>)?::)*~?(?:operator\s*[^\s(]+|[A-Za-z_]\w*))$", before)
    if m is None:
        return None
    name = m.group(1)
    if name.split("::")[-1] in ("if", "for", "while", "switch", "catch", "return", "sizeof", "decltype",
                                "alignof", "static_assert", "defined"):
        return None
    return name


LONG_BY_NATURE = re.compile(r"//\s*Long by nature:\s*(.*?)\s*$", re.M)


def long_by_nature(head):
    """The reason a function's head gives for its length, or None."""
    found = LONG_BY_NATURE.findall(head)
    return found[-1] if found else None


CTOR_INIT_BRACE = re.compile(r"\)\s*(noexcept\s*)?:(?!:).*[\w>]\s*$", re.S)


def measure(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    code = strip_code(text)
    results = []
    # Open braces: "fn" a function body, "blk" a statement block inside one,
    # "init" a braced initialiser, "ctor" one in a constructor's initialiser
    # list, "scope" anything else (class, namespace, table).
    stack = []
    fn = None  # [name, start line, stack depth of the body, deepest block]
    # A constructor's head runs on past the braced initialisers in its list.
    ctor_head_start = None
    last_ctor_close = None
    line = 1
    for i, ch in enumerate(code):
        if ch == "\n":
            line += 1
        elif ch == "{":
            if fn is None:
                if stack and stack[-1] == "ctor":
                    stack.append("ctor")
                    continue
                start = max(code.rfind(";", 0, i), code.rfind("{", 0, i), code.rfind("}", 0, i))
                if last_ctor_close is not None and start == last_ctor_close:
                    start = ctor_head_start
                head = code[start + 1:i]
                if CTOR_INIT_BRACE.search(head) and function_name(head) is not None:
                    ctor_head_start = start
                    stack.append("ctor")
                    continue
                name = function_name(head)
                if name is not None:
                    fn = [name, line, len(stack), 0, long_by_nature(text[start + 1:i])]
                    stack.append("fn")
                else:
                    stack.append("scope")
            else:
                end = code.find("\n", i + 1)
                rest = code[i + 1:end if end >= 0 else len(code)]
                before = code[:i].rstrip()
                prev = before[-1:] if before else ""
                is_block = rest.strip() == "" and prev not in ("=", "(", ",", "{", "[")
                stack.append("blk" if is_block else "init")
                if is_block:
                    depth = sum(1 for k in stack[fn[2] + 1:] if k == "blk")
                    fn[3] = max(fn[3], depth)
        elif ch == "}":
            if not stack:
                continue
            kind = stack.pop()
            if kind == "ctor" and (not stack or stack[-1] != "ctor"):
                last_ctor_close = i
            elif kind == "fn" and fn is not None:
                results.append((line - fn[1] + 1, fn[3], path, fn[1], fn[0], fn[4]))
                fn = None
    return results


def sources(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, _dirs, files in os.walk(p):
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--lines", type=int, default=0, help="list functions of at least this many lines")
    parser.add_argument("--depth", type=int, default=0, help="list functions nested at least this deep")
    parser.add_argument("--top", type=int, default=20, help="without bounds, how many of the longest to list")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()

    found = []
    for path in sources(args.paths):
        found.extend(measure(path))
    if args.lines or args.depth:
        chosen = [r for r in found if (args.lines and r[0] >= args.lines) or (args.depth and r[1] >= args.depth)]
    else:
        chosen = sorted(found, reverse=True)[:args.top]
    for lines, depth, path, start, name, why in sorted(chosen, key=lambda r: (-r[0], -r[1], r[2])):
        print(f"{lines:5d} {depth:3d} {path}:{start} {name}")
        if why is not None:
            print(f"          long by nature: {why}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
