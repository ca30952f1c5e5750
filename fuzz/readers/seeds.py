#!/usr/bin/env python3
"""Writes small well-formed pictures of every format the reader fuzzer reaches, one folder per
reader name (BMP GIF JPG LBM PCX PNG PNM TGA XCF XPM XV ...), as the fuzzer's seeds:
    fuzz/readers/seeds.py FOLDER [JPEG_FILE...]
JPEG has no writer here: the JPEG files given are copied into FOLDER/JPG."""
import os
import shutil
import struct
import sys
import zlib

W, H = 4, 3
RGB = [((x * 80) % 256, (y * 90) % 256, ((x + y) * 40) % 256) for y in range(H) for x in range(W)]


def bmp(bits):
    """A bottom-up BMP of 8 (palette), 24 or 32 bits per pixel."""
    rows = []
    for y in reversed(range(H)):
        row = b""
        for x in range(W):
            r, g, b = RGB[y * W + x]
            row += bytes([(y * W + x) % 4]) if bits == 8 else bytes([b, g, r] + ([255] if bits == 32 else []))
        rows.append(row + b"\0" * (-len(row) % 4))
    palette = b"".join(bytes([i * 60, 255 - i * 60, i * 30, 0]) for i in range(4)) if bits == 8 else b""
    data = b"".join(rows)
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, bits, 0, len(data), 2835, 2835, 4 if bits == 8 else 0, 0)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


def tga(kind):
    """Uncompressed 24-bit, run-length 32-bit or colour-mapped TGA."""
    if kind == "map":
        head = struct.pack("<BBBHHBHHHHBB", 0, 1, 1, 0, 4, 24, 0, 0, W, H, 8, 0)
        return head + b"".join(bytes([i * 60, 255 - i * 60, i * 30]) for i in range(4)) + bytes(i % 4 for i in range(W * H))
    bits = 32 if kind == "rle" else 24
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 10 if kind == "rle" else 2, 0, 0, 0, 0, 0, W, H, bits, 0x20)
    pixels = [bytes([b, g, r] + ([200] if bits == 32 else [])) for r, g, b in RGB]
    if kind != "rle":
        return head + b"".join(pixels)
    body = bytes([0x80 | 3]) + pixels[0] + bytes([W * H - 5]) + b"".join(pixels[4:])
    return head + body


