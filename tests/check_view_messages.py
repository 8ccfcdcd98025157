#!/usr/bin/env python3
"""Keeps docs/view-messages.md true to the code (Python 3 standard library only).

    tests/check_view_messages.py [ROOT]

Checks that the message table of docs/view-messages.md and aaedit/AEMessages.h
hold the same names with the same numbers (each row's hex number and its
WM_USER+n agreeing too); that aaedit/AAEditMessages.cpp handles every message
of the header; that the colour and flag index tables of the page list, index
by index, the members that AEM_GETCOLOR and AEM_GETSHOW read in the handler
(FColorBk is `ColorBk`); and that the numbers the C example
docs/examples/view_text.c defines are the header's; and that the public C
header include/OriskelAAEdit.h defines every message of aaedit/AEMessages.h
with its number, and no other (the embedding messages may be handled by the
view's window class, win32/AAEditComponent.cpp, instead). Then it makes sure these
checks catch faults: each of a few changed copies of the files (one number of
the page changed, a row dropped, a message added to the header, two colours
swapped, ...) must be reported.

Prints "PASS name" or "FAIL name: reason" for each check and ends with
"N passed, N failed"; the exit status is 0 only when every check passed.
"""
import os
import re
import sys

HEADER = "aaedit/AEMessages.h"
HANDLER = "aaedit/AAEditMessages.cpp"
DOC = "docs/view-messages.md"
EXAMPLE = "docs/examples/view_text.c"
PUBLIC = "include/OriskelAAEdit.h"
COMPONENT = "win32/AAEditComponent.cpp"

WM_USER = 0x0400


def header_messages(text):
    """{name: offset} of the header, and its problems."""
    problems = []
    base = re.search(r"constexpr std::uint32_t AE_WM_USER = (0x[0-9A-Fa-f]+|\d+);", text)
    if not base or int(base.group(1), 0) != WM_USER:
        problems.append("%s: AE_WM_USER is not 0x0400" % HEADER)
    found = {}
    for m in re.finditer(r"^constexpr std::uint32_t (AEM_\w+) = AE_WM_USER \+ (\d+);", text, re.M):
        if m.group(1) in found:
            problems.append("%s: %s defined twice" % (HEADER, m.group(1)))
        found[m.group(1)] = int(m.group(2))
    # A message defined another way would escape the comparison.
    for m in re.finditer(r"^constexpr\b.*\b(AEM_\w+)\s*=", text, re.M):
        if m.group(1) not in found:
            problems.append("%s: %s is not defined as AE_WM_USER + n" % (HEADER, m.group(1)))
    return found, problems


def doc_messages(text):
    """{name: offset} of the page's message table, and its problems."""
    problems = []
    found = {}
    row = re.compile(r"\| `(AEM_\w+)` \| 0x([0-9A-Fa-f]{4}) \(WM_USER\+(\d+)\) \|")
    for line in text.splitlines():
        if not line.startswith("| `AEM_"):
            continue
        m = row.match(line)
        if not m:
            problems.append("%s: a row not of the form '| `AEM_NAME` | 0xHHHH (WM_USER+n) |': %s" % (DOC, line[:80]))
            continue
        name, hexa, offset = m.group(1), int(m.group(2), 16), int(m.group(3))
        if hexa != WM_USER + offset:
            problems.append("%s: %s is 0x%04X but WM_USER+%d is 0x%04X" % (DOC, name, hexa, offset, WM_USER + offset))
        if name in found:
            problems.append("%s: %s has two rows" % (DOC, name))
        found[name] = offset
    return found, problems


def compare_messages(header, doc, where):
    problems = []
    for name in sorted(set(header) | set(doc)):
        if name not in doc:
            problems.append("%s is in %s (WM_USER+%d) but not in %s" % (name, HEADER, header[name], where))
        elif name not in header:
            problems.append("%s is in %s (WM_USER+%d) but not in %s" % (name, where, doc[name], HEADER))
        elif header[name] != doc[name]:
            problems.append("%s is WM_USER+%d in %s but WM_USER+%d in %s" % (name, header[name], HEADER, doc[name], where))
    return problems


