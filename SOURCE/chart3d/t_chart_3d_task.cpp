// The 3-D chart task: it keeps the directory of terrain datasets, loads the
// one under the view centre and renders frames tile by tile in bursts, each
// ended by the 1 s render timer, the last tile or a change that makes the
// picture stale; the view task's draw function only copies what it publishes.
#include "t_chart_3d_task.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

#include "DAMLIB/damlib.h"
#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_mutex.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_timer.h"
#include "LSVC/l_utils.h"
#include "chart/t_chart_highway.h"
#include "cmd_id.h"
#include "database/h_database.h"
#include "fcid.h"
#include "imagery/iit_toolkit.h"
#include "mbox_id.h"
#include "nav/t_nav_overlay.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "t_chart_3d_frame.h"
#include "t_chart_3d_view.h"
#include "tsdisplay/tsDisplay.h"
#include "view/t_view.h"
#include "view/u_view.h"

namespace {

constexpr S32 kScreenWidth = 800, kScreenHeight = 480;
constexpr S32 kMercatorHalfWidth = 20038300, kMercatorWidth = 40076600, kMercatorNorth = 15433198;
constexpr S32 kRenderMs = 1000, kCursorMs = 500, kNoDataWaitMs = 1000;
// Cursor activity runs the task this many steps more urgent (a smaller number).
constexpr S32 kCursorPriorityBoost = 2;
constexpr S32 kSplitView = 25;
// The terrain library's work buffer and block cache.
constexpr S32 kDamWorkBytes = 1 << 20, kDamBlocks = 4096, kDamBlockBytes = 4096;
constexpr float kFieldOfView = 35.0f, kNear = 0.1f, kFar = 10000.0f;

CHART_3D_TASK_STATE s_State{};
TIMER_INFO *s_pRenderTimer = nullptr;
TIMER_INFO *s_pCursorTimer = nullptr;
S32 s_nCurrentDataset = -1;
std::vector<COLOR> s_aBackBuffer(static_cast<size_t>(kScreenWidth) * kScreenHeight);

bool bFetchTrue(FOURCHARID id) {
  BOOLEAN b = FALSE, bValid = FALSE;
  return H_DATABASE_bFetchBoolean(id, &b, &bValid, nullptr) && bValid && b;
}

bool bFollowsCursor(void) { return T_NAV_bIsMyBirdsEyeCursorView(UNKNOWN_VIEW, UNKNOWN_SPLIT) != FALSE; }

void vEndRendering(void) { s_State.bRenderInProgress = false; }

// The frame starts again from its first tile; with a reload every mesh is
// built anew.
void vRestartFrame(bool bReload) {
  s_State.nTilesLoaded = 0;
  if (bReload) s_State.bReload = true;
}

void vSetPriority(S32 nPriority) {
  s_State.nPriority = nPriority;
  L_TASK_SetPriority(0, nPriority);
}

void vCursorActivity(void) {
  if (!s_State.bGuiActivity) {
    s_State.bGuiActivity = true;
    vSetPriority(s_State.nTaskPriority - kCursorPriorityBoost);
    vRestartFrame(false);
  }
  if (s_pCursorTimer != nullptr) {
    L_TIMER_Stop(s_pCursorTimer);
    L_TIMER_Start(s_pCursorTimer, kCursorMs, 0, SEMA_TIMER_CHART3D_CURSOR);
  }
}

void vCursorQuiet(void) {
  if (s_pCursorTimer != nullptr) L_TIMER_Stop(s_pCursorTimer);
  s_State.bGuiActivity = false;
  vSetPriority(s_State.nTaskPriority);
}

void vLoseDataset(void) {
  T_CHART_3D_vCloseDataset();
  T_CHART_3D_vResetDamView();
  s_nCurrentDataset = -1;
}

// The directory is listed again only once the chart task has finished its own
// set-up (semaphore 141, set pending again here).
void vListDatasets(void) {
  L_SEMA_SetPending(SEMA_CHART3D_SETUP);
  s_State.bSetupPending = false;
  vLoseDataset();
  T_CHART_3D_vScan3dCharts();
}

// A set-up asked for by mail: done at once when the chart task's set-up is
// already over, else left pending for the loop, which waits for it and for
// mail together. Waiting here instead would leave the mailbox unread for as
// long as the chart task takes (on a loaded unit, seconds), or for ever when
// no set-up of the chart task answers the request: a shut-down or a freeze
// would go unanswered. Requests made while one is pending are served by the
// same listing, as it comes after all of them.
//
// Before the run-system command a pending set-up waits only for that
// command's own: a slot choice written at start-up may reach this task and not
// the chart task (which subscribes later), and would otherwise take the
// signal of the chart task's run-system set-up, leaving the run-system's
// request waiting for a set-up that never comes.
void vRequestSetup(void) {
  if (s_State.bShutdown) return;
  s_State.bSetupPending = true;
  if (L_SEMA_WaitTicks(SEMA_CHART3D_SETUP, 0) == 0) vListDatasets();
}

void vNewData(FOURCHARID id) {
  if (id == FCID("CSD0") || id == FCID("CSD1") || id == FCID("SCSL")) {
    vEndRendering();
    T_CHART_3D_vInvalidateFrame();
    vRequestSetup();
  } else if (id == FCID("SZI2") || id == FCID("SZCB") || id == FCID("CVEW")) {
    vEndRendering();
    T_CHART_3D_vInvalidateFrame();
  } else if (id == FCID("ICHD") || id == FCID("ICLN") || id == FCID("SNBS") || id == FCID("ICLT")) {
    if (!bFollowsCursor()) return;
    vEndRendering();
    if (id == FCID("SNBS")) vRestartFrame(true);
    vCursorActivity();
  } else if (id == FCID("SP3O")) {
    vEndRendering();
    T_CHART_3D_vKickTilesInView(T_CHART_3D_pBaseView()->nNumTiles);
    T_CHART_3D_vResetDamView();
    vRestartFrame(false);
  } else if (id == FCID("SPVT")) {
    vEndRendering();
    vRestartFrame(true);
  }
}

// A frame step (one new tile at most, none while the cursor moves); the
// rendering ends with the step that drew the list's last tile.
void vRenderFrameStep(NAV_VIEW_INFO *pNVI) {
  ++s_State.nFrameSteps;
  const CHART_3D_FRAME_STEP step{s_State.nTilesLoaded, s_State.bGuiActivity, s_State.bReload};
  BOOLEAN bComplete = FALSE;
  s_State.nTilesLoaded = T_CHART_3D_nRenderFrameStep(pNVI, &step, &bComplete);
  if (!bComplete) return;
  ++s_State.nFramesPublished;
  s_State.bReload = false;
  vEndRendering();
}

// The terrain library's work buffer and 16 MiB block cache, and the
// renderer, are set up when a dataset is first needed: a unit without 3-D
// data never holds them.
bool bTerrainReady(void) {
  if (gDamLibInitialized != 0) return true;
  static std::vector<U8> s_aWork, s_aCache;
  s_aWork.assign(kDamWorkBytes, 0);
  s_aCache.assign(static_cast<size_t>(kDamBlocks) * kDamBlockBytes, 0);
  if (InitDamLib(kDamWorkBytes, s_aWork.data(), kDamBlocks, kDamBlockBytes, s_aCache.data()) != 1) {
    log_me("3-D chart: the terrain library was not set up, no 3-D picture is drawn");
    std::vector<U8>().swap(s_aWork);
    std::vector<U8>().swap(s_aCache);
    return false;
  }
  return true;
}

void vRendererReady(void) {
  static bool s_bReady = false;
  if (s_bReady) return;
  s_bReady = true;
  tsDisplay *d = T_CHART_3D_pDisplay();
  tsDisplay_Init(d, kScreenWidth, kScreenHeight, d->FrontBuffer, d->BackBuffer, nullptr);
  tsDisplay_MatrixMode(d, TS_PROJECTION);
  tsDisplay_LoadIdentity(d);
  tsDisplay_Perspective(d, kFieldOfView, static_cast<float>(kScreenWidth) / kScreenHeight, kNear, kFar);
  tsDisplay_MatrixMode(d, TS_MODELVIEW);
  tsDisplay_LoadIdentity(d);
  tsDisplay_CombineMatrices(d);
}

// The dataset under the centre, loaded; FALSE when none covers it.
bool bDatasetUnder(POINT ptCentre) {
  const CHART_3D_DIR_ENTRY *pCur = s_nCurrentDataset >= 0 ? T_CHART_3D_pDirEntry(static_cast<U32>(s_nCurrentDataset))
                                                          : nullptr;
  if (pCur != nullptr && T_CHART_3D_bContainsStrictly(&pCur->sChartBounds, ptCentre)) return true;
  const S32 n = T_CHART_3D_nFindDataset(ptCentre);
  if (n < 0) {
    vLoseDataset();
    return false;
  }
  if (n == s_nCurrentDataset) return true;
  auto *pEntry = const_cast<CHART_3D_DIR_ENTRY *>(T_CHART_3D_pDirEntry(static_cast<U32>(n)));
  if (!bTerrainReady() || !T_CHART_3D_bLoadDataset(pEntry)) {
    s_nCurrentDataset = -1;
    T_CHART_3D_vResetDamView();
    return false;
  }
  T_CHART_3D_vResetDamView();
  s_nCurrentDataset = n;
  return true;
}

// The view for this pass; FALSE when there is nothing to render.
bool bPrepareView(NAV_VIEW_INFO *pNVI) {
  if (s_State.bShutdown || s_State.bSetupPending || T_CHART_3D_u32Num3dCharts() == 0 || !bFetchTrue(FCID("SP3E")) ||
      T_NAV_bIsMyBirdsEyeView(UNKNOWN_VIEW) == FALSE) {
    return false;
  }
  POINT ptCentre{};
  float fHeading = 0.0f;
  if (!T_CHART_3D_bViewCentre(&ptCentre, &fHeading)) return false;
  if (!bDatasetUnder(ptCentre)) return false;
  // Before the view's matrices are set: the set-up clears the renderer.
  vRendererReady();
  S32 nScale = 0;
  if (!H_DATABASE_bFetchValid(FCID("SNBS"), &nScale) || !T_CHART_3D_bScaleShows3D(nScale)) return false;
  S32 nExaggeration = 1;
  if (!H_DATABASE_bFetchValid(FCID("SPVT"), &nExaggeration) || nExaggeration <= 0) nExaggeration = 1;
  // In the chart and 3-D split view the picture fills the split's left part.
  S32 nClipLeft = 0, nClipRight = kScreenWidth - 1;
  S32 nSplit = 0;
  if (U_VIEW_eCurrentView() == kSplitView && H_DATABASE_bFetchValid(FCID("SZCB"), &nSplit)) {
    nClipLeft = T_VIEW_s32SplitViewClipLeft(kScreenWidth, nSplit, SPLIT_LEFT_WINDOW);
    nClipRight = T_VIEW_s32SplitViewClipRight(kScreenWidth, nSplit, SPLIT_LEFT_WINDOW);
  }
  pNVI->bPlatinumRender = TRUE;
  pNVI->nChartScale = nScale;
  pNVI->nWindowWidth = nClipRight - nClipLeft + 1;
  pNVI->nWindowHeight = kScreenHeight;
  pNVI->ptCenterMM = ptCentre;
  pNVI->ptOffsetCenterMM = ptCentre;
  pNVI->fHeading = fHeading;
  pNVI->u32VerticalExaggeration = static_cast<U32>(nExaggeration);
  pNVI->bCursorActive = s_State.bGuiActivity ? TRUE : FALSE;
  T_CHART_vCalculateHighwayParameters(pNVI, nClipLeft, nClipRight, U_VIEW_eCurrentView());
  const CHART_3D_DIR_ENTRY *pEntry = T_CHART_3D_pDirEntry(static_cast<U32>(s_nCurrentDataset));
  pNVI->ptDataOrigin = pEntry != nullptr ? pEntry->ptOrigin : POINT{0, 0};
  T_CHART_3D_vUpdate3DView(pNVI);
  T_CHART_3D_vUpdateDamView(pNVI);
  return true;
}

}  // namespace

