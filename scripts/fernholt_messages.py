"""Every text the updater and FernholtUndo.exe show, read from the one table
src/main/messages.txt, and the C++ the build makes of it.

Keyed by the C++ constant's name. Import it with this folder (scripts/) on
sys.path:
  MESSAGES   name -> the Japanese text or caption
  ENGLISH    name -> the English one
  CAPTION    text name -> the name of the caption it is shown under
  SHOWN_BY   text name -> "update", "undo" or "both"
  box(name, japanese_ui)  the (text, caption) a box shows for a text

  python3 fernholt_messages.py --out-dir DIR
writes DIR/main/messages.h, DIR/main/messages.cc and DIR/message_texts.inc
(the table the C++ unit test includes).
"""

import argparse
import os
import re
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "main",
                     "messages.txt")
KEYS = ("ja", "en", "caption", "by")
PROGRAMS = ("update", "undo", "both")
# What a box joins the two languages with where Windows is not in Japanese.
TEXT_JOIN = "\r\n\r\n"
CAPTION_JOIN = " / "


def parse_table(text, where=TABLE):
    """{name: {key: value}} in the table's order; ValueError naming the line
    on anything the format does not allow."""
    messages = {}
    current = None
    key = None
    for number, line in enumerate(text.split("\n"), start=1):
        line = line.rstrip("\r")

        def fail(why):
            raise ValueError("%s:%d: %s" % (where, number, why))

        if line.startswith("#") or not line.strip():
            key = None
            continue
        heading = re.fullmatch(r"\[(k[A-Za-z0-9]+(?:Text|Caption))\]", line)
        if heading:
            name = heading.group(1)
            if name in messages:
                fail("%s is there twice" % name)
            current = messages[name] = {}
            key = None
        elif line.startswith("  ") and key is not None:
            joiner = " " if key == "en" else ""
            current[key] += joiner + line.strip()
        elif current is not None and re.match(r"[a-z]+: ", line):
            key, value = line.split(": ", 1)
            if key not in KEYS or key in current:
                fail("unknown or repeated key %r" % key)
            current[key] = value.strip()
        else:
            fail("not a heading, a key or a continued value: %r" % line)
    for name, fields in messages.items():
        is_text = name.endswith("Text")
        wanted = set(KEYS) if is_text else {"ja", "en"}
        if set(fields) != wanted:
            raise ValueError("%s: %s needs the keys %s" % (where, name, ", ".join(sorted(wanted))))
        if not fields["en"].isascii():
            raise ValueError("%s: the English of %s is not ASCII" % (where, name))
        fields["ja"].encode("cp932")  # UnicodeEncodeError names the character
        if is_text:
            caption = fields["caption"]
            if not caption.endswith("Caption") or caption not in messages:
                raise ValueError("%s: %s has no caption %s" % (where, name, caption))
            if fields["by"] not in PROGRAMS:
                raise ValueError("%s: %s is shown by %r" % (where, name, fields["by"]))
    return messages


def read_table(path=TABLE):
    with open(path, encoding="utf-8") as source:
        return parse_table(source.read(), path)


_TABLE = read_table()
MESSAGES = {name: fields["ja"] for name, fields in _TABLE.items()}
ENGLISH = {name: fields["en"] for name, fields in _TABLE.items()}
CAPTION = {name: fields["caption"] for name, fields in _TABLE.items() if "caption" in fields}
SHOWN_BY = {name: fields["by"] for name, fields in _TABLE.items() if "by" in fields}


def box(name, japanese_ui=True):
    """(text, caption) of the box that shows the text name: the Japanese alone
    where the user's interface language is Japanese, else the Japanese with
    the English under it and beside the caption."""
    caption = CAPTION[name]
    if japanese_ui:
        return MESSAGES[name], MESSAGES[caption]
    return (MESSAGES[name] + TEXT_JOIN + ENGLISH[name],
            MESSAGES[caption] + CAPTION_JOIN + ENGLISH[caption])


# --- the C++ the build makes --------------------------------------------------


def cxx_bytes(data):
    """A C++ narrow string literal of data: printable ASCII as it stands, every
    other byte as a hex escape, split where a hex digit would run on."""
    out = []
    escaped = False
    for byte in data:
        char = chr(byte)
        if 0x20 <= byte < 0x7F and char not in '"\\':
            if escaped and char in "0123456789abcdefABCDEF":
                out.append('" "')
            out.append(char)
            escaped = False
        else:
            out.append("\\x%02X" % byte)
            escaped = True
    return '"' + "".join(out) + '"'


def cxx_wide(text):
    """A C++ wide string literal of ASCII text."""
    return 'L"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


GENERATED = "// Made by scripts/fernholt_messages.py from src/main/messages.txt; do not edit.\n"


def cxx_header(table):
    lines = [GENERATED,
             "// Every text both programs show, each as a MessageText (message_text.h).",
             "#ifndef FERNHOLT_MAIN_MESSAGES_H_",
             "#define FERNHOLT_MAIN_MESSAGES_H_",
             "",
             '#include "main/message_text.h"',
             ""]
    for name, fields in table.items():
        lines.append("// %s" % fields["en"])
        lines.append("extern const MessageText %s;" % name)
    lines += ["", "#endif  // FERNHOLT_MAIN_MESSAGES_H_", ""]
    return "\n".join(lines)


def cxx_source(table):
    lines = [GENERATED, '#include "main/messages.h"', ""]
    for name, fields in table.items():
        lines.append("extern const MessageText %s = {%s, %s};" % (
            name, cxx_bytes(fields["ja"].encode("cp932")), cxx_wide(fields["en"])))
    return "\n".join(lines) + "\n"


def cxx_test_table(table):
    """One row per message for the unit test: its name, the constant, and the
    table's Japanese and English as UTF-8 bytes, hex-escaped."""
    rows = [GENERATED]
    for name, fields in table.items():
        rows.append('{"%s", %s, %s, %s},\n' % (name, name, cxx_bytes(fields["ja"].encode("utf-8")),
                                               cxx_bytes(fields["en"].encode("utf-8"))))
    return "".join(rows)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write(text)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--out-dir", required=True)
    args = parser.parse_args(argv)
    write(os.path.join(args.out_dir, "main", "messages.h"), cxx_header(_TABLE))
    write(os.path.join(args.out_dir, "main", "messages.cc"), cxx_source(_TABLE))
    write(os.path.join(args.out_dir, "message_texts.inc"), cxx_test_table(_TABLE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
