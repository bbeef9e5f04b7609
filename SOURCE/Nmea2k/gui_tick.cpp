// The instrument framework's once-a-second tick: every second the presence of NMEA 2000 data ('SNID'), which engine pages to
// offer ('SVNE', 'SVN1'), lost sources and the NMEA 2000 alarms.
#include <cstring>

#include "LSVC/l_mbox.h"
#include "Nmea2k/data_mgr.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"
#include "Nmea2k/nmea2k_alarm.h"
#include "Nmea2k/nmea2k_data.h"
#include "Nmea2k/view_framework.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "system_state.h"

namespace {

// Turns the state of the NMEA 2000 sources into database items, menu entries and alarms.
// GUI_OnTick may be called more often than once a second and lets one pass through in that time.
// The pass refreshes the sources, settles SNID, brings the view menu up to date from it, and then
// sets the engine items. It ends in CViewMgr::OnTick, which reports lost sources through
// GUI_vSetUIError before the alarm checks run.
constexpr U32 kTickMs = 1000;

U32 u32TimeLast;
// Tells the first tick from a last tick at time 0; without it a first tick at 500 ms would be held
// back.
bool bTicked;
// 0xFF matches no engine count of 0 to 2, so the first tick outside simulation writes both engine
// items.
U8 u8EngineDetected = 0xFF;
bool bSimulationInited;

#define N2K_EN(s) {s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s}
struct LostCheck {
  E_SOURCE_TYPE kind;
  U8 instance;
  N2K_TEXT text;
  ALARM_PRIORITY alarm;
};
const LostCheck kLostChecks[] = {
    {e_NMEA2kSourceEngine, 1, N2K_EN("Engine 1"), DATASOURCE_ALARM_ENGINE},
    {e_NMEA2kSourceEngine, 2, N2K_EN("Engine 2"), DATASOURCE_ALARM_ENGINE2},
    {e_NMEA2kSourceTank, 1, N2K_EN("Tank 1"), DATASOURCE_ALARM_TANK},
    {e_NMEA2kSourceTank, 2, N2K_EN("Tank 2"), DATASOURCE_ALARM_TANK2},
    {e_NMEA2kSourceSpeed, 1, N2K_EN("Speed Through Water"), DATASOURCE_ALARM_SPEED},
    {e_NMEA2kSourceDepth, 1, N2K_EN("Depth"), DATASOURCE_ALARM_DEPTH},
    {e_NMEA2kSourceAttitude, 1, N2K_EN("Attitude"), DATASOURCE_ALARM_ATTITUDE},
    {e_NMEA2kSourceHeading, 1, N2K_EN("Heading"), DATASOURCE_ALARM_HEADING},
    {e_NMEA2kSourceTempAir, 1, N2K_EN("Air Temperature"), DATASOURCE_ALARM_TEMP_AIR},
    {e_NMEA2kSourceTempWater, 1, N2K_EN("Water Temperature"), DATASOURCE_ALARM_TEMP_WATER},
    {e_NMEA2kSourceHumidity, 1, N2K_EN("Humidity"), DATASOURCE_ALARM_HUMIDITY},
    {e_NMEA2kSourcePressure, 1, N2K_EN("Pressure"), DATASOURCE_ALARM_PRESSURE},
    {e_NMEA2kSourceWind, 1, N2K_EN("Wind"), DATASOURCE_ALARM_WIND},
};
#undef N2K_EN

// Gives the default when the item is missing or invalid. The id needs at least four characters, as
// all four are read.
U32 s_u32Read(const char *id, U32 dflt) {
  U32 v = 0;
  BOOLEAN valid = FALSE;
  return (H_DATABASE_bFetchU32(FCID(id[0], id[1], id[2], id[3]), &v, &valid, nullptr) && valid) ? v : dflt;
}

void s_vWriteBool(const char *id, BOOLEAN b) {
  H_DATABASE_bUpdateValueBoolean(FCID(id[0], id[1], id[2], id[3]), b, P_NORMAL);
}

}  // namespace

BOOLEAN GUI_vSetUIError(const N2K_TEXT *pText, U32 u32AlarmId) {
  U32 mbox = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TALR"), &mbox, &valid, nullptr) || !valid) return FALSE;
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  if (p == nullptr) return FALSE;
  // Fields not set below go out as zero.
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = static_cast<ALARM_PRIORITY>(u32AlarmId);
  const int lang = nCurrentLanguage();
  p->pMessageString =
      (lang >= 0 && static_cast<U32>(lang) < NUMBER_OF_LANGUAGES) ? (*pText)[lang] : (*pText)[0];
  // Once sent, the message belongs to the receiver and must not be touched; after a failed send it
  // is still ours to free.
  if (L_MBOX_Send(static_cast<MBOX>(mbox), &p->header.msghdr, 3, 0) != 0) {
    H_MEMORY_vFree(p);
    return FALSE;
  }
  return TRUE;
}

void GUI_vResetTickForTest(void) {
  bTicked = false;
  u32TimeLast = 0;
  u8EngineDetected = 0xFF;
  bSimulationInited = false;
}

void GUI_OnTick(void) {
  const U32 now = NMEA2kSource_u32Now();
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x000002E8 it is
  // 1000, so the tick is due.
  if (bTicked && now - u32TimeLast < kTickMs) return;
  bTicked = true;
  u32TimeLast = now;
  const U32 ierd = s_u32Read("IERD", 0);
  const U32 state = s_u32Read("CCST", 1);
  const U32 snid = s_u32Read("SNID", 0);
  // Comes before the questions on gateway, valid sources and engines, which depend on the source
  // records.
  NMEA2kSource_bDataRefresh(0);
  const bool simulated = state == STATE_SIMULATION || state == STATE_POINT_OF_SALE;
  // Simulation needs no real data. Otherwise IERD must be 1, and either a connected gateway or a
  // valid source will do.
  const bool usable = simulated || (ierd == 1 && (NMEA2kSource_bIsNMEA2kGatewayConnected() ||
                                                  NMEA2kSource_bIsSourceValid()));
  if ((usable ? 1u : 0u) != snid) H_DATABASE_bUpdateValueU32(FCID("SNID"), usable ? 1 : 0, P_NORMAL);
  // After SNID is written, because the menu reads that item to decide on its "Data" group.
  GUI_vSyncSelectViewMenu();
  if (simulated) {
    // Written on the first simulated tick and not again, so a later change of the two items is not
    // undone each second.
    if (!bSimulationInited) {
      bSimulationInited = true;
      s_vWriteBool("SVNE", FALSE);
      s_vWriteBool("SVN1", TRUE);
    }
  } else {
    const U32 engines = NMEA2kSource_u32GetEngineCount();
    // Capped before the cast, since 256 would narrow to 0. Three engines count as 2 and set both
    // items; one engine sets SVN1 and clears SVNE.
    const U8 n = static_cast<U8>(engines < 2 ? engines : 2);
    if (n != u8EngineDetected) {
      s_vWriteBool("SVNE", n == 2 ? TRUE : FALSE);
      s_vWriteBool("SVN1", n >= 1 ? TRUE : FALSE);
      u8EngineDetected = n;
    }
  }
  CViewMgr::GetInstance()->OnTick();
}

void CViewMgr::OnTick() {
  const U32 now = NMEA2kSource_u32Now();
  for (const LostCheck &c : kLostChecks) {
    if (NMEA2kSource_bIsSourceLost(c.kind, c.instance, now)) GUI_vSetUIError(&c.text, c.alarm);
  }
  CAlarm::pGetInstance()->OnTick();
}
