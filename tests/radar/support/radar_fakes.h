// What the radar sends, recorded instead of sent: datagrams to the scanner,
// setting changes to clients and multicast messages; and a data store and
// mailboxes made fresh for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/gmsg.h"
#include "types.h"

namespace radarfake {

struct Setting {
  U32 u32Address;
  U32 u32Port;
  FOURCHARID id;
  U32 u32Value;
};

struct Multicast {
  U32 u32Address;
  U32 u32Port;
  std::vector<U8> bytes;
};

extern std::vector<std::vector<U8>> g_Datagrams;  // to 255.255.255.255:10001
extern std::vector<Setting> g_Settings;
extern std::vector<Multicast> g_Multicasts;
// Registrations (1) and unregistrations (0) sent to a master.
struct Request {
  U32 u32Address;
  U32 u32Flag;
};
extern std::vector<Request> g_Requests;
extern U32 g_u32FailingClient;  // sends to this address fail (0 = none)
extern bool g_bScannerSendFails;

void vReset();
// The unit's working directory for this test process (the unit reads it once
// per run), emptied of radar recordings.
std::string WorkDir();
std::string Hex(const std::vector<U8> &v);
std::vector<U8> Bytes(std::initializer_list<int> b);

}  // namespace radarfake
