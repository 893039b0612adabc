"""A zip writer for archives that every archiver shows alike.

Every name is ASCII, and a name outside it is refused: archivers disagree on
anything else. Explorer's own zip folder reads a name without the UTF-8 flag
in the OEM code page of the reader's Windows and ignores the Info-ZIP Unicode
Path Extra Field, so neither code page 932 nor UTF-8 shows right on every
Windows.

The bytes depend on the entries alone: they are written in the order given,
and every entry carries one time, the release time, as an MS-DOS time (UTC)
and as an Info-ZIP extended timestamp (0x5455) that archivers show in the
reader's own time zone.
"""

import datetime
import struct
import zlib

LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")
CENTRAL_HEADER = struct.Struct("<IHHHHHHIIIHHHHHII")
END_OF_CENTRAL_DIRECTORY = struct.Struct("<IHHHHIIH")
LOCAL_SIGNATURE = 0x04034B50
CENTRAL_SIGNATURE = 0x02014B50
END_SIGNATURE = 0x06054B50

UTF8_NAME_FLAG = 0x0800
METHOD_STORED = 0
METHOD_DEFLATED = 8
VERSION_STORED = 10  # 1.0: what a stored file needs
VERSION_DEFLATED = 20  # 2.0: what a deflated file or a folder needs
# Made by: version 2.0 on MS-DOS/FAT, so that readers take the external
# attributes as DOS attributes.
MADE_BY = 20
DOS_DIRECTORY_ATTRIBUTE = 0x10
DOS_ARCHIVE_ATTRIBUTE = 0x20
ZIP32_LIMIT = 0xFFFFFFFF

EXTENDED_TIMESTAMP_FIELD = 0x5455
EXTENDED_TIMESTAMP_MTIME = 0x01

# What an MS-DOS time can hold; a release time outside is clamped to it.
DOS_FIRST = datetime.datetime(1980, 1, 1, tzinfo=datetime.timezone.utc)
DOS_LAST = datetime.datetime(2107, 12, 31, 23, 59, 58, tzinfo=datetime.timezone.utc)


def dos_date_time(year, month, day, hour, minute, second):
    """The MS-DOS (date, time) fields; seconds are kept in 2-second steps."""
    if not 1980 <= year <= 2107:
        raise ValueError(f"an MS-DOS date cannot hold the year {year}")
    date = ((year - 1980) << 9) | (month << 5) | day
    time = (hour << 11) | (minute << 5) | (second // 2)
    return date, time


def release_date_time(epoch):
    """The (year, month, day, hour, minute, second) in UTC that entries show
    for a release time in seconds since 1970; 1980-01-01 when there is none."""
    if epoch is None:
        moment = DOS_FIRST
    else:
        moment = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
        moment = min(max(moment, DOS_FIRST), DOS_LAST)
    return (moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second)


def stored_name(name):
    """The name's bytes in the zip; ValueError for a name outside ASCII."""
    if not name.isascii():
        bad = next(char for char in name if not char.isascii())
        raise ValueError(f"{name}: {bad!r} (U+{ord(bad):04X}) is not ASCII, and archivers "
                         "show such names differently")
    return name.encode("ascii")


def extra_fields(epoch):
    """The extra fields of one entry: the same in local and central headers."""
    if epoch is None:
        return b""
    mtime = min(max(epoch, 0), 0xFFFFFFFF)
    return struct.pack("<HHBI", EXTENDED_TIMESTAMP_FIELD, 5, EXTENDED_TIMESTAMP_MTIME, mtime)


def compress(data):
    """(method, stored bytes): raw deflate, or the data itself when deflate
    does not make it smaller."""
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    packed = compressor.compress(data) + compressor.flush()
    if len(packed) < len(data):
        return METHOD_DEFLATED, packed
    return METHOD_STORED, data


def zip_bytes(entries, epoch=None):
    """A whole zip of entries, a list of (name, data), in that order. A name
    ending in "/" with data None is a folder. epoch is the release time in
    seconds since 1970, or None for no time."""
    date, time = dos_date_time(*release_date_time(epoch))
    body = bytearray()
    directory = bytearray()
    seen = set()
    for name, data in entries:
        is_folder = data is None
        if is_folder != name.endswith("/"):
            raise ValueError(f"{name}: a folder's name ends in / and it holds no data")
        raw_name = stored_name(name)
        if raw_name in seen:
            raise ValueError(f"{name} is in the zip twice")
        seen.add(raw_name)
        data = b"" if is_folder else data
        if len(data) > ZIP32_LIMIT or len(raw_name) > 0xFFFF:
            raise ValueError(f"{name} is too large for a zip without Zip64")
        method, stored = (METHOD_STORED, b"") if is_folder else compress(data)
        needed = VERSION_STORED if method == METHOD_STORED and not is_folder else VERSION_DEFLATED
        crc = zlib.crc32(data) & 0xFFFFFFFF
        extra = extra_fields(epoch)
        offset = len(body)
        flags = 0  # ASCII names need no UTF-8 flag
        attributes = DOS_DIRECTORY_ATTRIBUTE if is_folder else DOS_ARCHIVE_ATTRIBUTE
        body += LOCAL_HEADER.pack(LOCAL_SIGNATURE, needed, flags, method, time, date, crc,
                                  len(stored), len(data), len(raw_name), len(extra))
        body += raw_name + extra + stored
        directory += CENTRAL_HEADER.pack(CENTRAL_SIGNATURE, MADE_BY, needed, flags, method, time,
                                         date, crc, len(stored), len(data), len(raw_name),
                                         len(extra), 0, 0, 0, attributes, offset)
        directory += raw_name + extra
    if len(body) + len(directory) > ZIP32_LIMIT or len(entries) > 0xFFFF:
        raise ValueError("the zip is too large without Zip64")
    end = END_OF_CENTRAL_DIRECTORY.pack(END_SIGNATURE, 0, 0, len(entries), len(entries),
                                        len(directory), len(body), 0)
    return bytes(body + directory + end)
