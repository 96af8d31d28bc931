"""Turns a true-colour X window dump (xwd, on standard input) into a PNG file, with the
standard library only."""
import struct
import sys
import zlib


def main(out_path):
    data = sys.stdin.buffer.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd_to_png: only true-colour ZPixmap dumps are supported")
    pixels = data[header_size + 12 * ncolors:]
    step = bits_per_pixel // 8
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        rows.append(0)
        if byte_order == 0:  # least significant byte first: B, G, R(, X)
            rgb = bytearray(width * 3)
            rgb[0::3] = line[2::step]
            rgb[1::3] = line[1::step]
            rgb[2::3] = line[0::step]
        else:
            rgb = bytearray(width * 3)
            off = step - 3
            rgb[0::3] = line[off::step]
            rgb[1::3] = line[off + 1::step]
            rgb[2::3] = line[off + 2::step]
        rows += rgb

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    with open(out_path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1])
