#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/.

The seeds are small and kept in the repository; run this again only after
changing it. Each target's input layout is described at the top of its
source file.
"""
import pathlib
import shutil

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"


def checked(frame):
    return bytes(frame) + bytes([sum(frame) & 0xFF])


def short_frame(frame_type, data):
    return checked([0x23, frame_type, data])


def bcd(number):
    """Three decimal digits as the unit sends them: 123 becomes 0x123."""
    return int(str(number), 16)


def history_frame(date, time, entry, exit_, fee, filler=0):
    year, month, day = date
    hour, minute, second = time
    record = [filler] * 29
    record[0], record[1] = 0x23, 0x06
    for offset, (route, gate) in ((5, entry), (11, exit_)):
        route, gate = bcd(route), bcd(gate)
        record[offset] = route >> 4
        record[offset + 1] = ((route & 0x0F) << 4) | (gate >> 8)
        record[offset + 2] = gate & 0xFF
    date_word = ((year - 2000) << 10) | (month << 5) | day
    time_word = (hour << 11) | (minute << 5) | (second // 2)
    record[14:16] = date_word.to_bytes(2, "big")
    record[16:18] = time_word.to_bytes(2, "big")
    record[20:22] = fee.to_bytes(2, "big")
    return checked(record)


# Trips of the sample card.
TRIPS = [
    history_frame((2026, 10, 14), (7, 52, 10), (110, 211), (110, 214), 1340),
    history_frame((2026, 10, 17), (9, 5, 2), (120, 301), (120, 306), 980),
    history_frame((2026, 10, 19), (11, 12, 56), (110, 215), (110, 215), 500),
    history_frame((2026, 10, 22), (8, 31, 0), (130, 403), (140, 501), 1150, filler=0xA5),
]
SETUP = bytes([0xF0])
DOLLAR = b"$"
INITIALIZE = short_frame(8, 0)
CARD_CONFIRMED = short_frame(2, 3)
CARD_NOT_INSERTED = short_frame(2, 1)
HISTORY_END = short_frame(5, 0)
SESSION = SETUP + INITIALIZE + CARD_CONFIRMED + DOLLAR + b"".join(TRIPS) + HISTORY_END


def reads(codes, stream):
    """Frame assembly input: how many read codes, the codes, the stream."""
    return bytes([len(codes) - 1]) + bytes(codes) + stream


def frame_assembly():
    return {
        "session_in_one_read": reads([239], SESSION),
        "session_byte_by_byte": reads([1], SESSION),
        "session_in_tens": reads([10], SESSION),
        "history_split_7_23": reads([7, 23], TRIPS[0] + TRIPS[1]),
        "card_not_inserted": reads([4, 1], SETUP + INITIALIZE + CARD_NOT_INSERTED),
        "rejected_lead_then_frames": reads([5, 3], b"A\x00" + SETUP + INITIALIZE),
        "rejected_type_and_checksums": reads([2, 2], b"#\x07" + bytes([0x23, 8, 0, 0x2C, 0x23, 2, 2, 0x27])),
        "failed_read_mid_frame": reads([3, 0, 200], TRIPS[1] + TRIPS[2]),
        "more_than_fits": reads([0xF4], (SESSION + TRIPS[3] * 40)[:1400]),
        "setup_again_after_history": reads([64], SESSION + SETUP + HISTORY_END),
    }


def history_decoder():
    edges = bytearray(TRIPS[0])
    edges[14:18] = b"\xFF\xFF\xFF\xFF"
    edges[5:8] = b"\x0A\xB0\x0C"
    edges[20:22] = b"\xFF\xFF"
    return {
        "trip_%d" % i: frame for i, frame in enumerate(TRIPS)
    } | {
        "edges": bytes(edges),
        "zeros": bytes(30),
        "trip_with_other_unused_bytes": TRIPS[1] + bytes(range(1, 20)),
    }


def cp932(text):
    return text.encode("cp932")


def route_gate_database():
    sample = (pathlib.Path(__file__).resolve().parent.parent / "samples" / "etcdatabase.csv").read_bytes()
    return {
        "sample_database": sample,
        "header_and_lines": cp932("路線名,料金所名,路線番号,料金所番号\r\n東名高速道路,東京料金所,110,211\r\n"),
        "dropped_and_reported": b"\r\n   \r\n,,,\r\nname,gate,0,12\r\n,,12,34\r\n",
        "fields": cp932("首都高速,霞が関,12,34,備考\r\n a , b , 7x ,-3\r\nonly,12\r\n"),
        "fullwidth_space_and_lf": cp932("路線\u3000,料金所\u3000,5,6\u3000\n路線,料金所,5,6\t \n"),
        "ctrl_z_and_lone_cr": b"a,b,1,2\rc,d,3,4\r\n\x1Ae,f,5,6\r\n",
        "long_line": b"x" * 1030 + b",y,8,9\r\nz,w,10,11\r\n",
        "codes_with_letters": b"a,b,1,3\r\nc,d,123,456\r\n",
    }


def profile(section, key, value, other_section, other_key, text):
    return b"\0".join([section, key, value, other_section, other_key, text])


def profile_text():
    section = cp932("シリアル通信設定")
    key = cp932("ｼﾘｱﾙﾎﾟｰﾄ番号")
    settings = b"[" + section + b"]\r\n" + key + b"=3\r\n"
    hyphen_section = cp932("‐")  # its trail byte is ']'
    return {
        "first_start": profile(section, key, b"1", section, key, b""),
        "written_back": profile(section, key, b"3", b"other", b"k", settings),
        "key_missing": profile(section, key, b"5", section, b"other", b"[" + section + b"]\r\nother=2\r\n"),
        "section_missing_no_line_end": profile(section, key, b"0", b"s", b"k", b"[s]\r\nk=4"),
        "lf_lines_and_comments": profile(b"s", b"k", b"-1", b"s", b"c", b";k=1\n[s]\n;k=2\nc=7\n k = 9 \n"),
        "case_and_blanks": profile(b" Serial ", b"PORT", b"2", b"serial", b"port", b"  [SERIAL]  \r\nport=8\r\n"),
        "trail_byte_bracket": profile(
            hyphen_section, b"k", b"6", b"s", b"k", b"[" + hyphen_section + b"]\r\nk=1\r\n[s]\r\nk=2\r\n"
        ),
        "last_line_ends_in_cr": profile(b"s", b"k", b"1", b"s", b"p", b"[s]\r\np=\r"),
        "duplicates": profile(
            b"s", b"k", b"12abc", b"t", b"k", b"[s]\r\nk=1\r\nk=2\r\n[t]\r\nk=3\r\n[s]\r\nk=4\r\n"
        ),
    }


def main():
    for target, seeds in (
        ("frame_assembly", frame_assembly()),
        ("history_decoder", history_decoder()),
        ("route_gate_database", route_gate_database()),
        ("profile_text", profile_text()),
    ):
        folder = CORPUS / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
