#!/usr/bin/python3
"""The autopilot's side of the link for the link's tests, independent of the
unit's code: AES-CBC from a zero block without padding (pycryptodome), the
check of an encrypted body's envelope, and the Mercator of the unit's charts.

  cbc enc|dec KEY DATA   the data (hex) through AES-CBC under the key (hex);
                         a 32-byte key is AES-256, a 16-byte one AES-128
  envelope KEY BODY      decrypts an encrypted body and checks its envelope:
                         a whole number of blocks, at least two; the length
                         word at byte 16 within the body; the bytes after the
                         record are the tail of the IV before the one in
                         block 0 (its counter 11 lower); prints the record
  mercator X Y           a position in 1/6,000,000 degree as Mercator metres
Prints hex (or two integers); exits 1 with a reason when a check fails."""
import math
import struct
import sys

from Cryptodome.Cipher import AES


def cbc(key, data, encrypt):
    c = AES.new(key, AES.MODE_CBC, iv=bytes(16))
    return c.encrypt(data) if encrypt else c.decrypt(data)


def envelope(key, body):
    if len(body) % 16 != 0 or len(body) < 32:
        sys.exit("envelope: %d bytes is not a whole number of blocks (two at least)" % len(body))
    plain = cbc(key, body, False)
    (length,) = struct.unpack_from("<H", plain, 16)
    if length > len(plain) - 18:
        sys.exit("envelope: record length %d beyond the body's %d bytes" % (length, len(plain)))
    (counter,) = struct.unpack_from("<I", plain, 0)
    before = struct.pack("<I", (counter - 11) % 2**32) + plain[4:16]
    tail = plain[18 + length:]
    if len(tail) > 16 or tail != before[16 - len(tail):]:
        sys.exit("envelope: the bytes after the record are not the earlier IV's")
    return plain[18:18 + length]


# The unit's charts: a sphere of radius 6,378,388 m, the latitude first taken
# to the sphere (tan lat' = 0.99328115553 tan lat), 111,323.87 m a degree of
# longitude.
RADIUS = 6378388.0


def mercator(x, y):
    lon = x / 6e6
    lat = math.atan(0.9932811555305968 * math.tan(math.radians(y / 6e6)))
    return round(lon * 111323.8715697006), round(RADIUS * math.log(math.tan(math.pi / 4 + lat / 2)))


def main(argv):
    if argv[0] == "cbc":
        print(cbc(bytes.fromhex(argv[2]), bytes.fromhex(argv[3]), argv[1] == "enc").hex())
    elif argv[0] == "envelope":
        print(envelope(bytes.fromhex(argv[1]), bytes.fromhex(argv[2])).hex())
    elif argv[0] == "mercator":
        print("%d %d" % mercator(int(argv[1]), int(argv[2])))
    else:
        sys.exit("unknown command " + argv[0])


if __name__ == "__main__":
    main(sys.argv[1:])