const CHART_3D_TASK_STATE &T_CHART_3D_rTaskState(void) { return s_State; }

void T_CHART_3D_vStart(void) {
  s_State = CHART_3D_TASK_STATE{};
  s_State.nTaskPriority = L_TASK_GetPriority(0);
  s_State.nPriority = s_State.nTaskPriority;
  s_nCurrentDataset = -1;
  L_MBOX_DefineSema(M_CHART3D, SEMA_MBOX_CHART3D);
  if (H_DATABASE_bUpdateEverythingU32(FCID("TC3D"), M_CHART3D, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER)) {
    ERROR_error(__FILE__, __LINE__, "Somebody else registered the Chart 3D Task Mailbox");
    U_RESET_vReset();
  }
  static constexpr FOURCHARID kWatched[] = {FCID("SNBS"), FCID("ICLT"), FCID("ICLN"), FCID("ICHD"), FCID("CVEW"),
                                             FCID("SZCB"), FCID("SZI2"), FCID("SP3O"), FCID("SPVT"), FCID("SCSL")};
  for (const FOURCHARID id : kWatched) H_DATABASE_bRegisterForDataWithConditions(id, M_CHART3D, TRUE, FALSE, FALSE);
  if (s_pRenderTimer == nullptr) s_pRenderTimer = L_TIMER_Allocate();
  if (s_pCursorTimer == nullptr) s_pCursorTimer = L_TIMER_Allocate();
  T_CHART_3D_pBaseView()->bPlatinumRender = TRUE;
  T_CHART_3D_pu16ColorMap();
}

