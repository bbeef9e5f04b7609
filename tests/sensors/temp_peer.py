#!/usr/bin/env python3
"""A peer of the unit's water-temperature service (TCP 50624), written from
the wire format alone: the 72-byte little-endian message header and the two
bodies, each its version (1) followed by two 32-bit words.

  temp_peer.py ask UNIT_IP MY_IP USERDATA COUNT
      connects to UNIT_IP:50624 and asks for temperatures (a request with
      register flag 1 and USERDATA, from MY_IP:50624; prints "asked"), then
      prints each of the next COUNT messages the unit sends on that
      connection as "id=0x... body=HEX" (at most 10 s each), and ends by
      taking its request back (register flag 0).
  temp_peer.py serve MY_IP DEGREES
      listens on MY_IP:50624 (prints "listening"), takes one unit's request
      (prints "request flag=F user_data=0x.."), answers on that connection
      with one temperature of DEGREES Celsius and the request's user data
      (prints "sent"), then waits (at most 10 s) until the unit closes the
      connection or takes its request back.
"""
import socket
import struct
import sys

PORT = 50624
SIGNATURE = 0x47534D47
REQUEST = 0x170001
DATA = 0x170002
HEADER_SIZE = 72


def address(ip, port):
    # type 0 (socket), the IPv4 address in its network byte order, the port,
    # eight unused bytes
    return struct.pack("<I", 0) + socket.inet_aton(ip) + struct.pack("<III", port, 0, 0)


def message(msg_id, body, src_ip, dst_ip):
    head = struct.pack("<IIII", SIGNATURE, msg_id, 0, len(body))
    head += address(src_ip, PORT) + address(dst_ip, PORT)
    head += struct.pack("<QQ", 0, 0xFFFFFFFFFFFFFFFF)
    assert len(head) == HEADER_SIZE
    return head + body


def request(flag, user_data):
    return struct.pack("<III", 1, flag, user_data)


def read_exactly(conn, n):
    data = b""
    while len(data) < n:
        chunk = conn.recv(n - len(data))
        if not chunk:
            raise EOFError("the unit closed the connection")
        data += chunk
    return data


def read_message(conn):
    head = read_exactly(conn, HEADER_SIZE)
    signature, msg_id, _flags, size = struct.unpack_from("<IIII", head)
    if signature != SIGNATURE:
        raise ValueError("bad signature %#x" % signature)
    if size > 4096:
        raise ValueError("body of %d bytes" % size)
    return msg_id, read_exactly(conn, size)


def ask(unit_ip, my_ip, user_data, count):
    with socket.create_connection((unit_ip, PORT), timeout=10) as conn:
        conn.sendall(message(REQUEST, request(1, user_data), my_ip, unit_ip))
        print("asked", flush=True)
        for _ in range(count):
            msg_id, body = read_message(conn)
            print("id=%#x body=%s" % (msg_id, body.hex()), flush=True)
        conn.sendall(message(REQUEST, request(0, user_data), my_ip, unit_ip))
    return 0


def serve(my_ip, degrees):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as srv:
        srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        srv.bind((my_ip, PORT))
        srv.listen(4)
        srv.settimeout(10)
        print("listening", flush=True)
        conn, (unit_ip, _port) = srv.accept()
        with conn:
            conn.settimeout(10)
            msg_id, body = read_message(conn)
            if msg_id != REQUEST or len(body) != 12:
                raise ValueError("not a request: %#x of %d bytes" % (msg_id, len(body)))
            _version, flag, user_data = struct.unpack("<III", body)
            print("request flag=%d user_data=%#x" % (flag, user_data), flush=True)
            data = struct.pack("<IIf", 1, user_data, degrees)
            conn.sendall(message(DATA, data, my_ip, unit_ip))
            print("sent", flush=True)
            try:
                read_message(conn)
            except (OSError, EOFError):
                pass
    return 0


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "serve":
        try:
            return serve(sys.argv[2], float(sys.argv[3]))
        except (OSError, EOFError, ValueError) as e:
            print("error=%s" % e, flush=True)
            return 1
    if len(sys.argv) == 6 and sys.argv[1] == "ask":
        try:
            return ask(sys.argv[2], sys.argv[3], int(sys.argv[4], 0), int(sys.argv[5]))
        except (OSError, EOFError, ValueError) as e:
            print("error=%s" % e, flush=True)
            return 1
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main())
