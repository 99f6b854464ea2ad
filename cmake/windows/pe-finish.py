#!/usr/bin/env python3
"""Finishes a linked Windows program as Authenticode signing would leave it
apart from the signature: its length a multiple of 8 (the signature must
start on such a boundary, and a signing tool pads the file to it) and the PE
header's checksum computed over the whole file. Then removing the signature
from a signed copy (osslsigncode remove-signature) gives back these bytes,
and a signed release can be compared with anyone's unsigned build.

    pe-finish.py PROGRAM.exe
"""
import struct
import sys


def checksum_offset(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        sys.exit(f"{sys.argv[1]}: not a PE file")
    # The signature, the COFF header (20 bytes), then the optional header,
    # whose checksum is at 64 in both PE32 and PE32+.
    return pe + 4 + 20 + 64


def pe_checksum(data, skip):
    total = 0
    for (word,) in struct.iter_unpack("<H", data[:len(data) & ~1]):
        total += word
    if len(data) & 1:
        total += data[-1]
    # The checksum field itself counts as zero.
    total -= struct.unpack_from("<H", data, skip)[0] + struct.unpack_from("<H", data, skip + 2)[0]
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def main():
    path = sys.argv[1]
    with open(path, "rb") as file:
        data = bytearray(file.read())
    data += bytes(-len(data) % 8)
    at = checksum_offset(data)
    struct.pack_into("<I", data, at, pe_checksum(data, at))
    with open(path, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
