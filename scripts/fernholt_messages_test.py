#!/usr/bin/env python3
"""Checks the table of messages (src/main/messages.txt) against what is made
of it and what quotes it: its format, the programs' sources (every message is
shown somewhere) and README.md's lists of boxes."""

import os
import re
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import fernholt_messages as messages  # noqa: E402

def program_sources():
    """{path: text} of the programs' own C++ sources, tests left out."""
    sources = {}
    for top in ("src", "tools"):
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            for name in names:
                if name.endswith((".cc", ".h")) and not name.endswith("_test.cc"):
                    path = os.path.join(folder, name)
                    with open(path, encoding="utf-8") as source:
                        sources[path] = source.read()
    return sources


def readme_boxes(text):
    """(caption, Japanese text, English text) of every row of README.md's
    tables of boxes, one list per table."""
    tables = []
    rows = None
    for line in text.splitlines():
        if line.startswith("| caption | text | English text |"):
            rows = []
            tables.append(rows)
        elif rows is not None and line.startswith("|"):
            cells = [cell.strip() for cell in line.strip("|").split(" | ")]
            if not set(line) <= set("|-"):
                rows.append(tuple(cells[:3]))
        else:
            rows = None
    return tables


class TableFormatTest(unittest.TestCase):
    def test_values_go_on_over_indented_lines(self):
        table = messages.parse_table(
            "# a comment\n[kOkCaption]\nja: 完了\nen: Done\n\n[kOkText]\ncaption: kOkCaption\n"
            "by: both\nja: 完了\n  しました。\nen: It is\n  done.\n", "t")
        self.assertEqual(table["kOkText"]["ja"], "完了しました。")
        self.assertEqual(table["kOkText"]["en"], "It is done.")

    def test_faults_name_their_line_or_message(self):
        good = "[kOkCaption]\nja: 完了\nen: Done\n"
        cases = [
            (good + good, "t:4: kOkCaption is there twice"),
            ("[kOkCaption]\nja: 完了\nen: Done\nja: 完了\n", "t:4: unknown or repeated key"),
            ("[kOkCaption]\nja: 完了\nEn: Done\n", "t:3: not a heading"),
            ("[kOkCaption]\nja: 完了\n", "kOkCaption needs the keys en, ja"),
            ("[kOkCaption]\nja: 完了\nen: Döne\n", "the English of kOkCaption is not ASCII"),
            (good + "[kOkText]\ncaption: kNoCaption\nby: both\nja: 完了\nen: Done\n",
             "kOkText has no caption kNoCaption"),
            (good + "[kOkText]\ncaption: kOkCaption\nby: tool\nja: 完了\nen: Done\n",
             "kOkText is shown by 'tool'"),
        ]
        for text, error in cases:
            with self.subTest(error=error), self.assertRaises(ValueError) as raised:
                messages.parse_table(text, "t")
            self.assertIn(error, str(raised.exception))
        with self.assertRaises(UnicodeEncodeError):  # no code page 932 form
            messages.parse_table("[kOkCaption]\nja: 한글\nen: Done\n", "t")

    def test_the_table_holds_both_programs_texts(self):
        self.assertEqual(set(messages.MESSAGES), set(messages.ENGLISH))
        self.assertEqual({messages.CAPTION[name] for name in messages.CAPTION},
                         {"kCompletedCaption", "kErrorCaption"})
        self.assertEqual(messages.box("kNoBackupText", japanese_ui=False)[1], "エラー / Error")


class EveryMessageIsShownTest(unittest.TestCase):
    def test_every_message_is_named_in_a_program_source(self):
        sources = program_sources()
        self.assertIn(os.path.join(ROOT, "src", "main", "message_box-win32.cc"), sources)
        for name in messages.MESSAGES:
            with self.subTest(name):
                used = any(re.search(r"\b%s\b" % name, text) for text in sources.values())
                self.assertTrue(used, "no program shows it")


class ReadmeTest(unittest.TestCase):
    def test_readme_lists_every_box_as_the_table_words_it(self):
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
            tables = readme_boxes(readme.read())
        self.assertEqual(len(tables), 2, "the updater's boxes, then FernholtUndo.exe's own")
        wanted = [[name for name, by in messages.SHOWN_BY.items() if by != "undo"],
                  [name for name, by in messages.SHOWN_BY.items() if by == "undo"]]
        for rows, names in zip(tables, wanted):
            expected = []
            for name in names:
                caption = messages.CAPTION[name]
                expected.append((messages.MESSAGES[caption] + messages.CAPTION_JOIN
                                 + messages.ENGLISH[caption],
                                 messages.MESSAGES[name], messages.ENGLISH[name]))
            self.assertEqual(rows, expected)

    def test_readme_says_when_the_updater_refuses_a_missing_save(self):
        # Refused beside a sound backup, an empty save too; a damaged one
        # stops nothing. Read from the row's last cell, which explains it.
        with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as readme:
            rows = [line for line in readme.read().splitlines()
                    if line.startswith("|") and messages.MESSAGES["kSaveMissingText"] in line]
        self.assertEqual(len(rows), 1, rows)
        explained = rows[0].strip("|").split(" | ")[3]
        for words in ("or one of 0 bytes", "a backup that is a well-formed save",
                      "an empty save becomes the backup",
                      "beside a backup that is empty, cut short or not a save, which it leaves "
                      "as it is", "`fernholt-tool apply` refuses the same"):
            with self.subTest(words=words):
                self.assertIn(words, explained)


if __name__ == "__main__":
    unittest.main(verbosity=2)