void T_CHART_3D_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (pMsg == nullptr) return;
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      if (gDamLibInitialized != 0) ShutDownDamLib();
      {
        L_MUTEX_HOLD lock(RES_IMAGERY);
        iitShutdown();
      }
      vEndRendering();
      s_State.bShutdown = true;
      s_State.bSetupPending = false;
      break;
    case CMD_ID_NEW_DATA:
      vNewData(reinterpret_cast<MESSAGE_NEW_DATA *>(pMsg)->FourCharId);
      break;
    case CMD_ID_RUN_SYSTEM:
      s_State.bRunSystem = true;
      vRequestSetup();
      H_DATABASE_bRegisterForDataWithConditions(FCID("CSD0"), M_CHART3D, TRUE, FALSE, FALSE);
      H_DATABASE_bRegisterForDataWithConditions(FCID("CSD1"), M_CHART3D, TRUE, FALSE, FALSE);
      break;
    case CMD_ID_FREEZE_3D_LAYER:
      s_State.bFreezeLayer = reinterpret_cast<MSG_FREEZE_3D_LAYER *>(pMsg)->bFreeze != FALSE;
      break;
    default:
      break;
  }
}

void T_CHART_3D_vHandleMail(void) {
  while (RTXCMSG *p = L_MBOX_Receive(M_CHART3D)) {
    T_CHART_3D_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
    H_MEMORY_vDumpMail(p);
  }
}

