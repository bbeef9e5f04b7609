// The service announcement on each tick, with the interface addresses, the
// service-location calls and the message layer's port faked: which address
// is announced, and that a new address replaces the old registration.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "database/h_database.h"
#include "network/gsocket.h"
#include "network/slp.h"
#include "network/u_gmsg.h"
#include "t_korvel_private.h"

namespace {

std::map<std::string, std::string> g_interfaces;  // device → dotted address
std::vector<std::string> g_calls;                 // "reg URL", "map", "unmap"

}  // namespace

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pDevice) {
  const auto it = g_interfaces.find(pDevice);
  if (it == g_interfaces.end()) return FALSE;
  in_addr a{};
  inet_pton(AF_INET, it->second.c_str(), &a);
  *pu32Address = a.s_addr;
  return TRUE;
}
SLPError SLPOpen(const char *, SLPBoolean, SLPHandle *phSLP) {
  static int s_handle;
  *phSLP = &s_handle;
  return SLP_OK;
}
void SLPClose(SLPHandle) {}
SLPError SLPReg(SLPHandle h, const char *pcSrvURL, const unsigned short, const char *, const char *pcAttrs, SLPBoolean,
                SLPRegReport callback, void *pvCookie) {
  g_calls.push_back(std::string("reg ") + pcSrvURL + " " + pcAttrs);
  callback(h, SLP_OK, pvCookie);
  return SLP_OK;
}
BOOLEAN U_GMSG_bRegisterMailbox(MBOX, RESOURCE, SEMA, const GMSG_MAP_INFO *, U16 u16Port) {
  g_calls.push_back("map " + std::to_string(u16Port));
  return TRUE;
}
BOOLEAN U_GMSG_bUnregisterMailbox(MBOX) {
  g_calls.push_back("unmap");
  return TRUE;
}

namespace {

std::string reg(const char *ip) {
  return std::string("reg service:Korvel.quorvalen://") + ip + ":50944 (SupportsStermon=true)";
}

// Each tick: the interfaces as the row sets them, then the calls it made.
TEST(KorvelAnnounce, TheServiceFollowsTheUnitsAddress) {
  H_DATABASE_vInit();
  T_KORVEL_vInit();
  struct CASE {
    const char *what;
    std::map<std::string, std::string> interfaces;
    std::vector<std::string> calls;
  };
  const CASE cases[] = {
      {"no address yet", {}, {}},
      {"only the link-local alias", {{"eth0:avahi", "169.254.7.9"}}, {reg("169.254.7.9"), "map 50944"}},
      {"unchanged", {{"eth0:avahi", "169.254.7.9"}}, {}},
      {"eth0 given one", {{"eth0", "10.1.0.5"}, {"eth0:avahi", "169.254.7.9"}},
       {"unmap", reg("10.1.0.5"), "map 50944"}},
      {"eth0 changed", {{"eth0", "10.1.0.6"}}, {"unmap", reg("10.1.0.6"), "map 50944"}},
      {"address gone: the announcement stays", {}, {}},
      {"back as before", {{"eth0", "10.1.0.6"}}, {}},
  };
  for (const CASE &c : cases) {
    g_interfaces = c.interfaces;
    g_calls.clear();
    T_KORVEL_vTick();
    EXPECT_EQ(g_calls, c.calls) << c.what;
  }
}

}  // namespace
