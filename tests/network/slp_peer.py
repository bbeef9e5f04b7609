#!/usr/bin/env python3
"""An independent SLP version 2 peer, written from RFC 2608 alone (message
layouts of its section 8 onwards; multicast convergence of its section 6.3).

  slp_peer.py serve IFNAME SECONDS URL ATTRS [URL ATTRS ...]
        a service agent on port 427, joined to 239.255.255.253 on IFNAME: it
        answers SrvRqst, AttrRqst and SrvTypeRqst for the services given
        (language "en", scope DEFAULT), prints "ready", and ends after SECONDS.
  slp_peer.py find IFNAME TYPE
        a user agent: a multicast SrvRqst in two rounds (the second listing
        the agents that answered), then an AttrRqst for each URL found (all
        in the same two rounds); prints "url URL" for each URL and
        "attrs URL LIST" for each answer.
  slp_peer.py types IFNAME AUTHORITY
        a multicast SrvTypeRqst; prints "types LIST" for each answer.
  slp_peer.py register IP URL ATTRS
        sends one fresh SrvReg by UDP to the agent at IP; prints "ack N" with
        the agent's error code, or "no answer".
  slp_peer.py decode HEX
        prints the fields of one message, one "name=value" per line; exits 1
        when it is malformed.
"""
import select
import signal
import socket
import struct
import sys
import time

GROUP = "239.255.255.253"
PORT = 427
SRVRQST, SRVRPLY, SRVREG, SRVDEREG, SRVACK, ATTRRQST, ATTRRPLY = 1, 2, 3, 4, 5, 6, 7
SRVTYPERQST, SRVTYPERPLY = 9, 10
FLAG_MCAST = 0x2000


class Reader:
    def __init__(self, data, at):
        self.data, self.at = data, at

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("field beyond the message")
        out = self.data[self.at:self.at + n]
        self.at += n
        return out

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack(">H", self.take(2))[0]

    def text(self):
        return self.take(self.u16()).decode("utf-8")

    def auths(self):
        for _ in range(self.u8()):
            self.take(2)
            length = self.u16()
            if length < 10:
                raise ValueError("short authentication block")
            self.take(length - 4)

    def url_entry(self):
        self.u8()
        lifetime = self.u16()
        url = self.text()
        self.auths()
        return lifetime, url


def header(function, xid, flags, body, lang=b"en"):
    length = 14 + len(lang) + len(body)
    return (struct.pack(">BB", 2, function) + length.to_bytes(3, "big") + struct.pack(">H", flags) +
            (0).to_bytes(3, "big") + struct.pack(">HH", xid, len(lang)) + lang + body)


def text(s):
    b = s.encode("utf-8")
    return struct.pack(">H", len(b)) + b


def decode(data):
    if len(data) < 14 or data[0] != 2:
        raise ValueError("not SLP version 2")
    if int.from_bytes(data[2:5], "big") != len(data):
        raise ValueError("length field differs from the message")
    r = Reader(data, 10)
    out = {"function": data[1], "flags": struct.unpack(">H", data[5:7])[0], "xid": r.u16()}
    out["lang"] = r.text()
    f = out["function"]
    if f == SRVRQST:
        out.update(prlist=r.text(), type=r.text(), scopes=r.text(), predicate=r.text(), spi=r.text())
    elif f == SRVRPLY:
        out["error"] = r.u16()
        if r.at < len(data) or out["error"] == 0:
            out["urls"] = [r.url_entry() for _ in range(r.u16())]
    elif f == SRVREG:
        out["lifetime"], out["url"] = r.url_entry()
        out.update(type=r.text(), scopes=r.text(), attrs=r.text())
        r.auths()
    elif f == SRVDEREG:
        out["scopes"] = r.text()
        out["lifetime"], out["url"] = r.url_entry()
        out["tags"] = r.text()
    elif f == SRVACK:
        out["error"] = r.u16()
    elif f == ATTRRQST:
        out.update(prlist=r.text(), url=r.text(), scopes=r.text(), tags=r.text(), spi=r.text())
    elif f == ATTRRPLY:
        out["error"] = r.u16()
        if r.at < len(data) or out["error"] == 0:
            out["attrs"] = r.text()
            r.auths()
    elif f == SRVTYPERQST:
        out["prlist"] = r.text()
        n = r.u16()
        out["authority"] = "*" if n == 0xFFFF else r.take(n).decode("utf-8")
        out["scopes"] = r.text()
    elif f == SRVTYPERPLY:
        out["error"] = r.u16()
        if r.at < len(data) or out["error"] == 0:
            out["types"] = r.text()
    else:
        raise ValueError("function %d not known here" % f)
    if r.at != len(data):
        raise ValueError("bytes after the body")
    return out


