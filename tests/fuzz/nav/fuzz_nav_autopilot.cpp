// Command 90 as the autopilot link may hand it over: any command and
// sub-command, data blocks present or not, autopilot tracks of any header
// (counts far beyond 352, any box, origin and date) and points anywhere,
// reported contours, then the offset countdown. Every block and track copy
// handed over must be released or held, never read past its record.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include "LSVC/l_mbox.h"
#include "database/h_database.h"
#include "database/u_convert.h"
#include "fuzz_nav_support.h"
#include "mbox_id.h"
#include "nav/t_nav.h"
#include "navinfo/t_nav_alarm.h"
#include "runtime/h_memory.h"
#include "t_nav_autopilot_private.h"
#include "t_nav_private.h"
#include "t_nav_twr_private.h"

// The errors and menus are not what this target looks at.
void T_NAV_vSetNavUIError(const char *(*)[NUMBER_OF_LANGUAGES]) {}
void U_MENU_vClearMenus(void) {}

namespace {

using Reader = FUZZ_READER;

void Setup() {
  static const std::filesystem::path s_dir = FUZZ_MakeDataDir("autopilot");
  (void)s_dir;
  H_DATABASE_vInit();
  U_CONVERT_vInitialiseConversionUtility();
  twr::vResetAll();
  navtask::vResetState();
}

WAKELINE *NewTrack(Reader &r) {
  auto *p = static_cast<WAKELINE *>(H_MEMORY_pvMalloc(sizeof(WAKELINE)));
  if (p == nullptr) return nullptr;
  std::memset(p, 0, sizeof *p);
  r.Take(&p->tHeader, sizeof p->tHeader);
  const U32 n = r.Byte() % 8;
  for (U32 i = 0; i < n; ++i) r.Take(&p->aTrackPoints[r.Word() % NAV_WAKELINE_POINTS], sizeof(POINT));
  return p;
}

void *NewBlock(Reader &r, int eKrCmd, int eKrSubCmd) {
  if ((r.Byte() & 3) == 0) return nullptr;
  if (eKrCmd == NAV_KORVEL_FTC && eKrSubCmd >= NAV_KR_FTC_STARTED) return NewTrack(r);
  if (eKrCmd == NAV_KORVEL_WKLN && (eKrSubCmd == NAV_KR_WKLN_NAV_STARTED || eKrSubCmd == NAV_KR_WKLN_NAV_REVERSED ||
                                    eKrSubCmd == NAV_KR_WKLN_REC_SYNC)) {
    auto *p = static_cast<WKLN_NAV_START_MSG *>(H_MEMORY_pvMalloc(sizeof(WKLN_NAV_START_MSG)));
    if (p == nullptr) return nullptr;
    *p = WKLN_NAV_START_MSG{};
    p->pWakeline = (r.Byte() & 1) ? NewTrack(r) : nullptr;
    p->bToStart = r.Byte() & 1;
    p->nClosestTP = r.Word();
    p->eWklnType = static_cast<WAKELINE_TYPE>(r.Byte() % 6);
    return p;
  }
  auto *p = static_cast<POINT *>(H_MEMORY_pvMalloc(sizeof(POINT)));
  if (p == nullptr) return nullptr;
  *p = POINT{};
  r.Take(p, sizeof *p);
  return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  Setup();
  Reader r{data, size};
  const U8 flags = r.Byte();
  if (flags & 1) {
    H_DATABASE_bUpdateValueS32(FCID("ILAT"), static_cast<S32>(r.Long()), P_NORMAL);
    H_DATABASE_bUpdateValueS32(FCID("ILON"), static_cast<S32>(r.Long()), P_NORMAL);
  }
  if (flags & 2) H_DATABASE_bUpdateValueFloat(FCID("IDEP"), static_cast<float>(r.Long()) / 7.0f, P_NORMAL);
  for (U32 k = 1 + r.Byte() % 12; k > 0 && r.n > 0; --k) {
    NAV_KORVEL_DATA_MSG m{};
    m.msg.Cmd = CMD_ID_NAV_KORVEL;
    const U8 c = r.Byte();
    // The menu request opens menus; it carries no data worth fuzzing.
    m.eKrCmd = (c % 4 == NAV_KORVEL_MENU) ? 7 : c % 4;
    m.eKrSubCmd = static_cast<S8>(r.Byte()) % 14;
    // The contour menu's own commands need a chosen contour; they come from this unit only.
    if (m.eKrCmd == NAV_KORVEL_FTC && m.eKrSubCmd < NAV_KR_FTC_STARTED) m.eKrSubCmd = NAV_KR_FTC_ENDED;
    m.pData = NewBlock(r, m.eKrCmd, m.eKrSubCmd);
    T_NAV_KORVEL_vExecuteKorvelCmd(&m);
    if (r.Byte() & 1) T_NAV_KORVEL_vHandleNavTimer();
  }
  while (RTXCMSG *p = L_MBOX_Receive(M_ALARM)) H_MEMORY_vDumpMail(p);
  navtask::vResetAutopilotState();
  return 0;
}