def handler_array(text, case):
    """Member names of the array the handler's `case` indexes, "F" dropped."""
    m = re.search(r"case %s:.*?\[\]\s*=\s*\{(.*?)\};" % case, text, re.S)
    if not m:
        return None
    names = []
    for item in m.group(1).split(","):
        item = " ".join(item.split())
        names.append(item[1:] if re.match(r"F[A-Z]", item) else item)
    return names


def doc_index_table(text, heading):
    """[(index, name)] of the table under the heading that contains `heading`."""
    lines = text.splitlines()
    start = next((i for i, line in enumerate(lines) if line.startswith("#") and heading in line), None)
    if start is None:
        return None
    rows = []
    for line in lines[start + 1:]:
        if line.startswith("#"):
            break
        m = re.match(r"\| (\d+) \| `([^`]+)`", line)
        if m:
            rows.append((int(m.group(1)), m.group(2)))
    return rows


def compare_index_table(doc_text, handler_text, case, heading):
    members = handler_array(handler_text, case)
    rows = doc_index_table(doc_text, heading)
    if members is None:
        return ["%s: no array indexed under 'case %s:'" % (HANDLER, case)]
    if rows is None:
        return ["%s: no heading with '%s'" % (DOC, heading)]
    problems = []
    if [i for i, _ in rows] != list(range(len(rows))):
        problems.append("%s: the indexes of '%s' are %s, not 0, 1, 2, ..." % (DOC, heading, [i for i, _ in rows]))
    doc_names = [name for _, name in rows]
    for i in range(max(len(members), len(doc_names))):
        code = members[i] if i < len(members) else "(none)"
        page = doc_names[i] if i < len(doc_names) else "(none)"
        if code != page:
            problems.append("index %d of %s: %s reads %s, %s says %s" % (i, case, HANDLER, code, DOC, page))
    return problems


def example_messages(text):
    """{name: offset} the C example defines, and its problems."""
    problems = []
    found = {}
    for m in re.finditer(r"^#define (AEM_\w+) \(WM_USER \+ (\d+)\)\s*/\* 0x([0-9A-Fa-f]{4}) \*/", text, re.M):
        offset, hexa = int(m.group(2)), int(m.group(3), 16)
        if hexa != WM_USER + offset:
            problems.append("%s: %s is WM_USER + %d but its comment says 0x%04X" % (EXAMPLE, m.group(1), offset, hexa))
        found[m.group(1)] = offset
    for m in re.finditer(r"^#define (AEM_\w+)", text, re.M):
        if m.group(1) not in found:
            problems.append("%s: %s is not defined as '(WM_USER + n) /* 0xHHHH */'" % (EXAMPLE, m.group(1)))
    if not found:
        problems.append("%s: defines no message" % EXAMPLE)
    return found, problems


def public_messages(text):
    """{name: offset} the public C header defines, and its problems."""
    found, problems = example_messages(text)
    return found, [p.replace(EXAMPLE, PUBLIC) for p in problems]


def run_checks(files):
    """[(name, problems)] of every check on the texts in `files`."""
    header, header_problems = header_messages(files[HEADER])
    doc, doc_problems = doc_messages(files[DOC])
    cases = set(re.findall(r"case (AEM_\w+):", files[HANDLER])) | set(re.findall(r"case (AEM_\w+):", files[COMPONENT]))
    example, example_problems = example_messages(files[EXAMPLE])
    public, public_problems = public_messages(files[PUBLIC])
    return [
        ("names-and-numbers", header_problems + doc_problems + compare_messages(header, doc, DOC)),
        ("every-message-handled", ["neither %s nor %s has 'case %s:'" % (HANDLER, COMPONENT, n)
                                   for n in sorted(set(header) - cases)]),
        ("colour-indexes", compare_index_table(files[DOC], files[HANDLER], "AEM_GETCOLOR", "Colour indexes")),
        ("flag-indexes", compare_index_table(files[DOC], files[HANDLER], "AEM_GETSHOW", "Flag indexes")),
        ("example-numbers", example_problems +
         [p for p in compare_messages(header, example, EXAMPLE) if "not in %s" % EXAMPLE not in p]),
        ("public-header-numbers", public_problems + compare_messages(header, public, PUBLIC)),
    ]