def png(colour, depth=8):
    """A PNG of colour type 0, 2, 3 or 6."""
    channels = {0: 1, 2: 3, 3: 1, 6: 4}[colour]
    raw = b""
    for y in range(H):
        raw += b"\0"
        for x in range(W):
            r, g, b = RGB[y * W + x]
            raw += bytes([r, g, b, 128][:channels]) if colour != 3 else bytes([(x + y) % 4])

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, depth, colour, 0, 0, 0))
    if colour == 3:
        out += chunk(b"PLTE", bytes(range(12))) + chunk(b"tRNS", b"\xff\x80")
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def pnm(kind):
    grey = [sum(p) // 3 for p in RGB]
    head = b"P%d\n# seed\n%d %d\n" % (kind, W, H)
    if kind == 1:
        return head + b" ".join(b"%d" % (g > 127) for g in grey) + b"\n"
    if kind == 4:
        return head + bytes([0b10100000, 0b01010000, 0b11110000])
    head += b"255\n"
    if kind == 2:
        return head + b" ".join(b"%d" % g for g in grey) + b"\n"
    if kind == 3:
        return head + b" ".join(b"%d %d %d" % p for p in RGB) + b"\n"
    return head + (bytes(grey) if kind == 5 else b"".join(bytes(p) for p in RGB))


def xpm():
    rows = ['"' + "".join(".#o+"[(x + y) % 4] for x in range(W)) + '"' for y in range(H)]
    colours = ['". c None"', '"# c #FF0000"', '"o c red"', '"+ s mask c #00ff7f"']
    return ("/* XPM */\nstatic char *seed[] = {\n\"%d %d 4 1\",\n" % (W, H) + ",\n".join(colours + rows) + "};\n").encode()


def pcx(bits):
    """An 8-bit PCX with its palette at the end, or a 24-bit one of three planes; run-length."""
    planes = 3 if bits == 24 else 1
    head = struct.pack("<BBBBHHHHHH", 10, 5, 1, 8, 0, 0, W - 1, H - 1, 72, 72) + bytes(48)
    head += struct.pack("<BBHH", 0, planes, W, 1) + bytes(58)
    body = b""
    for y in range(H):
        for p in range(planes):
            for x in range(W):
                v = RGB[y * W + x][p] if planes == 3 else (x + y) % 4
                body += bytes([0xC1, v]) if v >= 0xC0 or x == 0 else bytes([v])
    if planes == 1:
        body += b"\x0c" + bytes(range(256)) * 3
    return head + body


def gif(interlace=False):
    """A GIF of 2-bit codes: a clear code after every two pixels keeps the code size at 3 bits."""
    codes = [4]
    for i in range(W * H):
        codes.append((i // W + i) % 4)
        if i % 2 == 1:
            codes.append(4)
    codes.append(5)
    bits = "".join(format(c, "03b")[::-1] for c in codes)
    bits += "0" * (-len(bits) % 8)
    data = bytes(int(bits[i:i + 8][::-1], 2) for i in range(0, len(bits), 8))
    out = b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF1, 0, 0) + bytes(range(12))
    out += b"\x21\xf9\x04\x01\x00\x00\x00\x00"
    out += b"\x2c" + struct.pack("<HHHHB", 0, 0, W, H, 0x40 if interlace else 0) + b"\x02"
    return out + bytes([len(data)]) + data + b"\x00\x3b"


def iff(form, compress):
    """An ILBM (planar, 2 planes) or PBM (chunky) picture, run-length or plain."""
    planes = 2 if form == b"ILBM" else 8
    bmhd = struct.pack(">HHhhBBBBHBBhh", W, H, 0, 0, planes, 0, compress, 0, 0, 10, 11, W, H)
    body = b""
    for y in range(H):
        if form == b"ILBM":
            for p in range(planes):
                row = bytes([sum((((x + y) % 4) >> p & 1) << (7 - x) for x in range(W)), 0])
                body += (b"\x01" + row) if compress else row
        else:
            row = bytes((x + y) % 4 for x in range(W))
            body += (b"\x03" + row) if compress else row
    chunks = b""
    for kind, data in ((b"BMHD", bmhd), (b"CMAP", bytes(range(12))), (b"BODY", body)):
        chunks += kind + struct.pack(">I", len(data)) + data + b"\0" * (len(data) % 2)
    return b"FORM" + struct.pack(">I", 4 + len(chunks)) + form + chunks


def xcf(compression):
    """An XCF of one RGB layer and no channel, plain (0) or run-length (1) tiles."""
    def prop(kind, data):
        return struct.pack(">II", kind, len(data)) + data

    head = b"gimp xcf file\0" + struct.pack(">III", W, H, 0)
    head += prop(17, bytes([compression])) + prop(0, b"")
    layer_at = len(head) + 12
    name = b"seed\0"
    layer = struct.pack(">III", W, H, 0) + struct.pack(">I", len(name)) + name
    layer += prop(11, struct.pack(">I", 255)) + prop(8, struct.pack(">I", 1)) + prop(0, b"")
    hier_at = layer_at + len(layer) + 8
    level_at = hier_at + 12 + 8
    tile_at = level_at + 8 + 8
    if compression == 0:
        tile = b"".join(bytes(p) for p in RGB)
    else:
        tile = b""
        for c in range(3):
            tile += bytes([W * H - 1]) + bytes(p[c] for p in RGB)
    return (head + struct.pack(">III", layer_at, 0, 0) + layer + struct.pack(">II", hier_at, 0)
            + struct.pack(">III", W, H, 3) + struct.pack(">II", level_at, 0)
            + struct.pack(">II", W, H) + struct.pack(">II", tile_at, 0) + tile)


def xv():
    return b"P7 332\n#XVVERSION:Version 2.28\n#END_OF_COMMENTS\n%d %d 255\n" % (W, H) + bytes(range(W * H))


def ico(kind):
    """A one-image ICO (1) or CUR (2) holding an 8-bit bitmap with its mask."""
    pixels = bytes((x + y) % 4 for y in range(H) for x in range(W))
    rows = b"".join(pixels[y * W:(y + 1) * W] for y in reversed(range(H)))
    mask = bytes(4 * H)
    info = struct.pack("<IiiHHIIiiII", 40, W, H * 2, 1, 8, 0, 0, 0, 0, 4, 0)
    palette = b"".join(bytes([i * 60, 255 - i * 60, i * 30, 0]) for i in range(4))
    image = info + palette + rows + mask
    return struct.pack("<HHH", 0, kind, 1) + struct.pack("<BBBBHHII", W, H, 4, 0, 1, 8, len(image), 22) + image


def main():
    folder = sys.argv[1]
    seeds = {
        "BMP": [bmp(8), bmp(24), bmp(32)],
        "TGA": [tga("raw"), tga("rle"), tga("map")],
        "PNG": [png(0), png(2), png(3), png(6)],
        "PNM": [pnm(k) for k in range(1, 7)],
        "XPM": [xpm()],
        "PCX": [pcx(8), pcx(24)],
        "GIF": [gif(), gif(True)],
        "LBM": [iff(b"ILBM", 0), iff(b"ILBM", 1), iff(b"PBM ", 0), iff(b"PBM ", 1)],
        "XCF": [xcf(0), xcf(1)],
        "XV": [xv()],
        "ICO": [ico(1)],
        "CUR": [ico(2)],
    }
    for reader, files in seeds.items():
        os.makedirs(os.path.join(folder, reader), exist_ok=True)
        for i, data in enumerate(files):
            with open(os.path.join(folder, reader, "seed%d" % i), "wb") as out:
                out.write(data)
    os.makedirs(os.path.join(folder, "JPG"), exist_ok=True)
    for i, path in enumerate(sys.argv[2:]):
        shutil.copy(path, os.path.join(folder, "JPG", "seed%d" % i))


main()
