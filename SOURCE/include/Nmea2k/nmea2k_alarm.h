// The alarms raised from NMEA 2000 data: shallow and deep water, water and
// air temperature, total fuel and the engines' own fault reports, checked
// once per instrument tick and handed to the alarm manager.
#pragma once

#include "Nmea2k/cmap.h"
#include "Nmea2k/nmea2k_data.h"
#include "database/h_database.h"

// The alarm manager's slots (declared by the alarm manager).
enum ALARM_PRIORITY : S32;

typedef enum tag_COMPARER : U32 {
  LOWER = 0,    // alarm below the threshold
  GREATER = 1,  // alarm above it
  EQUALER = 2,  // alarm when the value equals the enabled state
} COMPARER;

class CAlarmProperty {
 public:
  CAlarmProperty(DATA_ID id, COMPARER comparer, const N2K_TEXT *pMessage, FOURCHARID fcid, FOURCHARID ufcid,
                 float fMinValue)
      : m_DataID(id), m_Comparer(comparer), m_pMessage(pMessage), m_fcid(fcid), m_ufcid(ufcid), m_fMinValue(fMinValue) {}
  DATA_ID GetDataID() const { return m_DataID; }
  float GetMinValue() const { return m_fMinValue; }
  COMPARER GetComparer() const { return m_Comparer; }
  BOOLEAN GetStatus() const { return m_bActivated; }
  const N2K_TEXT *GetMessage() const { return m_pMessage; }
  FOURCHARID GetFcid() const { return m_fcid; }
  FOURCHARID GetUnitFcid() const { return m_ufcid; }
  void SetStatus(BOOLEAN b) { m_bActivated = b; }

 private:
  DATA_ID m_DataID;
  COMPARER m_Comparer;
  BOOLEAN m_bActivated = FALSE;
  const N2K_TEXT *m_pMessage;
  FOURCHARID m_fcid;
  FOURCHARID m_ufcid;
  float m_fMinValue;
};

class CAlarm {
 public:
  static CAlarm *pGetInstance();
  static void vReleaseAlarmInstance();
  void OnTick();
  void vCheckNMEA2KAlarms(DATA_ID DataId, DB_DATA_TYPE *pData);
  void vAddAlarm(ALARM_PRIORITY priority, const char *const (*pMessage)[NUMBER_OF_LANGUAGES]);
  void vClearAlarm(ALARM_PRIORITY priority);
  ~CAlarm();

 private:
  CAlarm();
  CAlarm(const CAlarm &) = delete;
  map<unsigned int, CAlarmProperty *> m_Alarms;
  _mymap_base<unsigned int, CAlarmProperty *> *m_It = nullptr;
  static CAlarm *pInstance;
};
