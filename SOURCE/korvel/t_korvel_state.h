// The link state, private to the link task's files: one instance, every field
// zero at start. Other tasks read single words of it through the query
// functions, without a lock.
#pragma once

#include "LSVC/l_timer.h"
#include "korvel/t_korvel.h"
#include "network/gmsg.h"

namespace korvel_detail {

struct LINK_STATE {
  BOOLEAN s_bUnitFound;
  BOOLEAN s_bPreviouslyFound;
  BOOLEAN s_bFirstTimeFound;
  BOOLEAN s_bNavEnabled;
  BOOLEAN s_bNavAllowed;
  BOOLEAN s_bStartUp;
  BOOLEAN s_bNavSyncRequested;
  BOOLEAN s_bServiceRegistered;
  BOOLEAN s_bAddressKnown;
  U32 s_u32RegisteredIP;
  GMSG_ADDRESS s_sKorvelAddress;
  TIMER_INFO *s_pKorvelTimer;
  U32 s_u32TimeoutCounter;
  U16 s_u16KorvelSwVersion;
  U16 s_u16RemoteSwVersion;
  KORVEL_MOTOR_TYPE s_eMotorType;
  U32 s_eMotorState;  // KORVEL_NG_STATE, as the display task names it
  BOOLEAN s_bInPropLockout;
  BOOLEAN s_bInCmdLockout;
  U8 s_u8TrimLockoutPercent;
  U8 s_u8NgTrimPosition;
  U32 s_u32SystemState;
  // Navigation modes as the autopilot's events report them.
  BOOLEAN s_bNavigationActive;
  BOOLEAN s_bNavigationPaused;
  BOOLEAN s_bHoldfixActive;
  BOOLEAN s_bPlayBackActive;
  BOOLEAN s_bRouteActive;
  BOOLEAN s_bFTContourActive;
  BOOLEAN s_bFTCinitiator;      // this unit started the contour following
  BOOLEAN s_bExtendInProgress;  // the navigation task computes an extension
  BOOLEAN s_bRecordActive;
  BOOLEAN s_bAutoPilotActive;
  BOOLEAN s_bCruiseControlActive;
  U32 s_u32ResumeHeading;
  U16 s_u16StatusParam;
  U16 s_u16LastSavedWaypt;
  U16 s_u16TempWaypt;  // the waypoint last stored for the autopilot, 0xFFFF none
  // What Holdfix changed on a waypoint it borrowed: icon + 1 and the old
  // status, 0 for nothing to give back.
  U8 s_HoldfixIconRestore;
  U8 s_HoldfixStatusRestore;
  // The route the autopilot travels: its saved slot (0xFFFF the unit's
  // current route), temporary, from the autopilot's unified list.
  U16 s_u16ActiveRouteNdx;
  BOOLEAN s_bRouteIsTemporary;
  BOOLEAN s_bRouteFromUnified;
  U16 s_u16WakelineTargetIndex;
  U32 s_u32DistTraveled;
  U32 s_u32DistRemaining;
  U32 s_u32TotalDist;
  U32 s_u32Bearing;
  U8 s_u8PropThrust;
  U16 s_u16MotorHeading;
  POINT s_tWakelineCurrentPt, s_tWakelineTargetPt, s_tNavOriginPt, s_tWakelineEndPt, s_tWakelineStartPt;
  POINT s_tWakelineFirstPt, s_tWakelineLastPt;  // of the followed track
  U32 s_u32PercentStored;  // recording progress the autopilot reports
  char s_acActiveNameStr[12];
  // The unit's own recording (when no autopilot records): points so far, the
  // start counting as one, and the action waiting for the save question.
  BOOLEAN s_bFFrecord;
  U32 s_u32WakelineRecordCount;
  U32 s_eRecordConfirmation;  // RECORD_CONFIRM_OPTIONS
  U32 s_u32ConfirmIndex, s_u32ConfirmSubIndex, s_u32ConfirmFlags;
  WAKELINE *s_pConfirmContour;  // the contour block a pending contour start keeps
  U32 s_u32ActiveStartTime;
  // Screenshot reassembly.
  U8 *pu8Screenshot;
  U32 u32ScreenshotLength;
  U32 u32ScreenshotExpected;
};
extern LINK_STATE s_link;

}  // namespace korvel_detail
