#!/usr/bin/env python3
"""An independent peer of the unit's network messages, written from the wire
format alone: the 72-byte little-endian header and the packed bodies.

  gmsg_peer.py send IP PORT U8 U32
                            connects to a mailbox and sends it the test
                            message {U8, U32} as a plain message.
  gmsg_peer.py alarm-peer MY_IP UNIT_IP PORT PRIORITY
                            a unit's alarm peer: listens on MY_IP:PORT
                            (prints "listening"), takes one alarm message
                            (prints "received activate=A priority=P"), then
                            sends the unit at UNIT_IP:PORT a clear of PRIORITY
                            (prints "sent").
  gmsg_peer.py decode HEX   prints the header fields and, for the bodies it
                            knows (status, {U8, U32}, data-store fetch), the
                            body fields, one "name=value" per line; exits 1 on
                            a malformed message.
"""
import struct
import sys

HEADER = struct.Struct("<IIII" + "I4sIII" * 2 + "QQ")
SIGNATURE = 0x47534D47
POINTER_MARKER = 0x87654321


def decode_header(data):
    if len(data) < HEADER.size:
        raise ValueError("short header")
    f = HEADER.unpack_from(data)
    if f[0] != SIGNATURE or data[:4] != b"GMSG":
        raise ValueError("bad signature")
    out = {"id": f[1], "flags": f[2], "size": f[3],
           "src": "%d:%s:%d" % (f[4], ".".join(str(b) for b in f[5]), f[6]),
           "dst": "%d:%s:%d" % (f[9], ".".join(str(b) for b in f[10]), f[11]),
           "token": f[14], "reply_token": f[15]}
    if len(data) != HEADER.size + out["size"]:
        raise ValueError("length is not 72 + size")
    return out


def decode_body(msg_id, body):
    if msg_id == 0x1:  # status: version, status, request id, user token
        version, status, req, token = struct.unpack("<IIIQ", body)
        return {"version": version, "status": status, "request_id": req, "request_token": token}
    if msg_id == 0x30001:  # data-store fetch: version, marker, text and zero
        version, marker = struct.unpack_from("<II", body)
        if marker == 0:
            return {"version": version, "data_id": ""}
        text = body[8:]
        if not text.endswith(b"\0") or b"\0" in text[:-1]:
            raise ValueError("id not one terminated text")
        return {"version": version, "data_id": text[:-1].decode("ascii")}
    if msg_id == 0x2:  # test message: a structure {U8, U32}
        version, u8, u32 = struct.unpack("<IBI", body)
        return {"version": version, "u8": u8, "u32": u32}
    return {}


def encode_test_message(u8, u32, dst_ip, dst_port):
    body = struct.pack("<IBI", 1, u8, u32)
    zero = bytes(4)
    header = HEADER.pack(SIGNATURE, 0x2, 0, len(body),
                         0, zero, 0, 0, 0,
                         0, bytes(int(x) for x in dst_ip.split(".")), dst_port, 0, 0,
                         0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF)
    return header + body


def read_message(conn):
    data = b""
    while len(data) < HEADER.size:
        chunk = conn.recv(HEADER.size - len(data))
        if not chunk:
            raise ValueError("closed within the header")
        data += chunk
    size = HEADER.unpack_from(data)[3]
    while len(data) < HEADER.size + size:
        chunk = conn.recv(HEADER.size + size - len(data))
        if not chunk:
            raise ValueError("closed within the body")
        data += chunk
    return decode_header(data), data[HEADER.size:]


def alarm_peer(my_ip, unit_ip, port, priority):
    import socket
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as srv:
        srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        srv.bind((my_ip, port))
        srv.listen(4)
        srv.settimeout(10)
        print("listening", flush=True)
        conn, _ = srv.accept()
        with conn:
            conn.settimeout(10)
            fields, body = read_message(conn)
            if fields["id"] != 0x190001:
                raise ValueError("not an alarm message: %#x" % fields["id"])
            version, activate, prio = struct.unpack("<III", body)
            print("received activate=%d priority=%d" % (activate, prio), flush=True)
    body = struct.pack("<III", 1, 0, priority)
    header = HEADER.pack(SIGNATURE, 0x190001, 0, len(body),
                         0, bytes(int(x) for x in my_ip.split(".")), port, 0, 0,
                         0, bytes(int(x) for x in unit_ip.split(".")), port, 0, 0,
                         0, 0xFFFFFFFFFFFFFFFF)
    with socket.create_connection((unit_ip, port), timeout=10) as s:
        s.sendall(header + body)
    print("sent", flush=True)


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "alarm-peer":
        alarm_peer(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
        return 0
    if len(sys.argv) == 6 and sys.argv[1] == "send":
        import socket
        ip, port = sys.argv[2], int(sys.argv[3])
        with socket.create_connection((ip, port), timeout=5) as s:
            s.sendall(encode_test_message(int(sys.argv[4]), int(sys.argv[5]), ip, port))
        return 0
    if len(sys.argv) != 3 or sys.argv[1] != "decode":
        print(__doc__)
        return 2
    data = bytes.fromhex(sys.argv[2])
    try:
        fields = decode_header(data)
        fields.update(decode_body(fields["id"], data[HEADER.size:]))
    except (ValueError, struct.error) as e:
        print("error=%s" % e)
        return 1
    for k, v in fields.items():
        print("%s=%s" % (k, v))
    return 0


if __name__ == "__main__":
    sys.exit(main())
