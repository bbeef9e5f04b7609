#include "n2k_test.h"

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "mbox_id.h"
#include "network/t_ethbcast.h"
#include "network/t_ethernet.h"
#include "runtime/h_memory.h"

namespace n2ktest {
std::vector<NetSource> &NetSources() {
  static std::vector<NetSource> v;
  return v;
}
int g_gpsSwitches = 0;
}  // namespace n2ktest

// Recording stand-ins of the network lists.
void T_ETHERNET_vAddNetSource(const char *name, U32 /*modelName*/, U32 col3Val, U32 /*col4Val*/, U32 u32UniqueID,
                              NET_SOURCE_TYPE /*eType*/, BOOLEAN /*bSaved*/) {
  n2ktest::NetSources().push_back({name != nullptr ? name : "", col3Val, u32UniqueID});
}
void T_ETHBCAST_vSwtichGPS(void) { ++n2ktest::g_gpsSwitches; }

U32 N2kTest::s_now = 0;

namespace {
// Each message taken out is handed to H_MEMORY_vDumpMail, so emptying a mailbox does not keep its
// mail allocated.
void s_vDrain(MBOX m) {
  while (RTXCMSG *p = L_MBOX_Receive(m)) H_MEMORY_vDumpMail(p);
}
}  // namespace

void N2kTest::SetUp() {
  H_DATABASE_vInit();
  s_now = 1000000;
  NMEA2kSource_vSetClock(Now);
  NMEA2kSource_vRemoveAllSouceList();
  ASSERT_TRUE(NMEA2kSource_bInit());
  std::fill(std::begin(CDataSource::s_Offset), std::end(CDataSource::s_Offset), 0.0f);
  n2ktest::NetSources().clear();
  n2ktest::g_gpsSwitches = 0;
  s_vDrain(M_ALARM);
  s_vDrain(M_NMEA);
}

void N2kTest::TearDown() {
  s_vDrain(M_ALARM);
  s_vDrain(M_NMEA);
  NMEA2kSource_vSetClock(nullptr);
}

U8 N2kTest::FeedRaw(DATA_ID id, const char *source, U32 value) {
  // 0xFF tells the caller that the gateway check took the value, so no source was saved and no
  // data updated.
  if (NMEA2kSource_bCheckNMEA2KGateway(id, value, source)) return 0xFF;
  U32 index = 0;
  U8 instance = 0;
  NMEA2kSource_bSaveSource(id, source, &index, &instance);
  NMEA2kSource_bUpdateData(index, instance, id, D_FLOAT, value);
  NMEA2kSource_bDataRefresh(s_now);
  return instance;
}

U8 N2kTest::Feed(DATA_ID id, const char *source, float value) { return FeedRaw(id, source, Bits(value)); }

U32 N2kTest::Read(DATA_ID id, BOOLEAN *pFound) {
  DB_DATA_TYPE v;
  // A preset that shows up in the result if the call leaves the value unwritten.
  v.u32Val = 0x12345678u;
  const BOOLEAN found = DataMgr_bGetData(id, &v, nullptr);
  if (pFound != nullptr) *pFound = found;
  return v.u32Val;
}

void N2kTest::SetFloat(const char *fcid, float v) {
  H_DATABASE_bUpdateEverythingFloat(FCID(fcid[0], fcid[1], fcid[2], fcid[3]), v, P_NORMAL, D_FLOAT, nullptr,
                                    DB_TIMEOUT_NEVER);
}

void N2kTest::Item(const char *id, U32 v) {
  H_DATABASE_bUpdateEverythingU32(FCID(id[0], id[1], id[2], id[3]), v, P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}

U32 N2kTest::Get(const char *id) {
  U32 v = 99;
  BOOLEAN valid = FALSE;
  // Missing and invalid items both read as 99, so a test should not store 99 itself.
  if (!H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, &valid, nullptr) || !valid) return 99;
  return v;
}
