// The sonar views' settings: the history task creates its items with their
// defaults (at start below any stored value, on a reset to defaults over it),
// subscribes its mailbox to those it follows, and asks for them all once.
#include "LSVC/l_clock.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_utils.h"
#include "database/u_convert.h"
#include "database/u_model.h"
#include "fcid.h"
#include "mbox_id.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sonar/s_transducer.h"
#include "system_state.h"
#include "t_n_history_private.h"
#include "t_n_history_sweep.h"
#include "texts/text_tables.h"

// Registers database items through small typed helpers that turn a four-letter id into a
// FOURCHARID, write the default value with its text and type, and then subscribe the mailbox. The
// helpers share the priority P, which the registering method sets before it calls them. Order
// matters: a saved setting is created before its live copy reads it, the depth units are set
// before the minimum range is worked out, and the transducer is chosen before the side ranges that
// depend on it. The request for current values comes last, once the subscriptions are in place.
U8 s_u8FullScreenSensitivity200kHz = 10, s_u8EdgeglowLevel = 140;
BOOLEAN s_bSelectTvgView = TRUE, bTemperatureOverlay = TRUE, bInitialTemperatureCycle = TRUE;
S32 db_s32SidebeamSensitivity = 0, s_s32ZoomBias = 25;
U32 s_FishAlarmSize = 0;
// The same 30.0 is written to CSPD during registration; keep the two equal.
float fCurrentPingDepthMetres = 30.0f;
U32 s_u32FVColor = 6, s_u32SweepscanColor = 6;
U32 s_u32SideScanSensitivity = 10, s_u32SideScanGamma = 10, s_u32SideScanContrast = 10, s_u32SideScanFilter = 0;
U32 s_u32PlumbvueSensitivity = 10, s_u32PlumbvueGamma = 10, s_u32PlumbvueContrast = 10, s_u32PlumbvueFilter = 0;
U32 s_u32SweepSensitivity = 10, s_u32SweepGamma = 10, s_u32SweepContrast = 10;
BOOLEAN s_bSideScanAutoSensitivity = FALSE, s_bPlumbvueAutoSensitivity = FALSE, s_bSideLineOn = FALSE,
        s_bFV_Navigation = TRUE;
FOURCHARID s_fcidSideViewFreq = FCID("SSF4");
U32 db_u32ComboViewSonarWindowHeight = 480, db_u32ComboViewSonarWindowWidth = 400;
// Zero skips the wait for the transducer detection. With the default, registration blocks its
// caller for up to two seconds.
U32 T_N_HISTORY_u32SettleMs = 2000;