void T_CHART_3D_vSetup3dCharts(void) {
  L_SEMA_Wait(SEMA_CHART3D_SETUP);
  vListDatasets();
}

BOOLEAN T_CHART_3D_bViewCentre(POINT *pptCentre, float *pfHeading) {
  if (pptCentre == nullptr || pfHeading == nullptr) return FALSE;
  S32 nLat = 0, nLon = 0;
  float fHeading = 0.0f;
  if (!H_DATABASE_bFetchValid(FCID("ILAT"), &nLat) || !H_DATABASE_bFetchValid(FCID("ILON"), &nLon) || !H_DATABASE_bFetchValid(FCID("IHDG"), &fHeading)) {
    return FALSE;
  }
  float fCompass = 0.0f;
  if (H_DATABASE_bFetchValid(FCID("IHDC"), &fCompass)) fHeading = fCompass;
  POINT pt{nLon, nLat};
  S32 nCurLat = 0, nCurLon = 0;
  float fCurHeading = 0.0f;
  if (bFollowsCursor() && bFetchTrue(FCID("ICAC")) && H_DATABASE_bFetchValid(FCID("ICLT"), &nCurLat) &&
      H_DATABASE_bFetchValid(FCID("ICLN"), &nCurLon) && H_DATABASE_bFetchValid(FCID("ICHD"), &fCurHeading)) {
    pt = POINT{nCurLon, nCurLat};
    fHeading = fCurHeading;
  }
  S32 nOffX = 0, nOffY = 0;
  if (H_DATABASE_bFetchValid(FCID("SCON"), &nOffX) && H_DATABASE_bFetchValid(FCID("SCOT"), &nOffY)) {
    S64 x = static_cast<S64>(pt.x) + nOffX;
    while (x > kMercatorHalfWidth) x -= kMercatorWidth;
    while (x < -kMercatorHalfWidth) x += kMercatorWidth;
    const S64 y = std::clamp<S64>(static_cast<S64>(pt.y) + nOffY, -kMercatorNorth, kMercatorNorth);
    pt = POINT{static_cast<S32>(x), static_cast<S32>(y)};
  }
  *pptCentre = pt;
  *pfHeading = fHeading;
  return TRUE;
}

