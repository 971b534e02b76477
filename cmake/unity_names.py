#!/usr/bin/env python3
"""Checks the sources that one batch compiles as a single translation unit.

Each source's helpers (in an unnamed namespace, or `static` at namespace scope)
were private to it; in a batch they share one unit. Two same-named variables or
types fail to compile there anyway, but two same-named functions with different
parameters quietly become overloads, and a call in one file can then reach the
other file's helper. So any name that two files of the batch both give such a
helper is an error here, reported before the batch compiles.

Usage: unity_names.py <stamp> <batch> <source>...  (writes <stamp> when clean)
"""
import re
import sys

TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")
KEYWORDS = {
    "alignas", "auto", "bool", "char", "const", "consteval", "constexpr", "constinit", "decltype", "double",
    "explicit", "extern", "float", "inline", "int", "long", "noexcept", "operator", "return", "short", "signed",
    "sizeof", "static", "static_assert", "template", "thread_local", "typename", "unsigned", "void", "volatile",
}
SPECIFIERS = {"static", "inline", "constexpr", "consteval", "constinit", "const", "thread_local", "extern"}
CLASS_KEYS = {"struct", "class", "union", "enum"}


def strip(text):
    """The text without comments, literals and preprocessor lines (newlines kept)."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and (text[i] != "\n" or text[i - 1] == "\\"):
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            delimiter = ")" + text[i + 2:open_paren] + '"'
            end = text.find(delimiter, open_paren)
            end = n if end < 0 else end + len(delimiter)
            out.append('""' + "\n" * text.count("\n", i, end))
            i = end
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokens(text):
    """(token, line) pairs."""
    result = []
    for number, line in enumerate(strip(text).split("\n"), start=1):
        result.extend((match.group(), number) for match in TOKEN.finditer(line))
    return result


def skip_balanced(toks, i, opening, closing):
    """The index after the group that opens at toks[i]."""
    depth = 0
    while i < len(toks):
        if toks[i][0] == opening:
            depth += 1
        elif toks[i][0] == closing:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def is_macro(name):
    return re.fullmatch(r"[A-Z][A-Z0-9_]*", name) is not None


def without_attributes(stmt):
    """The statement without [[…]] attributes."""
    result = []
    i = 0
    while i < len(stmt):
        if stmt[i][0] == "[" and i + 1 < len(stmt) and stmt[i + 1][0] == "[":
            i = skip_balanced(stmt, i, "[", "]")
        else:
            result.append(stmt[i])
            i += 1
    return result


def is_name(word):
    return re.fullmatch(r"[A-Za-z_]\w*", word) is not None and word not in KEYWORDS


def declared_name(stmt, ends_with_body):
    """(name, kind, line, is_static) for the name a namespace-scope declaration
    introduces; None for what introduces no name of its own."""
    stmt = without_attributes(stmt)
    # Leading macro calls without a semicolon of their own (Q_LOGGING_CATEGORY(…)).
    while len(stmt) >= 2 and is_macro(stmt[0][0]) and stmt[1][0] == "(":
        stmt = stmt[skip_balanced(stmt, 1, "(", ")"):]
    words = [t for t, _ in stmt]
    if len(words) >= 3 and words[0] == "using" and is_name(words[1]) and words[2] == "=":
        # Two files may name the same type alike; naming two types alike does not compile.
        return (words[1], "alias of " + " ".join(words[3:]), stmt[1][1], True)
    if not words or words[0] in ("using", "typedef", "friend", "namespace", "static_assert", "extern"):
        return None
    if words[0] == "template":
        if len(words) < 2 or words[1] != "<":
            return None  # an explicit instantiation
        depth, i = 0, 1
        while i < len(words):
            depth += {"<": 1, ">": -1}.get(words[i], 0)
            i += 1
            if depth == 0:
                break
        stmt, words = stmt[i:], words[i:]
    is_static = "static" in words[:3]
    rest = [w for w in words if w not in SPECIFIERS]
    if rest and rest[0] in CLASS_KEYS:
        if not ends_with_body:
            return None  # a declaration only
        for (w, line) in stmt:
            if is_name(w) and w not in CLASS_KEYS and w not in SPECIFIERS and w not in ("final", "alignas"):
                return (w, "type", line, False)
        return None
    # The first '(' outside template arguments: a function (or a variable built
    # with parentheses); a '=', '{' or '[' first: a variable.
    depth = 0
    end = len(words)
    for i, w in enumerate(words):
        if w == "<":
            depth += 1
        elif w == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and w in ("=", "{", "{}", "["):
            end = i
            break
        elif depth == 0 and w == "(":
            if i == 0 or not re.fullmatch(r"[A-Za-z_]\w*", words[i - 1]):
                return None  # an operator, or a declarator in parentheses
            name = words[i - 1]
            if is_macro(name) or name in KEYWORDS or (i >= 2 and words[i - 2] in ("::", "operator")):
                return None  # a macro, or a member defined outside its class
            return (name, "function", stmt[i - 1][1], is_static)
    names = [(w, line) for (w, line) in stmt[:end] if is_name(w) and w not in SPECIFIERS]
    if not names or is_macro(names[-1][0]) or (end >= 2 and words[end - 2] == "::"):
        return None  # a static member defined outside its class
    return (names[-1][0], "variable", names[-1][1], is_static)


def private_names(text):
    """{name: (line, kind)} for what the file keeps to itself at namespace scope."""
    toks = tokens(text)
    found = {}
    scopes = []  # 'named' or 'unnamed', for each namespace (or extern "C") the parser is in
    stmt = []
    i = 0
    while i < len(toks):
        token, line = toks[i]
        if token == "}":
            if scopes:
                scopes.pop()
            stmt = []
            i += 1
            continue
        if token == ";":
            declaration = declared_name(stmt, False)
            stmt = []
            i += 1
            if declaration and ("unnamed" in scopes or declaration[3]):
                found.setdefault(declaration[0], (declaration[2], declaration[1]))
            continue
        if token == "{":
            words = [t for t, _ in stmt]
            if words and words[0] == "namespace" and "=" not in words:
                scopes.append("unnamed" if len(words) == 1 else "named")
                stmt = []
                i += 1
                continue
            if words[:2] == ["extern", '""']:
                scopes.append("named")
                stmt = []
                i += 1
                continue
            depth = 0
            has_call = False
            for w in words:
                depth += {"<": 1, ">": -1}.get(w, 0)
                if w in ("(", "=") and depth <= 0:
                    has_call = w == "("
                    break
            if "=" in words and not has_call:
                # A brace initializer (or a lambda) inside a variable's initializer: the
                # declaration goes on to its semicolon.
                end = skip_balanced(toks, i, "{", "}")
                stmt.append(("{}", line))
                i = end
                continue
            declaration = declared_name(stmt, True)
            if declaration and declaration[1] == "variable":
                # A variable with a brace initializer: it goes on to its semicolon.
                end = skip_balanced(toks, i, "{", "}")
                stmt.append(("{}", line))
                i = end
                continue
            if declaration and ("unnamed" in scopes or declaration[3]):
                found.setdefault(declaration[0], (declaration[2], declaration[1]))
            i = skip_balanced(toks, i, "{", "}")
            # A class body ends with its semicolon (or declarators); a function body with nothing.
            stmt = [("}", line)] if declaration and declaration[1] == "type" else []
            if stmt and i < len(toks) and toks[i][0] == ";":
                stmt = []
                i += 1
            continue
        stmt.append((token, line))
        i += 1
    return found


def main():
    stamp, batch, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    owners = {}
    failed = False
    for source in sources:
        with open(source, encoding="utf-8", errors="replace") as file:
            names = private_names(file.read())
        for name, (line, kind) in sorted(names.items(), key=lambda item: item[1][0]):
            if name in owners and not (kind.startswith("alias") and owners[name][2] == kind):
                other, other_line, _ = owners[name]
                print(f"{source}:{line}: error: '{name}' also names a helper of {other}:{other_line}, and the two "
                      f"files are compiled as one source ({batch}): give one of them another name (helpers in "
                      f"unnamed namespaces, static ones and type aliases share one scope there)", file=sys.stderr)
                failed = True
            else:
                owners.setdefault(name, (source, line, kind))
    if failed:
        return 1
    with open(stamp, "w", encoding="utf-8") as file:
        file.write("\n".join(sources) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