def attributes(attr_list):
    """{tag (lower case): value text} of an attribute list."""
    out, at = {}, 0
    while at < len(attr_list):
        c = attr_list[at]
        if c in " ,":
            at += 1
        elif c == "(":
            end = attr_list.index(")", at)
            tag, _, value = attr_list[at + 1:end].partition("=")
            out[tag.strip().lower()] = value
            at = end + 1
        else:
            end = attr_list.find(",", at)
            end = len(attr_list) if end < 0 else end
            out[attr_list[at:end].strip().lower()] = ""
            at = end
    return out


def filter_matches(predicate, attr_list):
    """Empty, or equality terms alone or joined by "&"."""
    p = predicate.strip()
    if not p:
        return True
    if p.startswith("(&") and p.endswith(")"):
        p = p[2:-1]
    attrs = attributes(attr_list)
    for term in p.replace(")(", ")\n(").split("\n"):
        term = term.strip()
        if not (term.startswith("(") and term.endswith(")") and "=" in term):
            return False
        tag, _, value = term[1:-1].partition("=")
        if attrs.get(tag.strip().lower(), None) is None or attrs[tag.strip().lower()].lower() != value.lower():
            return False
    return True


def type_of(url):
    return url.split("://", 1)[0]


def my_addresses(ifname):
    import fcntl
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    try:
        req = struct.pack("256s", ifname.encode()[:15])
        return [socket.inet_ntoa(fcntl.ioctl(s.fileno(), 0x8915, req)[20:24])]
    except OSError:
        return []
    finally:
        s.close()


