"""Saves the updater must refuse, and saves it must carry through unchanged
but for the appended IDs."""
import struct
import unittest

from harness import (COMPLETED, SAVE_BAK, SAVE_UNREADABLE, UpdaterTestCase, add_txt, save_bytes,
                     setUpModule, tearDownModule)

NAMES = [b"Alder", b"Brin"]
IDS = [101, 102, 103, 150, 200, 250, 300, 350, 400, 450]
CDS = [7, 0, 12, 3, 0xFFFFFFFF]
GOOD = save_bytes(NAMES, IDS, CDS)
# Where each part of GOOD starts: HS count, HS entries, ID tag, ID count, ID
# entries, CD tag, CD count, CD entries, end.
HS_COUNT, HS_ENTRIES, ID_TAG = 2, 6, 22
ID_COUNT, ID_ENTRIES, CD_TAG = 24, 28, 68
CD_COUNT, CD_ENTRIES, END = 70, 74, 94


def with_count(data, at, count):
    return data[:at] + struct.pack("<I", count) + data[at + 4:]


MALFORMED = [
    ("first tag not HS", b"SH" + GOOD[2:]),
    ("ID tag wrong", GOOD[:ID_TAG] + b"IX" + GOOD[ID_TAG + 2:]),
    ("CD tag wrong", GOOD[:CD_TAG] + b"cd" + GOOD[CD_TAG + 2:]),
    ("1-byte file", b"H"),
    ("cut inside the HS count", GOOD[:HS_COUNT + 3]),
    ("cut inside the HS entries", GOOD[:HS_ENTRIES + 9]),
    ("cut before the ID tag", GOOD[:ID_TAG]),
    ("cut inside the ID tag", GOOD[:ID_TAG + 1]),
    ("cut inside the ID count", GOOD[:ID_COUNT + 1]),
    ("cut inside the ID entries", GOOD[:ID_ENTRIES + 38]),
    ("cut before the CD tag", GOOD[:CD_TAG]),
    ("cut inside the CD count", GOOD[:CD_COUNT + 2]),
    ("cut inside the CD entries", GOOD[:END - 1]),
    ("HS count 0xFFFFFFFF", with_count(GOOD, HS_COUNT, 0xFFFFFFFF)),
    ("ID count 0xFFFFFFFF", with_count(GOOD, ID_COUNT, 0xFFFFFFFF)),
    ("CD count 0xFFFFFFFF", with_count(GOOD, CD_COUNT, 0xFFFFFFFF)),
    ("CD count one more than the file holds", with_count(GOOD, CD_COUNT, len(CDS) + 1)),
    # The ID entries then swallow the CD tag: what follows is no CD section.
    ("ID count larger than its entries", with_count(GOOD, ID_COUNT, len(IDS) + 2)),
]


class MalformedSaveTest(UpdaterTestCase):
    def test_malformed_saves_are_left_as_they_are(self):
        self.write_add(add_txt([501, 502]))
        for name, data in MALFORMED:
            with self.subTest(name):
                self.write_save(data)
                self.assertShowedOnly(self.run_updater(), SAVE_UNREADABLE)
                self.assertUntouched(data)


class RoundTripTest(UpdaterTestCase):
    def test_well_formed_saves_come_back_with_the_ids_appended(self):
        sjis_name = "アルダー".encode("cp932")  # 8 bytes: fills its field
        cases = [
            ("typical", NAMES, IDS, CDS, b""),
            ("trailing bytes", NAMES, IDS, CDS, bytes(range(256)) + b"HS\0\0\0\0"),
            ("8-byte names", [b"ABCDEFGH", sjis_name, b"\xff" * 8], IDS, CDS, b""),
            ("empty lists", [], [], [], b""),
            ("empty lists and trailing bytes", [], [], [], b"\0"),
            ("only CD", [], [], [0, 0xFFFFFFFF, 0x80000000], b""),
        ]
        self.write_add(add_txt([-3, 501]))
        for name, hs, ids, cds, trailing in cases:
            with self.subTest(name):
                before = self.write_save(save_bytes(hs, ids, cds, trailing))
                self.assertShowedOnly(self.run_updater(), COMPLETED)
                self.assertEqual(self.save_path.read_bytes(),
                                 save_bytes(hs, ids + [-3, 501], cds, trailing))
                self.assertEqual(self.save_path.with_name(SAVE_BAK).read_bytes(),
                                 before)


if __name__ == "__main__":
    unittest.main()
