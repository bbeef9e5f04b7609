// Helpers of the network tests: bytes as hex, and the independent Python peer.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "types.h"

inline std::string NetHex(const U8 *p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

// Runs the Python peer on a message; its "name=value" lines, or "" when it fails.
inline std::string NetPeerDecode(const std::vector<U8> &message) {
  const char *src = std::getenv("VELMAR_SOURCE_DIR");
  std::string cmd = std::string("python3 ") + (src != nullptr ? src : ".") + "/tests/network/gmsg_peer.py decode " +
                    NetHex(message.data(), message.size());
  FILE *f = popen(cmd.c_str(), "r");
  if (f == nullptr) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, f) != nullptr) out += buf;
  return pclose(f) == 0 ? out : "";
}

#include "network/gmsg.h"

// A mailbox record as registration leaves it, without a socket.
inline GMSG_MAILBOX Mailbox(const GMSG_MAP_INFO *pMap) {
  GMSG_MAILBOX m{};
  m.RtxcMailbox = 5;
  m.pMsgMapInfoArray = pMap;
  m.MsgRequestInfo.RequestMutex = RES_GMSG_MBOX_LIST;
  m.MsgSocketInfo.SocketInfoMutex = RES_GMSG_MBOX_LIST;
  m.MsgObject.Socket.nSocket = -1;
  return m;
}
