// The NMEA 2000 alarms: each row compares one item with its setting and
// raises or clears its slot of the alarm manager on a change.
#include "Nmea2k/nmea2k_alarm.h"

#include <cstring>

#include "LSVC/l_mbox.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/data_mgr.h"
#include "alarm/t_alarm.h"
#include "cmd_id.h"
#include "database/u_convert.h"
#include "mbox_id.h"
#include "runtime/h_memory.h"
#include "tone/t_tone.h"

namespace {

// Repeats one English text for 22 languages. More entries than N2K_TEXT holds would not compile;
// fewer would leave null pointers, for which s_pcText falls back to the first text.
#define N2K_EN(s) {s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s}
const N2K_TEXT tShallow = N2K_EN("NMEA2K Shallow Water Alarm"), tDeep = N2K_EN("NMEA2K Deep Water Alarm"),
               tWater = N2K_EN("NMEA2K Temperature Alarm (Water)"), tAir = N2K_EN("NMEA2K Temperature Alarm (Air)"),
               tFuel = N2K_EN("Total Fuel Alarm"), tCheck = N2K_EN("Check Engine Alarm"),
               tOverTemp = N2K_EN("Engine Over Temperature Alarm"), tOilP = N2K_EN("Engine Low Oil Pressure Alarm"),
               tOilL = N2K_EN("Engine Low Oil Level Alarm"), tFuelP = N2K_EN("Engine Low Fuel Pressure Alarm"),
               tVolt = N2K_EN("Engine Low System Voltage Alarm"), tCool = N2K_EN("Engine Low Coolant Level Alarm"),
               tFlow = N2K_EN("Engine Water Flow Alarm"), tCharge = N2K_EN("Engine Charge Indicator Alarm");
#undef N2K_EN

// The items CAlarm::OnTick reads. Each stands here once even if several rows watch it: depth, sea
// temperature and air temperature have two rows each, so 13 ids serve 16 rows. A row whose item is
// missing here is not checked by the tick.
constexpr DATA_ID u32AlarmDataIdArray[] = {
    DI_DEPTH, DI_SEA_TEMPERATURE, DI_AIR_TEMPERATURE_OUTSIDE, DI_TOTAL_FUEL_LEVEL, DI_CHECK_ENGINE,
    DI_ENGINE_OVER_TEMPERATORE, DI_ENGINE_LOW_OIL_PRESSURE, DI_ENGINE_LOW_OIL_LEVEL, DI_ENGINE_LOW_FUEL_PRESSURE,
    DI_ENGIEN_LOW_SYSTEM_VOLTAGE, DI_ENGIEN_LOW_COOLANT_LEVEL, DI_ENGINE_WATER_FLOW, DI_ENGINE_CHARGE_INDICATOR};

// A stored float may differ slightly from the constant it was set from, so "off" is tested as a
// narrow band.
constexpr float kOffTolerance = 0.00001f;

const char *s_pcText(const N2K_TEXT &t) {
  const int lang = nCurrentLanguage();
  return (lang >= 0 && static_cast<U32>(lang) < NUMBER_OF_LANGUAGES && t[lang] != nullptr) ? t[lang] : t[0];
}

}  // namespace

CAlarm *CAlarm::pInstance = nullptr;