namespace {

// NONE creates an item without following it, and C subscribes plainly. CU and CI also subscribe,
// each setting a different one of the two condition flags passed in Sub().
enum SUB { NONE, C, CU, CI };

// Shared by the helpers below as their default priority, so a call made before
// vRegisterDatabaseItems has set it would use the start-up priority.
U32 P = P_DEFAULT_SETTING;
// The 360 picture's held values (its control builds on them).
U32 s_u32SectorStepFactor = 4, s_u32ViewOffset = 1;
BOOLEAN s_bSideTerrainMode = FALSE;

// The item is written before this runs, as the helpers call it last. NONE returns without touching
// any subscription that may already exist.
void Sub(FOURCHARID id, SUB s) {
  if (s == NONE) return;
  H_DATABASE_bRegisterForDataWithConditions(id, M_HISTORY, TRUE, s == CI ? TRUE : FALSE, s == CU ? TRUE : FALSE);
}
// The id must have at least four characters, as i[0] to i[3] are read unchecked. A prio of 0xFF
// means "use P", so callers pass 0xFFu when they only need to reach the type argument behind it.
void U(const char *i, U32 v, SUB s = C, const char *const *text = nullptr, U32 prio = 0xFFu, DATA_TYPE t = D_UNKNOWN) {
  const FOURCHARID id = FCID(i[0], i[1], i[2], i[3]);
  H_DATABASE_bUpdateEverythingU32(id, v, prio == 0xFFu ? P : prio, t, text, DB_TIMEOUT_NEVER);
  Sub(id, s);
}
// Has no priority argument: signed items always follow P.
void S(const char *i, S32 v, SUB s = C, const char *const *text = nullptr, DATA_TYPE t = D_SIGNED32) {
  const FOURCHARID id = FCID(i[0], i[1], i[2], i[3]);
  H_DATABASE_bUpdateEverythingS32(id, v, P, t, text, DB_TIMEOUT_NEVER);
  Sub(id, s);
}
// Unlike the other writers, this one does not subscribe unless told to, so a flag the task must
// follow needs an explicit C or CU.
void B(const char *i, BOOLEAN v, SUB s = NONE, const char *const *text = nullptr, U32 prio = 0xFFu) {
  const FOURCHARID id = FCID(i[0], i[1], i[2], i[3]);
  H_DATABASE_bUpdateEverythingBoolean(id, v, prio == 0xFFu ? P : prio, D_UNKNOWN, text, DB_TIMEOUT_NEVER);
  Sub(id, s);
}
// The type defaults to depth; a float of another kind, such as a speed, must name its type.
void F(const char *i, float v, SUB s = C, const char *const *text = nullptr, U32 prio = 0xFFu, DATA_TYPE t = D_DEPTH) {
  const FOURCHARID id = FCID(i[0], i[1], i[2], i[3]);
  H_DATABASE_bUpdateEverythingFloat(id, v, prio == 0xFFu ? P : prio, t, text, DB_TIMEOUT_NEVER);
  Sub(id, s);
}
void Only(const char *i, SUB s = C) { Sub(FCID(i[0], i[1], i[2], i[3]), s); }

// The fallback is assigned again after a failed fetch, so the result does not depend on what the
// fetch left in v.
U32 s_u32Read(const char *i, U32 whenAbsent) {
  U32 v = whenAbsent;
  if (!H_DATABASE_bFetchU32(FCID(i[0], i[1], i[2], i[3]), &v, nullptr, nullptr)) v = whenAbsent;
  return v;
}

float s_fRead(const char *i, float whenAbsent) {
  float f = whenAbsent;
  if (!H_DATABASE_bFetchFloat(FCID(i[0], i[1], i[2], i[3]), &f, nullptr, nullptr)) f = whenAbsent;
  return f;
}

// Takes a value in the given unit and returns it in the database's internal depth unit, the form
// in which ranges are stored and compared.
float s_fDepth(double v, UNIT_TYPE u) { return static_cast<float>(dConvertToInternal(v, D_DEPTH, u)); }

}  // namespace

// The least distance between the upper and the lower range, in the task's units.
void T_N_HISTORY_vCalculateMinimumDepthRange(void) {
  // unitsDepth must already hold metres, feet or fathoms; any other value is logged and leads to a
  // reset. In feet, for example, d becomes 10.0 and is then converted to internal units.
  const UNIT_TYPE u = SonarViewInfo.unitsDepth;
  double d = 0;
  if (u == U_METRES)
    d = 3.0;
  else if (u == U_FEET)
    d = 10.0;
  else if (u == U_FATHOMS)
    d = 2.0;
  else {
    ERROR_error(__FILE__, __LINE__, "Invalid units");
    U_RESET_vReset();
  }
  SonarViewInfo.fMinDepthRangeDifference = s_fDepth(d, u);
}

