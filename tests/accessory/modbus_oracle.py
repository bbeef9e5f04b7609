#!/usr/bin/python3
"""Decodes accessory-bus frames with pymodbus's Modbus ASCII framer, the
independent check of the unit's frames.

Each input line is "REQ :frame" (what the unit sends) or "RSP :frame" (what
an accessory answers), without CR LF. Each output line holds numbers: the
function code, the address, then for a read request the start register and the
count, for a write request the start register and the values, for a read
reply the values, for a write reply the start register and the count, for an
exception the exception code. A frame the framer refuses gives -1.
"""
import sys

from pymodbus.factory import ClientDecoder, ServerDecoder
from pymodbus.framer.ascii_framer import ModbusAsciiFramer


def decode(kind, text):
    framer = ModbusAsciiFramer(ServerDecoder() if kind == "REQ" else ClientDecoder())
    got = []
    units = list(range(0, 256))
    framer.processIncomingPacket((text + "\r\n").encode("ascii"), got.append, unit=units, single=True)
    if not got:
        return [-1]
    m = got[0]
    row = [m.function_code, m.unit_id]
    if m.function_code & 0x80:
        row.append(m.exception_code)
    elif hasattr(m, "registers") and m.function_code == 3:
        row += list(m.registers)
    elif hasattr(m, "values"):
        row += [m.address] + list(m.values)
    else:
        row += [m.address, m.count]
    return row


def main():
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        kind, text = line.split(" ", 1)
        print(" ".join(str(v) for v in decode(kind, text)))


if __name__ == "__main__":
    main()