CAlarm::CAlarm() {
  // A nonzero ufcid means a float setting that is converted to the user's unit; 0 means a
  // whole-number setting. The off value becomes the row's minimum: a float setting equal to it
  // switches the row off, and a setting below it clears a raised alarm.
  struct Row {
    ALARM_PRIORITY key;
    DATA_ID id;
    COMPARER comparer;
    const N2K_TEXT *text;
    FOURCHARID fcid, ufcid;
    float off;
  };
  const Row rows[] = {
      {SHALLOW_WATER_DEPTH2_ALARM, DI_DEPTH, LOWER, &tShallow, FCID("SDA1"), FCID("SUDP"), 0.0f},
      {DEEP_WATER_DEPTH2_ALARM, DI_DEPTH, GREATER, &tDeep, FCID("SDA2"), FCID("SUDP"), 0.0f},
      {SEA_TEMPERATURE_HIGH_ALARM, DI_SEA_TEMPERATURE, GREATER, &tWater, FCID("SWTP"), FCID("SUTE"), 0.0f},
      {AIR_TEMPERATURE_HIGH_ALARM, DI_AIR_TEMPERATURE_OUTSIDE, GREATER, &tAir, FCID("SATP"), FCID("SUTE"), -41.0f},
      {SEA_TEMPERATURE_LOW_ALARM, DI_SEA_TEMPERATURE, LOWER, &tWater, FCID("SWTP"), FCID("SUTE"), 0.0f},
      {AIR_TEMPERATURE_LOW_ALARM, DI_AIR_TEMPERATURE_OUTSIDE, LOWER, &tAir, FCID("SATP"), FCID("SUTE"), -41.0f},
      {TOTAL_FUEL_ALARM, DI_TOTAL_FUEL_LEVEL, LOWER, &tFuel, FCID("SAI1"), 0, 0.1f},
      {CHECK_ENGINE_ALARM, DI_CHECK_ENGINE, EQUALER, &tCheck, FCID("SAI2"), 0, 0.1f},
      {ENGINE_OVER_TEMP_ALARM, DI_ENGINE_OVER_TEMPERATORE, EQUALER, &tOverTemp, FCID("SAI4"), 0, 0.0f},
      {ENGINE_LOW_OIL_PRESSURE_ALARM, DI_ENGINE_LOW_OIL_PRESSURE, EQUALER, &tOilP, FCID("SAI5"), 0, 0.0f},
      {ENGINE_LOW_OIL_VALUE_ALARM, DI_ENGINE_LOW_OIL_LEVEL, EQUALER, &tOilL, FCID("SAI6"), 0, 0.0f},
      {ENGINE_LOW_FUEL_PRESSURE_ALARM, DI_ENGINE_LOW_FUEL_PRESSURE, EQUALER, &tFuelP, FCID("SAI7"), 0, 0.0f},
      {ENGINE_LOW_SYSTEM_VOLTAGE_ALARM, DI_ENGIEN_LOW_SYSTEM_VOLTAGE, EQUALER, &tVolt, FCID("SAI8"), 0, 0.0f},
      {ENGINE_LOW_COOLANT_LEVEL_ALARM, DI_ENGIEN_LOW_COOLANT_LEVEL, EQUALER, &tCool, FCID("SAI9"), 0, 0.0f},
      {ENGINE_WATER_FLOW_ALARM, DI_ENGINE_WATER_FLOW, EQUALER, &tFlow, FCID("SAIA"), 0, 0.0f},
      {ENGINE_CHARGE_INDICATOR_ALARM, DI_ENGINE_CHARGE_INDICATOR, EQUALER, &tCharge, FCID("SAIC"), 0, 0.0f},
  };
  // The map owns these objects until the destructor. Priorities must differ, since a second row
  // with the same key would take the first one's place.
  for (const Row &r : rows) m_Alarms[r.key] = new CAlarmProperty(r.id, r.comparer, r.text, r.fcid, r.ufcid, r.off);
}

CAlarm::~CAlarm() {
  // next() takes no position, so the map itself keeps the place of the walk; another walk over
  // m_Alarms must not start inside this one.
  for (auto *n = m_Alarms.begin(); n != m_Alarms.end(); n = m_Alarms.next()) delete n->second;
  m_Alarms.clear();
}

CAlarm *CAlarm::pGetInstance() {
  if (pInstance == nullptr) pInstance = new CAlarm();
  return pInstance;
}

void CAlarm::vReleaseAlarmInstance() {
  // Deleting null does nothing, so a repeated release is harmless. Pointers got earlier from
  // pGetInstance are dead afterwards, and the next call builds a new table.
  delete pInstance;
  pInstance = nullptr;
}

void CAlarm::OnTick() {
  for (DATA_ID id : u32AlarmDataIdArray) {
    DB_DATA_TYPE value;
    // Set beforehand so that a read which leaves the value untouched counts as no data. Such an
    // item is not checked, and its rows keep their present state.
    value.u32Val = NMEA2K_INVALID_VALUE;
    DataMgr_bGetData(id, &value, nullptr);
    if (value.u32Val != NMEA2K_INVALID_VALUE) vCheckNMEA2KAlarms(id, &value);
  }
}

void CAlarm::vAddAlarm(ALARM_PRIORITY priority, const char *const (*pMessage)[NUMBER_OF_LANGUAGES]) {
  auto *p = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_SET_MESSAGE)));
  if (p == nullptr) return;
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_SET_ALARM;
  p->Priority = priority;
  // Only the pointer travels in the message, so the text must outlive it; the texts above are
  // string literals. The language is the one in use when the alarm is raised.
  p->pMessageString = pMessage != nullptr ? s_pcText(*pMessage) : nullptr;
  p->InitialToneID = TONE_GENERAL_ALERT;
  // A message that was sent is the receiver's to free; one that could not be sent is freed here.
  if (L_MBOX_Send(M_ALARM, &p->header.msghdr, 3, 0) != 0) H_MEMORY_vFree(p);
}

