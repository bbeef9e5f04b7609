/*
 * Stands in for the message layer's three send functions so that a test can inspect what the radar
 * sends. Each function checks parts of the destination or message with gtest expectations, then
 * copies the content into one of the global lists. A send made to fail returns FALSE and leaves no
 * record. The lists and failure switches are shared by the whole process, so vReset has to run
 * between tests.
 */
#include "radar_fakes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "LSVC/l_utils.h"
#include "network/u_gmsg.h"
#include "radar/u_radar.h"
#include "runtime/h_memory.h"
#include "temp_dir.h"

namespace radarfake {

std::vector<std::vector<U8>> g_Datagrams;
std::vector<Setting> g_Settings;
std::vector<Multicast> g_Multicasts;
std::vector<Request> g_Requests;
U32 g_u32FailingClient = 0;
bool g_bScannerSendFails = false;

std::string WorkDir() {
  static const std::string dir = [] {
    const std::string d = testsupport::MakeProcessTempDir("radar-cwd");
    // Must run before the unit first reads its path, because a later change would not be seen; the
    // expectation below catches a read that came too early.
    setenv("VELMAR_CWD", d.c_str(), 1);
    return d;
  }();
  EXPECT_EQ(std::string(L_UTILS_cpGetPathnamePtr()), dir);
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("RadarRecording", 0) == 0) std::filesystem::remove(e.path());
  return dir;
}

void vReset() {
  g_Datagrams.clear();
  g_Settings.clear();
  g_Multicasts.clear();
  g_Requests.clear();
  g_u32FailingClient = 0;
  g_bScannerSendFails = false;
}

std::string Hex(const std::vector<U8> &v) {
  std::string s;
  // Room for a space, two digits and the terminator; 0x26, 0xA0 becomes "26 A0".
  char b[4];
  for (U8 x : v) {
    std::snprintf(b, sizeof b, s.empty() ? "%02X" : " %02X", x);
    s += b;
  }
  return s;
}

std::vector<U8> Bytes(std::initializer_list<int> b) {
  std::vector<U8> v;
  for (int x : b) v.push_back(static_cast<U8>(x));
  return v;
}

}  // namespace radarfake

using namespace radarfake;

// The test's own objects come first on the link line, so these win over the
// message layer's.
BOOLEAN U_GMSG_bSendUdpMsgNoReply(MBOX, GMSG_ADDRESS *pDst, GMSG_ID_TYPE, const G_DATA_TYPE *, void *pData, U64,
                                  U32 u32Len) {
  EXPECT_EQ(pDst->uAddr.Socket.u32Address, 0xFFFFFFFFu);
  EXPECT_EQ(pDst->uAddr.Socket.u32Port, 10001u);
  if (g_bScannerSendFails) return FALSE;
  const U8 *p = static_cast<const U8 *>(pData);
  g_Datagrams.emplace_back(p, p + u32Len);
  return TRUE;
}

BOOLEAN U_GMSG_bSendMsgNoReply(MBOX, GMSG_ADDRESS *pDst, GMSG_ID_TYPE eMsgId, const G_DATA_TYPE *, void *pData, U64) {
  // Tested before the message kinds part, so registrations to this address fail as well as setting
  // changes.
  if (pDst->uAddr.Socket.u32Address == g_u32FailingClient) return FALSE;
  if (eMsgId == GMSG_ID_RADAR_REQUEST_DATA) {
    g_Requests.push_back({pDst->uAddr.Socket.u32Address, static_cast<const radarRequestDataType *>(pData)->registerFlag});
    return TRUE;
  }
  EXPECT_EQ(eMsgId, GMSG_ID_RADAR_SETTING_CHANGE);
  const auto *m = static_cast<const RADAR_SETTING_CHANGE *>(pData);
  EXPECT_EQ(m->Cmd, CMD_ID_RADAR_SETTING_CHANGE);
  EXPECT_EQ(m->bValid, TRUE);
  g_Settings.push_back({pDst->uAddr.Socket.u32Address, pDst->uAddr.Socket.u32Port, m->FourCharId, m->dbValue});
  return TRUE;
}

BOOLEAN U_GMSG_bSendMsgNoReplyAlt(MBOX, GMSG_ADDRESS *pDst, GMSG_ID_TYPE, const G_DATA_TYPE *, void *pData, U64,
                                  GMSG_ALT_TRANSPORT *alt) {
  EXPECT_TRUE(alt->bRaw);
  EXPECT_TRUE(alt->u32MultiPacket);
  const U8 *p = static_cast<const U8 *>(pData);
  // The bytes are copied out here because the buffer is freed next; pData must therefore come from
  // the H_MEMORY heap.
  g_Multicasts.push_back({pDst->uAddr.Socket.u32Address, pDst->uAddr.Socket.u32Port,
                          std::vector<U8>(p, p + alt->u32DataLength)});
  H_MEMORY_vFree(pData);  // the send task owns what it was handed
  return TRUE;
}