def changed(files, path, old, new):
    """A copy of `files` with the first `old` of `path` replaced by `new`."""
    if old not in files[path]:
        raise ValueError("%s holds no %r to change" % (path, old))
    copy = dict(files)
    copy[path] = files[path].replace(old, new, 1)
    return copy


def self_tests(files):
    """(name, copy of the files with one fault) that the checks must report."""
    def row(name):
        return next(line for line in files[DOC].splitlines() if line.startswith("| `%s`" % name))
    linecount = row("AEM_GETLINECOUNT")
    return [
        ("doc-hex-number-changed", changed(files, DOC, linecount, linecount.replace("0x0482", "0x0483"))),
        ("doc-number-changed", changed(files, DOC, linecount,
                                       linecount.replace("0x0482 (WM_USER+130)", "0x0483 (WM_USER+131)"))),
        ("doc-row-dropped", changed(files, DOC, row("AEM_CLEAR") + "\n", "")),
        ("doc-name-changed", changed(files, DOC, "| `AEM_MOVELINE`", "| `AEM_MOVEROW`")),
        ("doc-row-malformed", changed(files, DOC, "0x0592 (WM_USER+402)", "WM_USER+402")),
        ("header-message-added", changed(files, HEADER, "constexpr std::uint32_t AEM_CLEAR",
                                         "constexpr std::uint32_t AEM_UNDO = AE_WM_USER + 501;\n"
                                         "constexpr std::uint32_t AEM_CLEAR")),
        ("header-number-changed", changed(files, HEADER, "AEM_GETSHOW = AE_WM_USER + 171",
                                          "AEM_GETSHOW = AE_WM_USER + 172")),
        ("doc-colours-swapped", changed(changed(files, DOC, "| 3 | `ColorCR`", "| 3 | `ColorCRSel`"),
                                        DOC, "| 4 | `ColorCRSel`", "| 4 | `ColorCR`")),
        ("doc-colour-row-dropped", changed(files, DOC, "| 11 | `KindColors[10]`", "| 11 | no index")),
        ("handler-flag-changed", changed(files, HANDLER, "FShowRuler,", "FShowGrid,")),
        ("handler-colour-added", changed(files, HANDLER, "KindColors[10]}", "KindColors[10], FColorRuler}")),
        ("example-number-changed", changed(files, EXAMPLE, "(WM_USER + 130)", "(WM_USER + 131)")),
        ("public-number-changed", changed(files, PUBLIC, "#define AEM_GETSTATUS (WM_USER + 645)",
                                          "#define AEM_GETSTATUS (WM_USER + 647)")),
        ("public-message-dropped", changed(files, PUBLIC, "#define AEM_FILLBOX ", "#define AEM_FILLBOX_OLD ")),
        ("doc-embedding-row-dropped", changed(files, DOC, row("AEM_GETTEXTSJIS") + "\n", "")),
        ("component-case-dropped", changed(files, COMPONENT, "case AEM_GETEVENTMASK:", "case 0:")),
    ]


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    files = {}
    for path in (HEADER, HANDLER, DOC, EXAMPLE, PUBLIC, COMPONENT):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            files[path] = f.read()
    passed = failed = 0

    def report(name, problems):
        nonlocal passed, failed
        if problems:
            failed += 1
            print("FAIL %s: %s" % (name, "; ".join(problems)))
        else:
            passed += 1
            print("PASS %s" % name)

    for name, problems in run_checks(files):
        report(name, problems)
    try:
        tests = self_tests(files)
    except (ValueError, StopIteration) as e:
        report("self-test-set-up", ["cannot make the changed copies: %s" % (e or "a row is missing")])
        tests = []
    for name, faulty in tests:
        caught = [problem for _, problems in run_checks(faulty) for problem in problems]
        report("catches-" + name, [] if caught else ["the checks found nothing wrong in the changed copy"])
    print("%d passed, %d failed" % (passed, failed))
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