void T_CHART_3D_vRenderBurst(NAV_VIEW_INFO *pNVI) {
  if (pNVI == nullptr || s_State.bShutdown) return;
  BeginNewRefinement();
  s_State.bRenderInProgress = true;
  L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
  if (s_pRenderTimer != nullptr) L_TIMER_Start(s_pRenderTimer, kRenderMs, 0, SEMA_TIMER_CHART3D_RENDER);
  s_State.b3DDataAvailable = true;
  T_CHART_3D_vSet3DDataAvailable(TRUE);
  static const SEMA kPoll[] = {SEMA_MBOX_CHART3D, SEMA_TIMER_CHART3D_RENDER, 0};
  static const SEMA kWait[] = {SEMA_MBOX_CHART3D, SEMA_TIMER_CHART3D_CURSOR, SEMA_TIMER_CHART3D_RENDER, 0};
  // The refinement runs until the render timer ends it: a test that holds
  // the clock does not wait for it to finish.
  L_CLOCK_vWorksBackToBack(TRUE);
  while (s_State.bRenderInProgress) {
    if (!s_State.bFreezeLayer) vRenderFrameStep(pNVI);
    if (!s_State.bRenderInProgress) break;
    if (!s_State.bGuiActivity && !s_State.bFreezeLayer) {
      // Without cursor activity the steps run back to back; mail and the
      // timer are only looked at between them.
      for (S32 s = L_SEMA_WaitMultipleTicks(kPoll, 0); s > 0; s = L_SEMA_WaitMultipleTicks(kPoll, 0)) {
        if (s == SEMA_MBOX_CHART3D) T_CHART_3D_vHandleMail();
        if (s == SEMA_TIMER_CHART3D_RENDER) vEndRendering();
      }
      continue;
    }
    const S32 s = L_SEMA_WaitMultiple(kWait);
    if (s == SEMA_TIMER_CHART3D_RENDER) {
      vEndRendering();
    } else if (s == SEMA_TIMER_CHART3D_CURSOR) {
      vCursorQuiet();
    } else if (s == SEMA_MBOX_CHART3D) {
      T_CHART_3D_vHandleMail();
    }
  }
  L_CLOCK_vWorksBackToBack(FALSE);
  if (s_pRenderTimer != nullptr) L_TIMER_Stop(s_pRenderTimer);
}

void T_CHART_3D_vPass(void) {
  NAV_VIEW_INFO *pNVI = T_CHART_3D_pBaseView();
  if (bPrepareView(pNVI) && pNVI->nNumTiles > 0) {
    T_CHART_3D_vRenderBurst(pNVI);
    return;
  }
  s_State.b3DDataAvailable = false;
  T_CHART_3D_vSet3DDataAvailable(FALSE);
  static const SEMA kMail[] = {SEMA_MBOX_CHART3D, 0};
  static const SEMA kMailOrSetup[] = {SEMA_MBOX_CHART3D, SEMA_CHART3D_SETUP, 0};
  const bool bAwaitSetup = s_State.bSetupPending && s_State.bRunSystem;
  const S32 s = L_SEMA_WaitMultipleTicks(bAwaitSetup ? kMailOrSetup : kMail, kNoDataWaitMs);
  if (s == SEMA_MBOX_CHART3D) T_CHART_3D_vHandleMail();
  if (s == SEMA_CHART3D_SETUP && bAwaitSetup) vListDatasets();
  L_SEMA_SetPending(SEMA_TIMER_CHART3D_RENDER);
}

void T_CHART_3D_vMain(void) {
  T_CHART_3D_vStart();
  for (;;) T_CHART_3D_vPass();
}

void T_CHART_3D_vToggleDisplayUpdateFreeze(BOOLEAN bFreeze) {
  // Without the task nothing renders, so there is nothing to freeze and
  // nobody would ever answer.
  U32 u32Mbox = 0;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchU32(FCID("TC3D"), &u32Mbox, &bValid, nullptr) || !bValid) return;
  void *pv = H_MEMORY_pvMalloc(sizeof(MSG_FREEZE_3D_LAYER));
  if (pv == nullptr) return;
  auto *pMsg = new (pv) MSG_FREEZE_3D_LAYER{};
  pMsg->header.Cmd = CMD_ID_FREEZE_3D_LAYER;
  pMsg->bFreeze = bFreeze;
  if (L_MBOX_SendWait(M_CHART3D, &pMsg->header.msghdr, NORMAL_PRIORITY, SEMA_3D_FREEZE) != 0) {
    log_me("3-D chart: the freeze request was not delivered");
  }
  H_MEMORY_vFree(pv);
}
