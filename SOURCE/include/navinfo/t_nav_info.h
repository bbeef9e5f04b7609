// The cursor information page of the navigation dialogs: the ports and
// photos at a chart point, filling and opening the page, the pilot-book page
// of a port and the AIS target under the cursor. Its reset is in
// navinfo/t_nav_alarm.h.
#pragma once

#include "CHARTLIB/bp_ports.h"
#include "CHARTLIB/ch2_chart.h"
#include "CHARTLIB/nv_math.h"
#include "ais/ais_pool.h"
#include "keyboard/u_keyboard.h"
#include "types.h"

// TRUE when a port of the chart data lies close enough to the point: its
// position and port code go to the out-pointers that are given.
BOOLEAN T_NAV_INFO_bGetPortAtCursor(const POINT *pptMM, POINT *pptPortMM, S32 *ps32PortCode);
// TRUE when the port at the position has a pilot-book page: its file name,
// the marina's name (each cut to its buffer's length) and the port table's
// chart id go to the out-pointers that are given.
BOOLEAN T_NAV_INFO_bPortHasPilotBookEntry(const POINT *pptPortMM, char *pcFileName, U32 u32FileNameLength,
                                          char *pcMarina, U32 u32MarinaLength, S32 *ps32ChartId);
// TRUE when a chart object with a panoramic photo lies at the point (a
// port's photo with bIsPortPos); the contexts may be null.
BOOLEAN T_NAV_INFO_bSearchForPhoto(const POINT *pptMM, MAPCONTEXT2 *pMap, FEATURECONTEXT2 *pFeature,
                                   RESOURCECONTEXT2 *pResources, BOOLEAN bIsPortPos);
// Opens the page for a chart point, with room for a photo when bPhoto is set.
void T_NAV_INFO_vSetup(BOOLEAN bPhoto, BOOLEAN bChart);
// Fills the page for the point: position, chart objects, ports, tides and
// currents, a nearby AIS vessel.
void T_NAV_INFO_vFill(const POINT *pptMM, const POSITION *pPos);
// Shows the photo of the chart object at the point on the page.
void T_NAV_INFO_vOpenPanoramicPhoto(const POINT *pptMM, const POSITION *pPos, BOOLEAN bIsPortPos);
// Opens the pilot-book page of the port at the point in the chart and
// pilot-book view.
void T_NAV_INFO_vOpenPilotBook(const POINT *pptMM, const POSITION *pPos);
// Redraws the tide or current graph of the open page.
void T_NAV_INFO_vRedrawGraph(void);
// The cursor onto the AIS target (the caller holds the AIS target lock).
void T_NAV_vCursorToAisPoint(ais_DeviceInfo *pTarget);
// The navigation task offers keys here after the questions, the manager and
// the edit dialogs: TRUE when the open page used the key (INFO and EXIT close
// it, the cursor keys scroll it or step its graph's day).
BOOLEAN T_NAV_INFO_bHandleKeys(MSG_KEY_CHANGE *pMsg);
// Port services of a port as lines: BP_OK, or 0x1000811F when the page
// refused a line.
ERRORCODE T_NAV_INFO_eGetPortServices(BPTABLE *pBluePagesTable, BPTABLE *pBluePagesTable2, SINT nPortCode);
