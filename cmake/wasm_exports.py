"""Keeps, of a WebAssembly module's exports, the functions named and the memory.

    python3 wasm_exports.py MODULE.wasm NAME...

emscripten exports helpers of its own beside the functions asked for
(_initialize, stackAlloc and the like, the function table); nothing in the
module refers to its own exports, so they are dropped from the export section
alone, and the module's code stays as emscripten wrote it. Exits 1, naming
them, where a named function is not exported at all.
"""

import sys


def leb128(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def read_leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sections(data):
    """(id, start of its contents, end) of each section after the header."""
    at = 8
    while at < len(data):
        section_id = data[at]
        size, start = read_leb128(data, at + 1)
        yield section_id, at, start, start + size
        at = start + size


def exports(data, start, end):
    """(name, kind, the entry's bytes) of each export."""
    count, at = read_leb128(data, start)
    for _ in range(count):
        entry = at
        length, at = read_leb128(data, at)
        name = data[at:at + length].decode("utf-8")
        kind = data[at + length]
        _, at = read_leb128(data, at + length + 1)
        yield name, kind, data[entry:at]


FUNCTION, MEMORY = 0, 2  # kinds of export
EXPORTS = 7  # the export section's id


def main(path, names):
    data = open(path, "rb").read()
    if data[:8] != b"\0asm\x01\0\0\0":
        sys.exit("%s: no WebAssembly module" % path)
    wanted = set(names)
    out = bytearray(data[:8])
    found = set()
    for section_id, header, start, end in sections(data):
        if section_id != EXPORTS:
            out += data[header:end]
            continue
        kept = [(name, entry) for name, kind, entry in exports(data, start, end)
                if (kind == FUNCTION and name in wanted) or kind == MEMORY]
        found = {name for name, _ in kept}
        contents = leb128(len(kept)) + b"".join(entry for _, entry in kept)
        out += bytes([EXPORTS]) + leb128(len(contents)) + contents
    missing = sorted(wanted - found)
    if missing:
        sys.exit("%s exports none of: %s" % (path, " ".join(missing)))
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
