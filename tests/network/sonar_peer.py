#!/usr/bin/env python3
"""The ping server of another display unit, written from the wire formats
alone: typed messages on TCP (the 72-byte little-endian header and packed
bodies led by their version word) and pings as segmented UDP (a 16-byte part
header and 1,024 payload bytes per datagram).

  sonar_peer.py MY_IP     serves TCP MY_IP:50688 and prints "listening".

A registration (message 0x180001 with a non-zero flag) is answered, unless the
peer is silent, by connecting to the client's port 50688 and sending it a
transducer change (0x180005), the server's first message. Commands, one a
line on standard input, each answered on standard output:

  pings FIRST COUNT FREQ  sends COUNT pings (indexes from FIRST, transmit
                          frequency FREQ Hz) to 239.0.c.d:50880, c.d being
                          MY_IP's last two numbers; "sent COUNT"
  silent                  from now on answers nothing; "ok"
  return                  answers again; "ok"
  report                  "request FLAG LIMIT SOURCE" for each request taken
                          since the last report, "depth N" with the number of
                          depth messages (0x180004) taken so far, then "end"
"""
import select
import socket
import struct
import sys
import threading

HEADER = struct.Struct("<IIII" + "I4sIII" * 2 + "QQ")
SIGNATURE = 0x47534D47
REQUEST_DATA, PING_DEPTH, TRANSDUCER_CHANGE = 0x180001, 0x180004, 0x180005
PORT, STREAM_PORT = 50688, 50880
NO_TOKEN = 0xFFFFFFFFFFFFFFFF
PART_PAYLOAD = 1024
SUPPORTED_BEAMS, TRANSDUCER = 0x2, 5

lock = threading.Lock()
state = {"silent": False, "requests": [], "depth": 0}


def message(my_ip, to_ip, msg_id, body):
    header = HEADER.pack(SIGNATURE, msg_id, 0, len(body),
                         0, socket.inet_aton(my_ip), PORT, 0, 0,
                         0, socket.inet_aton(to_ip), PORT, 0, 0,
                         NO_TOKEN, NO_TOKEN)
    return header + body


def messages(buffer):
    """Whole messages at the start of a buffer, and what is left."""
    out = []
    while len(buffer) >= HEADER.size:
        fields = HEADER.unpack_from(buffer)
        if fields[0] != SIGNATURE:
            raise ValueError("bad signature")
        end = HEADER.size + fields[3]
        if len(buffer) < end:
            break
        out.append((fields[1], buffer[HEADER.size:end]))
        buffer = buffer[end:]
    return out, buffer


def ping(index, frequency):
    """The unit's 276-byte ping record and its samples, every field a value of its index."""
    samples = 500 + 37 * index % 3000
    fish = bytearray(196)
    count = index % 7
    struct.pack_into("<BB", fish, 0, count, 0)
    for k in range(6):
        struct.pack_into("<IBBBBB3xBBBxIIII", fish, 4 + 32 * k, 100 * k + index, k % 3, 200 + k, 1, 0, 1,
                         40, 250, 0, 10, 900, 300 + k, 0xDEADBEEF)
    record = bytearray(276)
    struct.pack_into("<BBBBIII", record, 0, 1, index % 4, 16 + index % 5, 1, samples, 0x11111111, 0x22222222)
    struct.pack_into("<B3xIHH", record, 16, 0, 26, 100 + index, 50 + index)
    record[28:224] = fish
    struct.pack_into("<B3xiiffBBBxIIB3xIB3xIB3x", record, 224, 1, -9000000 + index, 5000000 + index, 3.5 + index,
                     -0.5, 9, 31, TRANSDUCER, frequency, 100000 + index, 2, index, 0, 0x00010085 + index, 0)
    data = bytes((j * 7 + index) & 0xFF for j in range(samples))
    return bytes(record) + data


def send_pings(my_ip, first, count, frequency, sequence):
    group = "239.0.%s" % ".".join(my_ip.split(".")[2:])
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF, socket.inet_aton(my_ip))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 1)
    for index in range(first, first + count):
        body = ping(index, frequency)
        parts = (len(body) + PART_PAYLOAD - 1) // PART_PAYLOAD
        for part in range(parts):
            chunk = body[part * PART_PAYLOAD:(part + 1) * PART_PAYLOAD]
            datagram = struct.pack("<IIII", sequence[0], part, parts, len(body)) + chunk.ljust(PART_PAYLOAD, b"\0")
            s.sendto(datagram, (group, STREAM_PORT))
        sequence[0] += 1
    s.close()


def serve(my_ip, listener):
    conns = {}
    while True:
        ready, _, _ = select.select([listener] + list(conns), [], [], 0.2)
        for r in ready:
            if r is listener:
                conn, _ = listener.accept()
                conns[conn] = b""
                continue
            data = r.recv(65536)
            if not data:
                del conns[r]
                r.close()
                continue
            taken, conns[r] = messages(conns[r] + data)
            client = r.getpeername()[0]
            for msg_id, body in taken:
                answer = handle(my_ip, client, msg_id, body)
                if answer is not None:
                    conns[answer] = b""


def handle(my_ip, client, msg_id, body):
    with lock:
        silent = state["silent"]
        if msg_id == PING_DEPTH:
            state["depth"] += 1
            return None
        if msg_id != REQUEST_DATA:
            return None
        version, flag, limit, source = struct.unpack("<IIII", body)
        state["requests"].append("request %d %d %d" % (flag, limit, source))
    if flag == 0 or silent or version != 1:
        return None
    # The server's first message to a new client, on a connection that stays
    # open as a server's does (a client takes a closed one for a lost server)
    # and that the client may send on as well.
    answer = message(my_ip, client, TRANSDUCER_CHANGE, struct.pack("<III", 1, SUPPORTED_BEAMS, TRANSDUCER))
    s = socket.create_connection((client, PORT), timeout=5)
    s.sendall(answer)
    return s


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    my_ip = sys.argv[1]
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((my_ip, PORT))
    listener.listen(8)
    threading.Thread(target=serve, args=(my_ip, listener), daemon=True).start()
    print("listening", flush=True)
    sequence = [1]
    for line in sys.stdin:
        words = line.split()
        if words[:1] == ["pings"] and len(words) == 4:
            send_pings(my_ip, int(words[1]), int(words[2]), int(words[3]), sequence)
            print("sent %s" % words[2], flush=True)
        elif words in (["silent"], ["return"]):
            with lock:
                state["silent"] = words[0] == "silent"
            print("ok", flush=True)
        elif words == ["report"]:
            with lock:
                for r in state["requests"]:
                    print(r)
                state["requests"] = []
                print("depth %d" % state["depth"])
            print("end", flush=True)
        else:
            print("unknown command", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
