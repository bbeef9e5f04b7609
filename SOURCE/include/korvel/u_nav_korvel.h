// The autopilot link's events to the navigation task (command 90).
#pragma once

#include "nav/t_nav.h"

// Events to the navigation task (command 90): the contour to extend, reverse
// or end; the autopilot's contour started, extended, offset, reversed (the
// navigation task takes the buffer) and ended; an autopilot track followed
// (the task takes the buffer), reversed or ended; a recording started, a
// point recorded (both copied), the recording ended or in progress (the task
// takes the buffer); the new-heading menu.
void U_NAV_KORVEL_vExtendFTC(void);
void U_NAV_KORVEL_vReverseFTC(void);
void U_NAV_KORVEL_vEndFTC(void);
void U_NAV_KORVEL_vOnFTCStarted(WAKELINE *pTrack);
void U_NAV_KORVEL_vOnFTCExtended(WAKELINE *pTrack);
void U_NAV_KORVEL_vOnFTCNewOffset(WAKELINE *pTrack);
void U_NAV_KORVEL_vOnFTCReversed(WAKELINE *pTrack);
void U_NAV_KORVEL_vOnFTCEnded(void);
void U_NAV_KORVEL_vWklnNavStarted(WAKELINE *pTrack, BOOLEAN bToStart, U16 nStartIndex, WAKELINE_TYPE eType);
void U_NAV_KORVEL_vWklnNavReversed(BOOLEAN bNewToStart, U16 nStartIndex);
void U_NAV_KORVEL_vWklnNavEnded(void);
void U_NAV_KORVEL_vWklnRecordingStarted(const POINT *pStart);
void U_NAV_KORVEL_vWklnRecordPoint(const POINT *pPoint);
void U_NAV_KORVEL_vWklnRecordingEnded(void);
void U_NAV_KORVEL_vWklnRecordingSync(WAKELINE *pTrack);
void U_NAV_KORVEL_vDisplayAutopilotAdjustMenu(void);