def messages(s, seconds, on_malformed):
    """(message, peer) for each datagram that decodes until the time is up."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([s], [], [], max(0.0, end - time.monotonic()))
        if not ready:
            continue
        data, peer = s.recvfrom(65535)
        try:
            yield decode(data), peer
        except (ValueError, UnicodeDecodeError, struct.error):
            on_malformed(peer)


def serve(ifname, seconds, services):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    s.bind(("0.0.0.0", PORT))
    mreq = socket.inet_aton(GROUP) + bytes(4) + struct.pack("i", socket.if_nametoindex(ifname))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_ADD_MEMBERSHIP, mreq)
    mine = my_addresses(ifname)
    print("ready", flush=True)
    for m, peer in messages(s, seconds, lambda peer: None):
        if m["flags"] & FLAG_MCAST and any(a in [x.strip() for x in m.get("prlist", "").split(",")] for a in mine):
            continue
        reply = None
        if m["function"] == SRVRQST:
            urls = [u for u, a in services if type_of(u).lower() == m["type"].lower() or
                    type_of(u).lower().startswith(m["type"].lower() + ":")]
            urls = [u for u in urls if filter_matches(m["predicate"], dict(services)[u])]
            if urls:
                body = struct.pack(">HH", 0, len(urls))
                for u in urls:
                    body += struct.pack(">BH", 0, 65535) + text(u) + b"\0"
                reply = header(SRVRPLY, m["xid"], 0, body)
        elif m["function"] == ATTRRQST:
            found = [a for u, a in services if u == m["url"]]
            if found:
                reply = header(ATTRRPLY, m["xid"], 0, struct.pack(">H", 0) + text(found[0]) + b"\0")
        elif m["function"] == SRVTYPERQST:
            types = []
            for u, _ in services:
                t = type_of(u)
                na = t[len("service:"):].split(":")[0].partition(".")[2]
                if (m["authority"] == "*" or na.lower() == m["authority"].lower()) and t not in types:
                    types.append(t)
            if types:
                reply = header(SRVTYPERPLY, m["xid"], 0, struct.pack(">H", 0) + text(",".join(types)))
        if reply is not None:
            s.sendto(reply, peer)
    s.close()


def ask(ifname, function, build_body, collect):
    """Two multicast rounds of about 300 ms; collect(answer) for each answer."""
    ask_all(ifname, function, [(build_body, collect)])


def ask_all(ifname, function, requests):
    """Each (build_body, collect) of requests asked in the same two multicast
    rounds of about 300 ms, under an XID of its own, the second round of each
    listing the agents that answered it; collect(answer) for each answer."""
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_IF,
                 bytes(4) + bytes(4) + struct.pack("i", socket.if_nametoindex(ifname)))
    s.setsockopt(socket.IPPROTO_IP, socket.IP_MULTICAST_TTL, 255)
    first = int(time.monotonic() * 1000)
    asked = {(first + i) & 0xFFFF: (build, collect, []) for i, (build, collect) in enumerate(requests)}
    for _ in range(2):
        for xid, (build, _, responders) in asked.items():
            s.sendto(header(function, xid, FLAG_MCAST, build(",".join(responders))), (GROUP, PORT))
        for m, peer in messages(s, 0.3, lambda peer: print("malformed answer from %s" % peer[0], flush=True)):
            if m["xid"] not in asked or peer[0] in asked[m["xid"]][2]:
                continue
            asked[m["xid"]][2].append(peer[0])
            asked[m["xid"]][1](m)
    s.close()


def find(ifname, service_type):
    urls = []
    ask(ifname, SRVRQST, lambda pr: text(pr) + text(service_type) + text("DEFAULT") + text("") + text(""),
        lambda m: urls.extend(u for _, u in m.get("urls", []) if u not in urls))
    for u in urls:
        print("url %s" % u, flush=True)
    # Every URL's attributes in the same rounds, printed URL by URL.
    answers = {u: [] for u in urls}
    ask_all(ifname, ATTRRQST,
            [(lambda pr, u=u: text(pr) + text(u) + text("DEFAULT") + text("") + text(""),
              lambda m, u=u: answers[u].append(m.get("attrs", ""))) for u in urls])
    for u in urls:
        for attrs in answers[u]:
            print("attrs %s %s" % (u, attrs), flush=True)


def types(ifname, authority):
    ask(ifname, SRVTYPERQST, lambda pr: text(pr) + text(authority) + text("DEFAULT"),
        lambda m: print("types %s" % m.get("types", ""), flush=True))


def register(ip, url, attrs):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    body = (struct.pack(">BH", 0, 65535) + text(url) + b"\0" + text(type_of(url)) + text("DEFAULT") +
            text(attrs) + b"\0")
    s.sendto(header(SRVREG, 7, 0x4000, body), (ip, PORT))
    ready, _, _ = select.select([s], [], [], 1.0)
    print("ack %d" % decode(s.recvfrom(65535)[0])["error"] if ready else "no answer", flush=True)
    s.close()


def main():
    # Started by a test whose threads block SIGTERM: ending is the test's to ask.
    signal.pthread_sigmask(signal.SIG_UNBLOCK, {signal.SIGTERM})
    a = sys.argv[1:]
    if len(a) >= 5 and a[0] == "serve" and len(a) % 2 == 1:
        serve(a[1], float(a[2]), list(zip(a[3::2], a[4::2])))
    elif len(a) == 3 and a[0] == "find":
        find(a[1], a[2])
    elif len(a) == 3 and a[0] == "types":
        types(a[1], a[2])
    elif len(a) == 4 and a[0] == "register":
        register(a[1], a[2], a[3])
    elif len(a) == 2 and a[0] == "decode":
        try:
            fields = decode(bytes.fromhex(a[1]))
        except (ValueError, UnicodeDecodeError, struct.error) as e:
            print("error=%s" % e)
            return 1
        for k, v in fields.items():
            print("%s=%s" % (k, v))
    else:
        print(__doc__)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main())
