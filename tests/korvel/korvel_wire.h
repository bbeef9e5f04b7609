// The test autopilot's side of the link's wire: the message header and the
// records written by hand from the wire format, and the independent Python
// program (korvel_oracle.py, Debian's python3 where pycryptodome lives) for
// its cipher, its check of an encrypted body's envelope and its Mercator.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "korvel_oracle.h"
#include "types.h"
#include "build_paths.h"

namespace korvelwire {

using korvel_oracle::Bytes;
using korvel_oracle::hex;

constexpr U16 kPilotPort = 50945, kUnitPort = 50944;
// Both addresses lie on the test's own "eth0": the unit's first, the
// autopilot's second.
inline const char *const kUnitIp = "10.20.0.1";
inline const char *const kPilotIp = "10.20.0.2";
// The header before every body: magic, id, flags, length, two addresses and
// the tokens.
constexpr size_t kHeaderBytes = 72;

// The Python side's printed answer, or "" when it refused the input.
inline std::string python(const std::string &args) {
  std::string out;
  FILE *p = popen(("/usr/bin/python3 " + build_paths::Source("tests/korvel/korvel_oracle.py") + " " + args).c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (pclose(p) != 0) {
    ADD_FAILURE() << "korvel_oracle.py " << args.substr(0, 80) << " failed";
    return "";
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}
inline std::string hexOf(const Bytes &b) {
  static const char *const kDigits = "0123456789abcdef";
  std::string s;
  for (U8 c : b) s += {kDigits[c >> 4], kDigits[c & 15]};
  return s;
}
// AES-CBC from a zero block without padding, as the autopilot computes it.
inline Bytes cbc(const Bytes &key, const Bytes &in, bool bEncrypt) {
  return hex(python(std::string("cbc ") + (bEncrypt ? "enc " : "dec ") + hexOf(key) + " " + hexOf(in)));
}
// An encrypted body the unit sent, decrypted and its envelope checked: the
// record inside it.
inline Bytes opened(const Bytes &key, const Bytes &body) {
  return hex(python("envelope " + hexOf(key) + " " + hexOf(body)));
}

inline void put32(Bytes &b, U32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<U8>(v >> (8 * i)));
}
inline U32 get32(const U8 *p) { return U32(p[0]) | U32(p[1]) << 8 | U32(p[2]) << 16 | U32(p[3]) << 24; }

inline void putAddress(Bytes &b, const char *ip, U32 port) {
  put32(b, 0);
  in_addr a{};
  inet_pton(AF_INET, ip, &a);
  const U8 *p = reinterpret_cast<const U8 *>(&a.s_addr);
  b.insert(b.end(), p, p + 4);
  put32(b, port);
  put32(b, 0);
  put32(b, 0);
}

// A message from the autopilot to the unit: the header, then the body.
inline Bytes message(U32 id, const Bytes &body) {
  Bytes m;
  put32(m, 0x47534D47);
  put32(m, id);
  put32(m, 0);
  put32(m, static_cast<U32>(body.size()));
  putAddress(m, kPilotIp, kPilotPort);
  putAddress(m, kUnitIp, kUnitPort);
  for (int i = 0; i < 16; ++i) m.push_back(i == 0 ? 9 : 0);  // token 9, no reply token
  m.insert(m.end(), body.begin(), body.end());
  return m;
}

// A structure's body: its version word 1, then the words given.
inline Bytes record(std::initializer_list<U32> words) {
  Bytes b;
  put32(b, 1);
  for (U32 w : words) put32(b, w);
  return b;
}

// Authentication: the key shared by the unit and the autopilot (00 01 ...
// 1F), the data key the autopilot hands over, and its request (command 7,
// the data key, its challenge) encrypted under the shared key.
inline Bytes authKey() {
  Bytes k;
  for (int i = 0; i < 32; ++i) k.push_back(static_cast<U8>(i));
  return k;
}
inline Bytes dataKey() { return hex("2b7e151628aed2a6abf7158809cf4f3c"); }
inline Bytes authRequest() {
  Bytes plain = hex("0700000000000000000000000000aabb");
  const Bytes data = dataKey(), challenge = hex("6bc1bee22e409f96e93d7e117393172a");
  plain.insert(plain.end(), data.begin(), data.end());
  plain.insert(plain.end(), challenge.begin(), challenge.end());
  return cbc(authKey(), plain, true);
}

// Exactly n bytes from a socket; false when it ends first.
inline bool readAll(int fd, U8 *p, size_t n) {
  while (n > 0) {
    const ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

}  // namespace korvelwire
