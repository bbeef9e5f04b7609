// Tests of the autopilot's side of the navigation task: a fake autopilot link
// that sends command 90 as the link does (tracks followed, recorded and
// reported contours) and records what the task asks of it, a fake lake-chart
// library answering one fixed contour, and recording floating menus, chart
// and manager calls. The cursor's stand-ins (hot menus, notes, keys, views)
// are the cursor tests' ones.
#pragma once

#include <string>
#include <vector>

#include "nav/t_nav.h"
#include "nav_cursor_support.h"
#include "t_nav_autopilot_private.h"

// One call the fakes saw.
struct AP_CALL {
  std::string what;
  U32 a = 0, b = 0;
  double d = 0.0, e = 0.0, f = 0.0;
  const void *p = nullptr;
  std::string s{};
  std::vector<POINT> points{};
};
std::vector<AP_CALL> AP_vecCalls(const std::string &what);
int AP_nCount(const std::string &what);
AP_CALL AP_tLast(const std::string &what);

// What the fakes answer.
struct AP_WORLD {
  // The lake-chart library: the contour (millionths of a degree) of every
  // track it computes, shifted east by the offset (metres) in millionths;
  // its depths (tenths of a foot); failing, or answering the handle it got.
  std::vector<POINT> contour{};
  std::vector<int> depths{};
  bool bFail = false, bSameHandle = false;
  // The autopilot link: its target index in the followed track, and whether
  // a stored track is close enough to follow.
  U32 u32TargetIndex = 0;
  bool bWakelineClose = true;
  // The chart's data sets for contour following, in order, and the one
  // whose pick at the cursor finds a contour.
  std::vector<std::string> ftcPaths{};
  std::string contourPath{};
};
AP_WORLD &AP_tWorld();
// A selection handle of the fake library, as the go-to at the cursor leaves it.
void *AP_pNewSelection();
// Handles of the fake library not freed yet.
int AP_nLiveHandles();

// An alarm message the task posted to the alarm task.
struct AP_ALARM {
  U32 u32Cmd = 0;
  S32 nPriority = -1;
  std::string text{}, left{}, right{};
  bool bCustomTones = false;
};
std::vector<AP_ALARM> AP_vecAlarms();

class NavAutopilot : public NavCursor {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Command 90 posted to mailbox 16 as the autopilot link posts it (the
  // block allocated here, owned by the task once sent) and the mailbox served.
  static void Send(int eKrCmd, int eKrSubCmd, void *pData);
  // A track copy of n points along a line from p0, step apart, allocated as
  // the link allocates it.
  static WAKELINE *NewTrack(U32 n, POINT p0, POINT step, const char *name = "TRACK");
  static WKLN_NAV_START_MSG *NewStart(WAKELINE *pWakeline, WAKELINE_TYPE eType, BOOLEAN bToStart = TRUE,
                                      U16 nClosest = 0);
  static POINT *NewPoint(POINT pt);
  // A stored autopilot track in a slot (straight into the table).
  static void PutStoredTrack(U32 slot, const char *name, U32 n, POINT p0, POINT step);
  // Starts following the fake contour with choice 1 at the offset (internal
  // units), from a selection.
  static bool StartContour(float fOffset = 0.0f, int nDeeperFlag = 1);
  // The new-data message of an item as the store sends it.
  static void NewData(const char *id, float f, bool bValid = true);
};