void CAlarm::vClearAlarm(ALARM_PRIORITY priority) {
  auto *p = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvMalloc(sizeof(ALARM_CLEAR_MESSAGE)));
  if (p == nullptr) return;
  std::memset(static_cast<void *>(p), 0, sizeof(*p));
  p->header.Cmd = CMD_ID_CLEAR_ALARM;
  // The priority alone names the alarm to clear, so it must be the key it was raised with.
  p->Priority = priority;
  if (L_MBOX_Send(M_ALARM, &p->header.msghdr, 3, 0) != 0) H_MEMORY_vFree(p);
}

// Compares the item with every row that watches it and sends a message only when a row's status
// changes, so repeated ticks with the same data send nothing more.
void CAlarm::vCheckNMEA2KAlarms(DATA_ID DataId, DB_DATA_TYPE *pData) {
  if (pData == nullptr) return;
  for (m_It = m_Alarms.begin(); m_It != m_Alarms.end(); m_It = m_Alarms.next()) {
    CAlarmProperty *row = m_It->second;
    if (row == nullptr || row->GetDataID() != DataId) continue;
    const auto key = static_cast<ALARM_PRIORITY>(m_It->first);
    float threshold = 0.0f;
    float value = 0.0f;
    U32 u32Setting = 0;
    // A row that is off or unreadable skips only itself: the item's other
    // rows (the deep-water alarm beside an unset shallow one) are still checked.
    if (row->GetUnitFcid() != 0) {
      DB_ATTRIBUTES attr{};
      BOOLEAN valid = FALSE;
      if (!H_DATABASE_bFetchFloat(row->GetFcid(), &threshold, &valid, &attr) || !valid) continue;
      const float off = row->GetMinValue();
      // The off value is in the stored unit, so this test has to come before the conversion.
      if (threshold > off - kOffTolerance && threshold < off + kOffTolerance) continue;
      U32 unit = 0;
      if (!H_DATABASE_bFetchU32(row->GetUnitFcid(), &unit, &valid, nullptr) || !valid) continue;
      const auto u = static_cast<UNIT_TYPE>(unit);
      // Setting and value go through the same conversion, using the setting's data type and the
      // user's unit, so they can be compared directly.
      threshold = static_cast<float>(dConvertFromInternal(static_cast<double>(threshold), attr.DataType, u));
      // (-41 - 32) x 5/9 is -40.5556, so this band is the off value of the air rows, read as
      // Fahrenheit, once converted to Celsius.
      if (DataId == DI_AIR_TEMPERATURE_OUTSIDE && unit == U_CELSIUS && threshold > -40.55557f &&
          threshold < -40.555546f)
        continue;
      value = static_cast<float>(dConvertFromInternal(static_cast<double>(pData->fVal), attr.DataType, u));
    } else {
      BOOLEAN valid = FALSE;
      if (!H_DATABASE_bFetchU32(row->GetFcid(), &u32Setting, &valid, nullptr) || !valid) continue;
      // A yes/no setting above 1 is written back as FALSE; the rest of this pass still uses the
      // number that was read.
      if (row->GetComparer() == EQUALER && u32Setting > 1) H_DATABASE_bUpdateValueBoolean(row->GetFcid(), FALSE, P_NORMAL);
      threshold = static_cast<float>(u32Setting);
      value = static_cast<float>(pData->u32Val);
    }
    const bool raised = row->GetStatus() != FALSE;
    bool raise = false, clear = false;
    // A fuel setting of 0 lies below that row's minimum of 0.1, so it ends a raised alarm whatever
    // the level is.
    if (threshold < row->GetMinValue()) {
      clear = raised;
    } else if (row->GetComparer() == LOWER) {
      // Both comparisons are strict, so equality changes nothing. With a shallow setting of 3.0, a
      // depth of 2.5 raises the alarm, 3.0 leaves it raised and 3.1 clears it.
      clear = raised && threshold < value;
      raise = !raised && threshold > value;
    } else if (row->GetComparer() == GREATER) {
      clear = raised && threshold > value;
      raise = !raised && threshold < value;
    } else if (u32Setting != 0) {
      // Compared as integers, because a float cannot hold every U32 above 16777216 exactly. A
      // setting of 0 does not get here, so it raises nothing.
      clear = raised && pData->u32Val != u32Setting;
      raise = !raised && pData->u32Val == u32Setting;
    }
    if (raise) {
      row->SetStatus(TRUE);
      vAddAlarm(key, row->GetMessage());
      log_me("NMEA2K: alarm %d raised: %s", static_cast<int>(key), s_pcText(*row->GetMessage()));
    } else if (clear) {
      row->SetStatus(FALSE);
      vClearAlarm(key);
      log_me("NMEA2K: alarm %d cleared: %s", static_cast<int>(key), s_pcText(*row->GetMessage()));
    }
  }
  // The member is reset so that no pointer into the map outlives the walk.
  m_It = nullptr;
}
