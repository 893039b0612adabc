"""The players' read-mes, made from their sources in this folder.

Both are UTF-8 with a byte order mark and CR LF line ends: Notepad on every
Windows since XP shows that right, Japanese or not, and so do the Japanese
editors. Their file names are ASCII, as every name in the zip is: the
Japanese one is README-ja.txt, titled はじめにお読みください inside.
README.txt quotes each box's Japanese beside its English, so that a player
can match it against the box.

A source is UTF-8 with any line ends. What the release holds fills it in:
  @VERSION@            the version
  @CONTACT@            the publisher's support contact; a line holding it
                       is left out when there is none
  "@SAMPLE " at the start of a line: the line only when Add.txt is the sample
  "@LIST " at the start of a line: the line only when it is the publisher's
  "@SIGNED " / "@UNSIGNED ": the line only when the exes are / are not signed
  "@CONTACT " / "@NOCONTACT ": the line only when there is / is not a contact
A marker alone on a line stands for an empty line under the same condition.
Every place that sends a player to support goes on lines marked "@CONTACT "
with the contact on a line of its own, so that a release without one says
nothing of support at all.
"""

import re
from dataclasses import dataclass

BOM = "\ufeff"
LINE_MARKER = re.compile(r"@[A-Z]+(?: |$)")
# What a contact line may hold: the longest line that carries one is this
# much wider, and Notepad does not wrap by default.
MAX_CONTACT_CHARACTERS = 64


@dataclass(frozen=True)
class Release:
    """What the read-mes say about the release they come with."""
    version: str
    contact: str = ""  # a URL or mail address; empty for none
    sample_list: bool = True
    signed: bool = False


def crlf_lines(text):
    """text with every line ended by CR LF, the last one too."""
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return "".join(line + "\r\n" for line in lines)


def check_contact(contact):
    """A contact fits on one line of both read-mes, or ValueError."""
    if any(ord(char) < 0x20 or ord(char) == 0x7F for char in contact):
        raise ValueError("the support contact must be one line without control characters")
    if contact != contact.strip():
        raise ValueError("the support contact must not start or end with spaces")
    if not contact.isascii():
        raise ValueError("the support contact must be ASCII, which every player can "
                         "type: write an internationalised address in its ASCII form")
    if len(contact) > MAX_CONTACT_CHARACTERS:
        raise ValueError(f"the support contact must be at most {MAX_CONTACT_CHARACTERS} "
                         f"characters, to fit a line of the read-mes; it is {len(contact)}")


def fill(source_text, release):
    """The source's lines with the release filled in, as a list of lines."""
    check_contact(release.contact)
    conditions = {
        "@SAMPLE ": release.sample_list,
        "@LIST ": not release.sample_list,
        "@SIGNED ": release.signed,
        "@UNSIGNED ": not release.signed,
        "@CONTACT ": bool(release.contact),
        "@NOCONTACT ": not release.contact,
    }
    text = source_text[1:] if source_text.startswith(BOM) else source_text
    lines = []
    for line in text.replace("\r\n", "\n").replace("\r", "\n").split("\n"):
        kept = True
        marker = LINE_MARKER.match(line)
        if marker:
            name = marker.group(0).rstrip() + " "
            if name not in conditions:
                raise ValueError(f"unknown read-me marker {name!r} in {line!r}")
            kept = conditions[name]
            line = line[marker.end():]
        # The version first: a contact is put in as it is given.
        line = line.replace("@VERSION@", release.version)
        if "@CONTACT@" in line:
            kept = kept and bool(release.contact)
            line = line.replace("@CONTACT@", release.contact)
        if kept:
            lines.append(line)
    # A section left out at the end leaves no blank lines behind it.
    while lines and lines[-1] == "":
        lines.pop()
    return lines


def readme(source, release):
    """A read-me's bytes, made from its source's bytes: UTF-8 with a BOM,
    CR LF."""
    return (BOM + crlf_lines("\n".join(fill(source.decode("utf-8"), release)))).encode("utf-8")