void t_n_history::vRegisterDatabaseItems(BOOLEAN bForceFactoryDefaults) {
  // Must precede the first helper call, since they read P when they write.
  P = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  // Nothing is registered until CCST can be fetched. The loop has no time limit, so the writer of
  // CCST must not itself wait for this registration.
  U32 state = 0;
  while (!H_DATABASE_bFetchU32(FCID("CCST"), &state, nullptr, nullptr)) L_CLOCK_Sleep(1);
  const bool domestic = MODEL_bDomesticModel() != FALSE;
  const bool simPos = state == STATE_SIMULATION || state == STATE_POINT_OF_SALE;

  // A. View display flags and view items.
  B("SVSO", TRUE, NONE, SONAR_Sonar_View);
  B("SVDO", TRUE, NONE, SONAR_Plumbvue_View);
  B("SVSS", FALSE, NONE, SONAR_Split_Sonar_View);
  B("SVSZ", TRUE, NONE, SONAR_Sonar_Zoom_View);
  B("SVBD", TRUE, NONE, SONAR_Big_Digits_View);
  B("SVSB", TRUE, NONE, SONAR_Side_Beam_View);
  B("SSVL", FALSE, CU, SONAR_FV_Range_Lines);
  B("SFVN", TRUE, CU, SONAR_FV_Navigation);
  B("SVSV", TRUE, NONE, SONAR_Flankvue_View);
  B("FVRO", TRUE, CU, SONAR_FV_Readouts);
  // Written at P_NORMAL on a normal start as well as on a reset, because the explicit priority
  // replaces P.
  F("CSIR", 0.0f, C, nullptr, P_NORMAL);
  B("SVDZ", TRUE, NONE, SONAR_Down_Side_Sonar_Combo_View);
  U("ICSI", 0, NONE);
  H_DATABASE_bUpdateValueU32(FCID("SSBD"), 0, P_NORMAL);
  U("SSIE", 0, NONE);

  // B. Grey scale, colours and filters.
  Only("YSSF");
  Only("SSSL");
  s_u32PlumbvueFilter = 0;
  U("SDSL", s_u32PlumbvueFilter);
  Only("SPAL");
  U("SSPL", 1, C, SONAR_Sonar);
  B("SSCI", TRUE, C, SONAR_Color_Bar);
  B("SSTO", TRUE, C, SONAR_Temperature);
  U("SSBV", 0, C, SONAR_Bottom_View);
  H_DATABASE_bUpdateValueBoolean(FCID("ISEN"), TRUE, P_UNOWNED);
  Only("ISEN");
  Only("SSEN");
  // The live ranges, units and beam choice start from their saved settings.
  F("SSLD", 0.0f, NONE);
  // SSLD has just been created, so this reads the stored value if there is one and otherwise the
  // default. Swapping the two lines would lose the default on a first start.
  F("YSLD", s_fRead("SSLD", 0.0f));
  F("SSUD", 0.0f);
  U("SSS2", 10, C, SONAR_Sensitivity);
  S("SSS8", 0, C, SONAR_83kHz_Balance);
  S("SSS5", 0, C, SONAR_50kHz_Sensitivity);
  S("SSS4", 0, C, SONAR_455kHz_Balance);
  U("SDSC", 6);
  U("SSSC", 6);
  S("SSST", 256, NONE, SONAR_TVG_Adjust);
  U("SSSS", 10);
  s_u32SideScanGamma = 10;
  U("SSSN", 10);
  U("SSSG", 10, NONE);
  U("SMSC", 6);
  B("SNIM", FALSE, C);
  U("SMSS", 10);
  U("SMSN", 10);
  U("SMSG", 10);
  U("SMSL", 0);
  U("SDSS", 10);
  U("SDSN", 10);
  U("SDSG", 10, NONE);

  // C. Zoom, depth ranges, units and beams.
  SonarViewInfo.u32ZoomLevel = 0;
  SonarViewInfo.bBottomLockZoom = FALSE;
  // The 15 feet are converted, while 5.0 is stored as it stands and so must already be in internal
  // units.
  SonarViewInfo.fBottomRange = domestic ? s_fDepth(15, U_FEET) : 5.0f;
  s_s32ZoomBias = 25;
  s_u8EdgeglowLevel = 140;
  SonarViewInfo.unitsDepth = domestic ? U_FEET : U_METRES;
  SonarViewInfo.u32RTSWidth = 66;
  SonarViewInfo.eQuadLayout = QUAD_LAYOUT_HORIZONTAL;
  db_u32ComboViewSonarWindowHeight = 480;
  db_u32ComboViewSonarWindowWidth = 400;
  U("SSWV", 3);
  U("SSZL", 0, C, SONAR_Zoom_Level);
  B("SSBL", FALSE, C, SONAR_Bottom_Lock);
  F("SSBR", SonarViewInfo.fBottomRange, C, SONAR_Bottom_Range);
  S("SSZB", 25, C, nullptr, D_PERCENT);
  U("SSWF", 140, C, SONAR_Edgeglow_Level);
  const UNIT_TYPE depthUnits = domestic ? U_FEET : U_METRES;
  U("SUDP", depthUnits, NONE, SONAR_Units_Depth, 0xFFu, D_UNITS);
  // Copies the saved unit into the live item, so SUDP has to be created first.
  U("YUDP", s_u32Read("SUDP", depthUnits), C, SONAR_Units_Depth, 0xFFu, D_UNITS);
  if (domestic) {
    // Domestic models accept only feet and fathoms, with feet handed in as the fallback.
    const UNIT_TYPE valid[] = {U_FEET, U_FATHOMS};
    H_DATABASE_vCheckForValidUnits(FCID("YUDP"), valid, 2, U_FEET);
  }
  // Uses the unitsDepth set above: 10 feet on a domestic model, 3 metres otherwise.
  T_N_HISTORY_vCalculateMinimumDepthRange();
  U("SSSP", 5, C, SONAR_Chart_Speed);
  U("SSRW", 66);
  U("SSQL", 1);
  Only("IDEP", CI);
  H_DATABASE_bUpdateValueU32(FCID("CSCH"), 480, P_UNOWNED);
  Only("CSCH");
  H_DATABASE_bUpdateValueU32(FCID("CSCW"), 400, P_UNOWNED);
  Only("CSCW");
  H_DATABASE_bUpdateValueU32(FCID("YSWA"), 0, P_UNOWNED);
  Only("YSWA");
  H_DATABASE_bUpdateValueU32(FCID("SDBW"), 2, P_UNOWNED);
  Only("SDBW");
  Only("YTVG");
  BOOLEAN tvg = TRUE;
  if (!H_DATABASE_bFetchBoolean(FCID("YTVG"), &tvg, nullptr, nullptr)) tvg = TRUE;
  s_bSelectTvgView = tvg;
  Only("ISPD");
  F("SSAS", static_cast<float>(dConvertToInternal(8.0, D_SPEED, U_MPH)), C, nullptr, P_NORMAL, D_SPEED);
  U("SSSV", 1, NONE, SONAR_Beam_Select);
  // An out-of-range live beam is overwritten at P_NORMAL first, because the write below uses the
  // low default priority on a normal start and would not displace it.
  if (s_u32Read("YSSV", 1) > 4) H_DATABASE_bUpdateValueU32(FCID("YSSV"), 1, P_NORMAL);
  // Beam choices above 4 fall back to 1: a saved 7 gives 1, a saved 3 stays 3.
  U("YSSV", s_u32Read("SSSV", 1) > 4 ? 1 : s_u32Read("SSSV", 1), C, SONAR_Beam_Select);

  // D. Transducer and sources.
  U32 t = s_u32Read("SSTS", 10);
  // A reset takes the transducer from SSTD instead of SSTS; a missing or zero SSTD gives 10.
  if (bForceFactoryDefaults) {
    t = s_u32Read("SSTD", 0);
    if (t == 0) t = 10;
  }
  s_db_TransducerSelectArray[0] = s_db_TransducerSelectArray[1] = static_cast<U8>(t);
  s_u32LocalTransducer = t;
  U32 mask = S_TRANSDUCER_u32GetSonarSources(t);
  // Simulation and point of sale show the 360 views whatever transducer is selected.
  if (simPos) mask |= SONAR_ELEMENT_360;
  // The detection of the transducer settles meanwhile; a shut-down does not wait for it.
  if (T_N_HISTORY_u32SettleMs != 0) L_CLOCK_bSleepUnlessStopping(static_cast<S32>(T_N_HISTORY_u32SettleMs));
  U("SSTS", t, C, SONAR_Connected_Transducer);
  // Written before the detection test below can clear the mask, so SSES describes the selected
  // transducer even when none is detected.
  U("SSES", mask, NONE, SONAR_Connected_Transducer);
  if (!simPos) {
    U32 detected = 0;
    // Must follow the settling wait. A missing, zero or all-ones ITXD counts as no transducer: the
    // mask becomes 0 and none of YST1 to YST4 is written here.
    if (!H_DATABASE_bFetchU32(FCID("ITXD"), &detected, nullptr, nullptr) || detected == 0xFFFFFFFFu || detected == 0) {
      mask = 0;
      s_u32LocalTransducer = 0;
    }
  }
  if (mask & SONAR_ELEMENT_2D) U("YST1", s_u32LocalTransducer, NONE, SONAR_Connected_Transducer);
  if (mask & SONAR_ELEMENT_PV) U("YST2", s_u32LocalTransducer, NONE, SONAR_Connected_Transducer);
  if (mask & SONAR_ELEMENT_FV) U("YST3", s_u32LocalTransducer, NONE, SONAR_Connected_Transducer);
  if (mask & SONAR_ELEMENT_360) U("YST4", simPos ? TRANSDUCER_ROTATING_360 : 0, NONE, SONAR_Connected_Transducer);
  // Subscribed whatever the mask holds, so a source that appears later still reaches the mailbox.
  for (const char *id : {"SSTS", "YST1", "YST2", "YST3", "YST4", "ENPM", "ELPM"}) Only(id);
  s_u32NetworkPingMask = s_u32Read("ENPM", 0);
  s_u32LocalPingMask = s_u32Read("ELPM", 0);
  // An element counts as selected if either side pings it: local 1 and network 4 give 5.
  s_db_SonarElementSelect = s_u32LocalPingMask | s_u32NetworkPingMask;
  // YST3 replaces only the second entry; without it the entry keeps the transducer chosen above.
  s_db_TransducerSelectArray[1] = static_cast<U8>(s_u32Read("YST3", s_db_TransducerSelectArray[1]));

  // E. Side and 360 ranges, depth lines, fish, widths.
  U("YSPL", 1);
  Only("YMSC");
  // Read after YST3 has been applied, because the default side range depends on it. On a domestic
  // model, 10 gives 120 feet and 3 gives 130 feet; otherwise the pair is 36 and 40 metres.
  const U8 ti = s_db_TransducerSelectArray[1];
  const bool wideSide = ti == 5 || ti == 9 || ti == 10;
  const UNIT_TYPE su = domestic ? U_FEET : U_METRES;
  const float side120 = s_fDepth(domestic ? 120 : 36, su), side130 = s_fDepth(domestic ? 130 : 40, su);
  F("SSSR", wideSide ? side120 : side130, C, SONAR_FV_Range);
  F("SSDR", side120, NONE, SONAR_FV_Range);
  F("YSSR", wideSide ? side120 : side130, C, SONAR_FV_Range);
  const float range360 = s_fDepth(domestic ? 120 : 36, su);
  F("SASR", range360, NONE, SONAR_360_Range);
  F("YASR", range360, C, SONAR_360_Range);
  U("SSDL", 3, C, SONAR_Depth_Lines);
  B("SSFI", FALSE, NONE, SONAR_Finscan);
  B("YSFI", FALSE, C, SONAR_Finscan);
  U("SSFA", 0, NONE, SONAR_Fish_Alarm);
  U("YSFA", 0, C, SONAR_Fish_Alarm);
  F("CSPD", 30.0f, C, nullptr, P_UNOWNED);
  U("SSZW", 320);
  Only("CVEW");
  Only("CVAS");

  // F. Split positions and combination views.
  S("SZS2", 30, C, nullptr, D_UNKNOWN);
  B("SVS2", TRUE, NONE, SONAR_Side_Sonar_Combo_View);
  S("SZDS", 30, C, nullptr, D_UNKNOWN);
  B("SVDS", TRUE, NONE, SONAR_Down_Side_Combo_View);
  S("SZD2", 50, C, nullptr, D_UNKNOWN);
  B("SV2D", TRUE, NONE, SONAR_Down_Sonar_Combo_View);
  S("SZDZ", 30, C, nullptr, D_UNKNOWN);
  B("SVDZ", TRUE, NONE, SONAR_Down_Side_Sonar_Combo_View);
  Only("SZCS");

  // This is the state read before the settling wait; CCST is subscribed just below, so later
  // changes arrive by mailbox.
  s_u32SystemState = state;
  // G. Playback and state items.
  for (const char *id : {"CSBP", "CCST", "CPTS", "CPFL", "CPF2", "CPFS"}) Only(id);

  // H. 360 items.
  B("SVPD", TRUE, NONE, SONAR_360_View);
  B("SVPH", TRUE, NONE, SONAR_360_View);
  B("MSSC", FALSE, CU, SONAR_360_View);
  B("MSSD", FALSE, CU, SONAR_360_View);
  B("SMVW", FALSE, NONE, nullptr, P_NORMAL);
  // Repeated at the highest priority so that a TRUE held at a lower one cannot stay in force; the
  // NVRAM semaphore is signalled only after this write.
  H_DATABASE_bUpdateValueBoolean(FCID("SMVW"), FALSE, P_HIGHEST);
  L_SEMA_Signal(SEMA_NVRAM_UPDATE);
  U("IMSS", 0, NONE);
  U("YMSE", 0);
  U("SSPB", 3);
  U("YSPS", s_u32SectorStepFactor);
  U("SSPS", s_u32SectorStepFactor);
  U("SSPO", s_u32ViewOffset);
  U("PPIZ", 0, NONE);
  F("SADS", 0.0f, CU, nullptr, 0xFFu, D_SPEED);
  F("YADS", 0.0f, CU, nullptr, 0xFFu, D_SPEED);
  U("SMDD", 8, C, SONAR_360_Depth);
  B("SRNG", TRUE, C);
  B("SMSB", TRUE, C);
  S("SMHL", 0, NONE);
  S("YMHL", 0);
  U("MHLE", 0, C, nullptr, 0xFFu, D_UNSIGNED32);
  B("SARM", FALSE, CU);
  // Some of these ids were subscribed with CU when created; keep the condition the same in both
  // places.
  for (const char *id :
       {"YASS", "MSSC", "MSSD", "YMSS", "MSSS", "SADS", "YADS", "SARM", "YQSS", "YISS", "YISR", "YQSO", "YQSR"})
    Only(id, CU);
  for (const char *id : {"YMRR", "SSPB", "YSPS", "SSPS", "SSPO", "SMDD", "SMSB", "SRNG", "YMSE", "YBMT", "YMSM", "YBT2",
                         "YMSO", "MBMS", "MHLE", "YMHL", "SLNG"})
    Only(id);
  S("SZP2", 30, C, nullptr, D_UNKNOWN);
  B("SVP2", TRUE, NONE, SONAR_360_Sonar_Combo_View);
  S("SZPC", 30, C, nullptr, D_UNKNOWN);
  B("SVP3", TRUE, NONE, SONAR_360_Chart_Combo_View);

  // I. Terrain modes.
  if (bForceFactoryDefaults) s_bSideTerrainMode = s_bSweepTerrainMode = FALSE;
  B("FVTM", s_bSideTerrainMode, C);
  B("SMTM", s_bSweepTerrainMode, C);

  // Publishes this task's mailbox id as a database item, at normal priority in either kind of
  // call.
  H_DATABASE_bUpdateEverythingU32(FCID("TSMG"), M_HISTORY, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  // Keep this last: an item subscribed after it would not be part of the request.
  H_DATABASE_vSendMailboxAllRegisteredItems(M_HISTORY);
}
