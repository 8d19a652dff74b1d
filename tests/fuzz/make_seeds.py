#!/usr/bin/env python3
"""Writes the seed corpus of the list store's fuzz targets (tests/fuzz/corpus_*).

Each seed starts the fuzzer near a path worth exploring; see the comment at
the top of each fuzz_*.cpp for what its input means. Run it again after a
change of an input format:

    python3 tests/fuzz/make_seeds.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
WIDTHS = [100, 50, 18, 18, 300, 26]
ROWS_AT = 9 * 512


def field(text, width, fill=b" "):
    return text[:width] + fill * (width - len(text[:width]))


def record(cells):
    cells = list(cells) + [b""] * (6 - len(cells))
    return b"".join(field(c, w) for c, w in zip(cells, WIDTHS))


def image(rows, tail=b""):
    out = bytearray(ROWS_AT)
    for r in rows:
        out += r
    return bytes(out) + tail


def write(target, name, data):
    folder = os.path.join(HERE, "corpus_" + target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def block(length, body):
    """A padded block of the sealed form: a length byte, the bytes, zeros to 191."""
    data = bytes([length]) + body
    return data + b"\0" * (191 - len(data))


# fuzz_unsealer: the first byte picks the mode.
write("unsealer", "password", b"\x00" + b"hunter2")
write("unsealer", "password_spaces", b"\x00" + b"  lead and trail  ")
write("unsealer", "password_nul_first", b"\x00" + b"\0after-a-nul")
write("unsealer", "block_nul_first", b"\x01" + block(12, b"\0secret-text"))
write("unsealer", "block_spaces_nul", b"\x01" + block(14, b"   \0secret-tx"))
write("unsealer", "block_length_lies", b"\x01" + block(200, b"short"))
write("unsealer", "block_padding_not_zero", b"\x01" + block(3, b"abc") [:-4] + b"junk")
write("unsealer", "block_broken_utf8", b"\x01" + block(6, b"caf\xc3 x"))
write("unsealer", "changed_byte", b"\x02" + b"\x08" + b"password" + b"\x2a\x01")
write("unsealer", "text", b"\x03" + b"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJyg" * 5)

# fuzz_list_reader: a notes file, its notes in rows with gaps and odd fields.
write("list_reader", "gaps_and_odd_fields", image([
    record([b"  Inbox - Mail  ", b"", b"", b"", b" check the folder ", b""]),
    record([b"\0hidden", b"kept", b"", b"", b"orphan text", b""]),
    record([b"Caf\xe9 \x80", b"\x01\x02", b"", b"", b"", b"\xff" * 26]),
    record([b" \0starts with a NUL after a space", b"", b"", b"", b"x", b""]),
    record([b"Editor", b"", b"", b"", b"save often", b""]),
], tail=b"\0" * (19 * 512) + b"bytes after the rows"))

# fuzz_list_roundtrip: three control bytes, then a palist.dat.
passwords = image([
    record([b"Plain", b"me", b"Tab", b"Enter", b"  plain pass  "]),
    record([b"Sealed", b"you", b"Tab", b"Enter", b"SEAL:Secret-Number-One~"]),
    record([b"Nul", b"", b"", b"", b"SEAL:\0after-a-nul-secret~"]),
    record([b"Spaced", b"", b"", b"", b"SEAL:   spaced secret   ~"]),
    record([b"Empty", b"", b"", b"", b"SEAL:~"]),
    record([b"TooLong", b"", b"", b"", b"q" * 250]),
    record([b"\0gone", b"", b"", b"", b"\0plain after a NUL"]),
    record([b"Broken", b"", b"", b"", b"QPW1:" + b"A" * 100]),
])
write("list_roundtrip", "plain_sealed_odd", b"\x00\x00\x00" + passwords)
write("list_roundtrip", "edits_and_another_copy", b"\x03\x00\x1f" + passwords)
write("list_roundtrip", "another_copy_inside_the_save", b"\x07\x00\x25" + passwords)
write("list_roundtrip", "failure_at_a_step", b"\x01\x05\x11" + passwords)
write("list_roundtrip", "crash_at_a_step", b"\x01\x47\x11" + passwords)

# A secret that is a piece of the base64 text the save seals row 1's plain
# password into (the nonces repeat from run to run); found by the fuzzer.
write("list_roundtrip", "secret_inside_a_sealed_text", b"\x01\x05\x11" + image([
    record([b"Plain", b"me", b"Tab", b"Enter", b"  plain pass  "]),
    record([b"Sealed", b"you", b"Tab", b"Enter", b"SEAL:Secret-Number-One~"]),
    record([b"Nul", b"", b"", b"", b"SEAL:\0ad4XsRUO5VWLpgl2CP~"]),
]))
