// The NMEA task's road into the AIS decoder: a VDM sentence handed over with
// the port it was heard on, the collision values recomputed after every
// accepted sentence and on every GPS detection, and the AIS menu set up when
// the first AIS sentence arrives. The pool is touched only under
// RES_AIS_TARGETS, which the drawers and the navigation tick also take.
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "ais/ais_exe.h"
#include "nav/t_nav.h"
#include "t_nmea_private.h"

void T_NMEA_vAisDecodeAndRecompute(const char *pcSentence, U32 u32Time, U32 u32Port) {
  if (pcSentence == nullptr) return;
  // The decoder splits the text where it lies: it gets a copy of its own.
  char text[NMEA_SENTENCE_SIZE + 1];
  std::strncpy(text, pcSentence, NMEA_SENTENCE_SIZE);
  text[NMEA_SENTENCE_SIZE] = '\0';
  U32 u32Count = 0, u32Number = 0;
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  if (ais_DecodeVDM(T_NMEA_pGetAisPool(), &u32Count, &u32Number, text, &u32Time, u32Port) == AIS_OK)
    T_NMEA_vAisCalculateCollisionValue();
}

void T_NMEA_vAisRecompute(void) {
  L_MUTEX_HOLD hold(RES_AIS_TARGETS);
  T_NMEA_vAisCalculateCollisionValue();
}

void T_NMEA_vSetupAisMenus(void) {
  log_me("NMEA: first AIS sentence, AIS menu set up");
  T_NAV_vSetupAISMenuItems();
}
