// The water-temperature task: turns the converter words of the transducer's
// and the auxiliary sensor into degrees Celsius with the user's offsets,
// chooses the displayed water temperature, raises and clears the temperature
// alarms, and in network mode shows up to four temperatures chosen from the
// network instead (t_temp_net.cpp).
#include <array>
#include <cmath>

#include "LSVC/l_clock.h"
#include "LSVC/l_mbox.h"
#include "LSVC/l_sema.h"
#include "LSVC/l_task.h"
#include "LSVC/l_utils.h"
#include "accessory/t_gateway.h"
#include "cmd_id.h"
#include "database/u_model.h"
#include "fcid.h"
#include "info/u_info.h"
#include "mbox_id.h"
#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "runtime/h_memory.h"
#include "runtime/u_reset.h"
#include "sema_id.h"
#include "sensors/t_sensors.h"
#include "system_state.h"
#include "t_temp_private.h"
#include "texts/text_tables.h"
#include "u_sensor_common.h"
#include "nmea/t_nmea.h"
#include "tone/t_tone.h"

namespace temp {

// Indexed by the SENSOR_ values: the two local sensors come first, then the two remote ones, then
// the four network channels. Tests such as u32Source <= SENSOR_PADDLEWHEEL and the loops from
// SENSOR_TEMP1 to SENSOR_TEMP4 rest on this order.
TEMP_SENSOR_CONTROL s_asSensor[NUMBER_OF_SENSORS];
// s_bStartDelayComplete holds back the alarms until START_DELAY_MS has passed. s_bShutDown is set
// by CMD_ID_SHUTDOWN and stays set until vResetState.
BOOLEAN s_bPOS = FALSE, s_bStartDelayComplete = FALSE, s_bNetworkMode = FALSE, s_bShutDown = FALSE;
U64 s_u64StartMs = 0;
// Counts the local sensors that have brought up their menus. The first gets the water
// temperature's menus, the second makes the paddle wheel's sensor the auxiliary one, and a higher
// count registers nothing.
U32 s_u32MenuInits = 0;

namespace {

using sensors::bMailbox;
using sensors::pcText;
using sensors::vFatal;

// Means "no source" in u32NetworkSource and u32LocalSource. No sensor index has this value, so
// comparing it with one fails.
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr float LOW_LIMIT = -20.0f, HIGH_LIMIT = 80.0f;  // beyond: no sensor, open or shorted
constexpr float ALARM_ON = 0.1f;
constexpr U32 START_DELAY_MS = 5000;
constexpr U32 ADC_WAIT_TRIES = 1000;  // 10 s of 10 ms polls
constexpr U32 NETWORK_TIMEOUT_S = 15;
// Factors for temperature differences, so there is no shift by 32: an offset of 5 F is 2.78 C.
constexpr float F_TO_C = 0.5555556f, C_TO_F = 1.8000001f;

// The thermistor curve through its known rows; linear between them, which
// keeps it falling monotonically as the sensor's curve does.
struct Row {
  // The 10-bit converter count. It must rise strictly from row to row, because MakeCurve divides
  // by the distance between neighbours.
  U16 index;
  float value;
};
constexpr Row kRows[] = {
    {67, 99.89f},   {68, 99.34f},   {96, 86.83f},   {128, 76.66f},  {160, 68.85f},  {192, 62.48f},  {224, 57.06f},
    {256, 52.30f},  {288, 48.04f},  {320, 44.14f},  {352, 40.53f},  {384, 37.14f},  {416, 33.92f},  {448, 30.84f},
    {480, 27.86f},  {512, 24.95f},  {544, 22.10f},  {576, 19.27f},  {608, 16.44f},  {640, 13.59f},  {672, 10.69f},
    {704, 7.72f},   {736, 4.64f},   {768, 1.40f},   {781, 0.03f},   {782, -0.07f},  {800, -2.04f},  {832, -5.78f},
    {864, -9.93f},  {896, -14.69f}, {928, -20.42f}, {960, -27.92f}, {992, -39.62f}, {1008, -50.43f}, {1016, -60.82f},
    {1020, -71.42f}, {1021, -76.20f}, {1022, -83.96f}};

// Expands the rows at compile time into one entry per count. Between rows 512 (24.95) and 544
// (22.10), count 520 becomes 24.95 - 2.85 * 8 / 32 = 24.24 C.
constexpr std::array<float, LOOKUP_ENTRIES> MakeCurve() {
  std::array<float, LOOKUP_ENTRIES> t{};
  // Counts below the first row are held flat at a value above HIGH_LIMIT, so vUpdateDatabaseNormal
  // drops them as no sensor.
  for (U32 i = 0; i < 67; ++i) t[i] = 99.9f;
  for (size_t r = 0; r + 1 < std::size(kRows); ++r) {
    const Row a = kRows[r], b = kRows[r + 1];
    // Half open, so a row shared by two stretches is written once, as the start of the later one,
    // where the added term is zero and the value is exact.
    for (U32 i = a.index; i < b.index; ++i)
      t[i] = a.value + (b.value - a.value) * static_cast<float>(i - a.index) / static_cast<float>(b.index - a.index);
  }
  // The last row starts no stretch, so the loop above leaves its entry unset.
  t[1022] = -83.96f;
  // Warmer than its neighbour, but still far below LOW_LIMIT, so this one break in the falling
  // curve does not pass as a water temperature.
  t[1023] = -65.0f;  // the converter's end stop, as the sensor's table has it
  return t;
}
constexpr std::array<float, LOOKUP_ENTRIES> s_fWaterTempLookup = MakeCurve();
// Count 512 is a row of the table and must come through unchanged; count 66 is the last of the
// flat part.
static_assert(s_fWaterTempLookup[512] == 24.95f && s_fWaterTempLookup[66] == 99.9f);

const MENU_LIMITS s_sTempLimits[] = {
    {U_FAHRENHEIT, 32.0f, 120.0f, 1.0f}, {U_CELSIUS, 0.0f, 50.0f, 1.0f}, {U_NONE, 0.0f, 0.0f, 0.0f}};
const MENU_LIMITS s_sTempOffsetLimits[] = {{U_NONE, -10.0f, 10.0f, 0.5f}};
const MENU_TEXT_TABLE kUnitChoices[] = {&TEMP_Degrees_C, &TEMP_Degrees_F};
const U32 kUnitValues[] = {U_CELSIUS, U_FAHRENHEIT};

struct ChannelSetup {
  // In network mode TEMP1 to TEMP4 use the same database items as the first four channels, so a
  // reader of ITMT finds whichever source is shown there. Until a second local sensor turns up,
  // the paddle wheel's sensor shares SATM and SCAT with the transducer's.
  FOURCHARID info, alarm, offset;  // offset 0: none
  const char *const *label;
  // The starting step of the simulated wave in u32SimulateAdcRead. Channels with equal values run
  // in step.
  U16 sim;
};
const ChannelSetup kChannels[NUMBER_OF_SENSORS] = {
    {FCID("ITMT"), FCID("SATM"), FCID("SCAT"), TEMP_Temperature, 34}, {FCID("ITMS"), FCID("SATM"), FCID("SCAT"), TEMP_Temperature, 0},
    {FCID("IRTP"), FCID("SRTM"), 0, TEMP_Temperature, 0}, {FCID("IRTS"), FCID("SRTX"), 0, TEMP_Temperature, 0},
    {FCID("ITMT"), FCID("SATM"), 0, TEMP_Temp_1, 34},     {FCID("ITMS"), FCID("SATX"), 0, TEMP_Temp_2, 34},
    {FCID("IRTP"), FCID("SRTM"), 0, TEMP_Temp_3, 34},     {FCID("IRTS"), FCID("SRTX"), 0, TEMP_Temp_4, 34}};

// Gives the default both when the item cannot be fetched and when it is marked invalid. The fetch
// may have overwritten f by then, so fDefault is returned instead.
float fFetchFloat(FOURCHARID id, float fDefault) {
  float f = fDefault;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetchFloat(id, &f, &bValid, nullptr) || !bValid) return fDefault;
  return f;
}

// Celsius stands when the units item cannot be fetched.
UNIT_TYPE eUserUnits() {
  U32 u = U_CELSIUS;
  H_DATABASE_bFetchU32(FCID("SUTE"), &u, nullptr, nullptr);
  return u == U_FAHRENHEIT ? U_FAHRENHEIT : static_cast<UNIT_TYPE>(u);
}

// The primary channel's temperature is also published as ITMP, the item behind the main water
// temperature box.
bool bIsPrimary(const TEMP_SENSOR_CONTROL *p) {
  return s_bNetworkMode ? p->u32Source == SENSOR_TEMP1 : p == psGetPrimaryTransducer();
}

// Slot, text and cancel callback of a channel's alarm; FALSE when it has none.
struct AlarmOf {
  ALARM_PRIORITY slot;
  const char *const *text;
  ALARM_CALLBACK *cancel;
};
// Local and network channels share four alarm slots, so the text and callback depend on the mode.
// A paddle wheel sensor found alone is primary and uses the water temperature slot; once the
// transducer's is found it falls through to the auxiliary case.
bool bAlarmOf(const TEMP_SENSOR_CONTROL *p, AlarmOf *pA) {
  // Has to come before the switch, which would give a primary paddle wheel sensor the auxiliary
  // slot.
  if (!s_bNetworkMode && p->u32Source <= SENSOR_PADDLEWHEEL && p == psGetPrimaryTransducer()) {
    *pA = {WATER_TEMPERATURE_ALARM, TEMP_Temp_Alarm, vTemperatureAlarmCancelled};
    return true;
  }
  switch (p->u32Source) {
    case SENSOR_PADDLEWHEEL:
      *pA = {AUX_WATER_TEMPERATURE_ALARM, TEMP_Aux_Temp_Alarm, vAuxTemperatureAlarmCancelled};
      return true;
    case SENSOR_REMOTE_TRANSDUCER:
      *pA = {REMOTE_WATER_TEMPERATURE_ALARM, TEMP_Remote_Temp_Alarm, vRemoteTemperatureAlarmCancelled};
      return true;
    case SENSOR_REMOTE_PADDLEWHEEL:
      *pA = {REMOTE_AUX_WATER_TEMPERATURE_ALARM, TEMP_Remote_Aux_Temp_Alarm, vRemoteAuxTemperatureAlarmCancelled};
      return true;
    case SENSOR_TEMP1:
      *pA = {WATER_TEMPERATURE_ALARM, TEMP_Temp1_Alarm, nullptr};
      return true;
    case SENSOR_TEMP2:
      *pA = {AUX_WATER_TEMPERATURE_ALARM, TEMP_Temp2_Alarm, nullptr};
      return true;
    case SENSOR_TEMP3:
      *pA = {REMOTE_WATER_TEMPERATURE_ALARM, TEMP_Temp3_Alarm, nullptr};
      return true;
    case SENSOR_TEMP4:
      *pA = {REMOTE_AUX_WATER_TEMPERATURE_ALARM, TEMP_Temp4_Alarm, nullptr};
      return true;
    default:
      return false;  // the transducer while the auxiliary sensor is primary
  }
}

// Sends the alarm task a message with the slot, text, tone and cancel callback. Nothing is sent
// for a channel without a slot, or before the alarm task's mailbox is known.
void vSetTemperatureAlarm(const TEMP_SENSOR_CONTROL *p) {
  AlarmOf a{};
  MBOX mbox = 0;
  if (!bAlarmOf(p, &a) || !bMailbox(FCID("TALR"), &mbox)) return;
  auto *m = static_cast<ALARM_SET_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_SET_MESSAGE)));
  m->header.Cmd = CMD_ID_SET_ALARM;
  m->Priority = a.slot;
  m->pMessageString = pcText(a.text);
  m->InitialToneID = TONE_GENERAL_ALERT;
  m->pFunctionAlarmCancel = a.cancel;
  log_me("temperature: alarm %d raised at %.2f C", static_cast<int>(a.slot), static_cast<double>(p->fTemperature));
  // On a non-zero result the message was not taken over and is still ours to free.
  if (L_MBOX_Send(mbox, &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

}  // namespace

float fLookupEntry(U32 u32Count) { return s_fWaterTempLookup[u32Count]; }

// Looks up the upper 10 bits of the 16-bit converter word and adds the user's offset. A word of
// 32768 is count 512, so 24.95 C with no offset. On FALSE fTemperature keeps its former value.
BOOLEAN bCalculateTemperature(TEMP_SENSOR_CONTROL *p, U32 u32Raw) {
  const U32 count = u32Raw >> 6;
  // The converter word is 16 bits; anything wider is not a reading and would
  // index past the curve.
  if (count >= LOOKUP_ENTRIES) return FALSE;
  // The curve is in Celsius while the offset is kept in the user's units, so a Fahrenheit offset
  // is scaled before it is added.
  const float offset = p->eUnits == U_FAHRENHEIT ? p->fCalibration * F_TO_C : p->fCalibration;
  p->fTemperature = s_fWaterTempLookup[count] + offset;
  return TRUE;
}

// The transducer's sensor wins whenever it has been found. If the paddle wheel's was found first,
// the primary role moves over as soon as the transducer's appears, so callers ask again rather
// than keep the pointer.
TEMP_SENSOR_CONTROL *psGetPrimaryTransducer(void) {
  if (s_asSensor[SENSOR_TRANSDUCER].bSensorFound) return &s_asSensor[SENSOR_TRANSDUCER];
  if (s_asSensor[SENSOR_PADDLEWHEEL].bSensorFound) return &s_asSensor[SENSOR_PADDLEWHEEL];
  // With neither found there is still a primary channel. The point-of-sale path relies on this, as
  // it publishes without setting bSensorFound.
  return &s_asSensor[SENSOR_TRANSDUCER];
}

void vUpdateAlarmHysteresis(TEMP_SENSOR_CONTROL *p) {
  // Temperatures are compared in Celsius, so a Fahrenheit user gets half a degree F, which is
  // 0.2777778 C.
  const float f = p->eUnits == U_FAHRENHEIT ? 0.2777778f : 0.5f;
  p->fAlarmWindow = p->fAlarmHysteresis = f;
}

float fClipCalibration(float f) { return f > 10.0f ? 10.0f : (f < -10.0f ? -10.0f : f); }

// Clears the slot that bAlarmOf would have raised for this channel; the two choices must be kept
// in step.
void vClearTemperatureAlarm(const TEMP_SENSOR_CONTROL *p) {
  MBOX mbox = 0;
  if (!bMailbox(FCID("TALR"), &mbox)) return;
  // SENSOR_TEMP2 and a paddle wheel sensor that is not primary match no branch below and keep this
  // slot.
  ALARM_PRIORITY slot = AUX_WATER_TEMPERATURE_ALARM;
  if (!s_bNetworkMode && p->u32Source <= SENSOR_PADDLEWHEEL && p == psGetPrimaryTransducer())
    slot = WATER_TEMPERATURE_ALARM;
  else if (p->u32Source == SENSOR_REMOTE_TRANSDUCER || p->u32Source == SENSOR_TEMP3)
    slot = REMOTE_WATER_TEMPERATURE_ALARM;
  else if (p->u32Source == SENSOR_REMOTE_PADDLEWHEEL || p->u32Source == SENSOR_TEMP4)
    slot = REMOTE_AUX_WATER_TEMPERATURE_ALARM;
  else if (p->u32Source == SENSOR_TEMP1)
    slot = WATER_TEMPERATURE_ALARM;
  auto *m = static_cast<ALARM_CLEAR_MESSAGE *>(H_MEMORY_pvCalloc(1, sizeof(ALARM_CLEAR_MESSAGE)));
  m->header.Cmd = CMD_ID_CLEAR_ALARM;
  m->Priority = slot;
  if (L_MBOX_Send(mbox, &m->header.msghdr, NORMAL_PRIORITY, 0) != 0) H_MEMORY_vFree(m);
}

// One step of the alarm's state machine per reading. It sounds when the temperature nears the
// setpoint from either side, then stays quiet until the reading has moved clear of it. With
// setpoint 25, window 0.5 and hysteresis 0.5, rising water sounds at 24.5 and falling water below
// 25.5, and the alarm is armed again above 26 or at 24 and below.
void vCheckForTemperatureAlarm(TEMP_SENSOR_CONTROL *p) {
  if (!s_bStartDelayComplete || !p->bAlarmEnabled) return;
  const float t = p->fTemperature, sp = p->fAlarmSetpoint, w = p->fAlarmWindow, h = p->fAlarmHysteresis;
  switch (p->eTempAlarmState) {
    // The first reading just decides from which side the setpoint will be approached; the earliest
    // alarm comes with the next one.
    case INITIAL_STATE:
      p->eTempAlarmState = t > sp ? WAITING_TO_DROP_BELOW_SP : WAITING_TO_EXCEED_SP;
      break;
    case WAITING_TO_EXCEED_SP:
      if (t >= sp - w) {
        vSetTemperatureAlarm(p);
        p->eTempAlarmState = WAITING_TO_EXCEED_SP_PLUS_HYST;
      }
      break;
    case WAITING_TO_DROP_BELOW_SP:
      if (t < sp + w) {
        vSetTemperatureAlarm(p);
        p->eTempAlarmState = WAITING_TO_DROP_BELOW_SP_LESS_HYST;
      }
      break;
    case WAITING_TO_EXCEED_SP_PLUS_HYST:
      // Once above 26 in the example the water has passed through, so the next alarm is for
      // falling back. At 24 or below it has turned round, so the alarm for rising is armed again.
      if (t > sp + (w + h))
        p->eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
      else if (t <= sp - (w + h))
        p->eTempAlarmState = WAITING_TO_EXCEED_SP;
      break;
    case WAITING_TO_DROP_BELOW_SP_LESS_HYST:
      // The mirror image for falling water: below 24 it has passed through, at 26 or more it has
      // turned round.
      if (t < sp - (w + h))
        p->eTempAlarmState = WAITING_TO_EXCEED_SP;
      else if (t >= sp + (w + h))
        p->eTempAlarmState = WAITING_TO_DROP_BELOW_SP;
      break;
    default:
      p->eTempAlarmState = INITIAL_STATE;
      break;
  }
}

namespace {

void vAnnounceToLink(const TEMP_SENSOR_CONTROL *p) {
  // Which of the two events is sent depends on which sensor is primary at this moment, so
  // bSensorFound must be set before the call.
  vSendToLink(p == psGetPrimaryTransducer() ? GW_TP_Sensor_OnOffLine : GW_TP_Aux_Sensor_OnOffLine);
}

void vPublishBox(FOURCHARID box, FOURCHARID item, const char *const *label) {
  H_DATABASE_bUpdateEverythingU32(box, item, P_NORMAL, D_FCID, label, DB_TIMEOUT_NEVER);
}

void vSubscribe(FOURCHARID id) { H_DATABASE_bRegisterForDataWithConditions(id, M_WTEMP, TRUE, FALSE, FALSE); }

// Runs once per local sensor, guarded by bMenusUp. What it registers depends on how many sensors
// came before, not on which sensor this is.
void vInitializeMenus(TEMP_SENSOR_CONTROL *p) {
  // Network channels get their menus from T_TEMP_vUpdateNetworkTempMenus, which also sets their
  // bMenusUp.
  if (p->bNetworkSensor) return;
  p->bMenusUp = TRUE;
  ++s_u32MenuInits;
  if (s_u32MenuInits == 1) {
    // Network channels showing this local sensor carry a copy of its offset, so the copy is
    // refreshed here.
    for (U32 i = SENSOR_TEMP1; i <= SENSOR_TEMP4; ++i)
      if (s_asSensor[i].fcidCalibrationItem == p->fcidCalibrationItem) s_asSensor[i].fCalibration = p->fCalibration;
    U_MENU_bRegisterMainSliderMenu(&TEMP_Temp_Offset, &Startup_Tab_Setup, MENU_TEMP_OFFSET, FCID("SCAT"),
                                   s_sTempOffsetLimits, nullptr, nullptr, &TEMP_Degrees, M_ADVANCED);
    U_MENU_bRegisterMainSliderMenu(&TEMP_Temp_Alarm, &Startup_Tab_Alarms, MENU_TEMPERATURE_ALARM, FCID("SATM"),
                                   s_sTempLimits, &TEMP_Off, nullptr, nullptr, M_BASIC);
    vPublishBox(FCID("BTMP"), FCID("ITMP"), TEMP_Temperature);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
    BOOLEAN bPlaced = FALSE;
    // SFTM remembers that the box has been placed, so it is not placed again at a later start. It
    // is set only if the placing succeeded.
    H_DATABASE_bFetchBoolean(FCID("SFTM"), &bPlaced, nullptr, nullptr);
    if (s_bPOS) {
      U_INFO_bDisplayInInfoBox(FCID("BTMP"), 2);
    } else if (bPlaced != TRUE && U_INFO_bDisplayInInfoBox(FCID("BTMP"), 1)) {
      H_DATABASE_bUpdateValueBoolean(FCID("SFTM"), TRUE, P_NORMAL);
    }
  } else if (s_u32MenuInits == 2) {
    // The second sensor found makes the paddle wheel's the auxiliary one.
    TEMP_SENSOR_CONTROL *aux = &s_asSensor[SENSOR_PADDLEWHEEL];
    // Applies to the paddle wheel's channel even when the transducer's sensor is the one found
    // second. From here on it has its own label, offset and alarm items instead of sharing SCAT
    // and SATM.
    aux->pString = TEMP_Aux_Temperature;
    aux->fcidCalibrationItem = FCID("SCAX");
    aux->fCalibration = fFetchFloat(FCID("SCAX"), 0.0f);
    vSubscribe(FCID("SCAX"));
    aux->fcidAlarmItem = FCID("SATX");
    aux->fAlarmSetpoint = fFetchFloat(FCID("SATX"), 0.0f);
    vSubscribe(FCID("SATX"));
    for (U32 i = SENSOR_TEMP1; i <= SENSOR_TEMP4; ++i)
      if (s_asSensor[i].fcidCalibrationItem == FCID("SCAX")) s_asSensor[i].fCalibration = aux->fCalibration;
    U_MENU_bRegisterMainSliderMenu(&TEMP_Aux_Temp_Offset, &Startup_Tab_Setup, MENU_TEMP_OFFSET, FCID("SCAX"),
                                   s_sTempOffsetLimits, nullptr, nullptr, &TEMP_Degrees, M_ADVANCED);
    U_MENU_bRegisterMainSliderMenu(&TEMP_Aux_Temp_Alarm, &Startup_Tab_Alarms, MENU_AUX_TEMPERATURE_ALARM,
                                   FCID("SATX"), s_sTempLimits, &TEMP_Off, nullptr, nullptr, M_BASIC);
    vPublishBox(FCID("BTMX"), FCID("ITMS"), TEMP_Aux_Temperature);
    L_SEMA_Signal(SEMA_INFOBOX_UPDATE);
  }
}

// Writes the channel's own item and, for the primary channel, ITMP as well, then runs the alarm
// check on the same value.
void vPublish(TEMP_SENSOR_CONTROL *p) {
  // Twice the converter item's time-out, at least 1 and for network channels at least 15. A
  // network channel with a time-out of 5 gets 10, raised to 15.
  U32 timeout = p->u32AdcTimeOut * 2;
  if (timeout == 0) timeout = 1;
  if (p->bNetworkSensor && timeout < NETWORK_TIMEOUT_S) timeout = NETWORK_TIMEOUT_S;
  H_DATABASE_bUpdateEverythingFloat(p->fcidInfoItem, p->fTemperature, P_NORMAL, D_TEMPERATURE, p->pString, timeout);
  if (bIsPrimary(p))
    H_DATABASE_bUpdateEverythingFloat(FCID("ITMP"), p->fTemperature, P_NORMAL, D_TEMPERATURE, TEMP_Temperature,
                                      timeout);
  vCheckForTemperatureAlarm(p);
}

// Skips the range check and the found flags of vUpdateDatabaseNormal, since the readings are
// simulated.
void vUpdateDatabasePOS(TEMP_SENSOR_CONTROL *p) {
  if (!p->bMenusUp) vInitializeMenus(p);
  vPublish(p);
}

void vSetSetpoint(TEMP_SENSOR_CONTROL *p, float f) {
  // A changed setpoint may lie on the other side of the water temperature, so the state machine
  // has to pick its direction afresh.
  p->eTempAlarmState = INITIAL_STATE;
  p->fAlarmSetpoint = f;
  // A setpoint below 0.1, such as the default 0, means off. An alarm that is already sounding is
  // cleared as well.
  if (f < ALARM_ON) {
    p->bAlarmEnabled = FALSE;
    vClearTemperatureAlarm(p);
  } else {
    p->bAlarmEnabled = TRUE;
  }
}

// A local reading of channel 0 or 1 in either mode.
void vLocalReading(TEMP_SENSOR_CONTROL *p, const MESSAGE_NEW_DATA *m) {
  // In the point-of-sale state this word is replaced by a simulated one. The item's arrival then
  // just sets the pace, and its valid flag is not looked at.
  U32 raw = m->dbValue.u32Val;
  // A converter item that came only after the start gives its time-out now.
  DB_ATTRIBUTES a{};
  if (p->u32AdcTimeOut == 0 && H_DATABASE_bFetch(m->FourCharId, nullptr, nullptr, &a)) p->u32AdcTimeOut = a.u32TimeOut;
  if (s_bPOS) {
    raw = u32SimulateAdcRead(p);
  } else if (!m->bValid) {
    return;
  }
  if (!bCalculateTemperature(p, raw)) {
    log_me("temperature: converter word %08X of sensor %u is beyond the curve, dropped", raw, p->u32Source);
    return;
  }
  p->u32RawCounts = raw;
  // Outside network mode the reading goes straight to the sensor's own channel. In network mode it
  // goes to the units that asked for it and to the network channels that show this sensor.
  if (!s_bNetworkMode) {
    if (s_bPOS)
      vUpdateDatabasePOS(p);
    else
      vUpdateDatabaseNormal(p);
    return;
  }
  // Keeps readings of an open or shorted sensor from going out to other units.
  // vUpdateDatabaseNormal tests the range again for the channels below.
  if (!s_bPOS && !(p->fTemperature > LOW_LIMIT && p->fTemperature < HIGH_LIMIT)) return;
  // Sends p->fTemperature, so it must follow bCalculateTemperature above.
  T_TEMP_bSendToNetworkDestinations(p->u32Source);
  for (U32 i = SENSOR_TEMP1; i <= SENSOR_TEMP4; ++i) {
    TEMP_SENSOR_CONTROL *n = &s_asSensor[i];
    // Several channels may show the same local sensor, so the loop does not stop at the first
    // match.
    if (n->u32LocalSource != p->u32Source) continue;
    n->u32RawCounts = raw;
    // Computed anew with the network channel's own offset and units. The count was already
    // accepted for p, so the result needs no check.
    bCalculateTemperature(n, raw);
    if (s_bPOS)
      vUpdateDatabasePOS(n);
    else
      vUpdateDatabaseNormal(n);
  }
}

}  // namespace

// The path for real readings, local or from the network. The first reading in range is what makes
// a local sensor count as found; until then it has no menus and publishes nothing.
void vUpdateDatabaseNormal(TEMP_SENSOR_CONTROL *p) {
  // Both limits are excluded. Written as a negated range so that a NaN, which fails both
  // comparisons, is dropped too.
  if (!(p->fTemperature > LOW_LIMIT && p->fTemperature < HIGH_LIMIT)) return;
  if (!p->bMenusUp) {
    // Must come before vInitializeMenus and vAnnounceToLink, because psGetPrimaryTransducer reads
    // it.
    p->bSensorFound = TRUE;
    if (p->u32Source == SENSOR_TRANSDUCER) H_DATABASE_bUpdateValueBoolean(FCID("IFTS"), TRUE, P_NORMAL);
    if (p->u32Source == SENSOR_PADDLEWHEEL) H_DATABASE_bUpdateValueBoolean(FCID("IFTA"), TRUE, P_NORMAL);
    vInitializeMenus(p);
    if (!s_bNetworkMode && !p->bNetworkSensor && p->u32Source <= SENSOR_PADDLEWHEEL) vAnnounceToLink(p);
  }
  vPublish(p);
}

// A triangle wave of 480 steps. The word falls from 41600 (count 650, about 12.7 C) to 35200
// (count 550, about 21.6 C) in 240 steps and climbs back in the next 240, so the shown temperature
// rises and then falls.
U32 u32SimulateAdcRead(TEMP_SENSOR_CONTROL *p) {
  const U32 pos = p->u16SimPosition;
  // Multiplied before dividing to keep the fraction: step 34 gives 41600 - 906 = 40694. The
  // subtracted part stays below 6400, so the unsigned value cannot wrap.
  const U32 raw = pos < 240 ? 41600 - pos * 6400 / 240 : 35200 + (pos - 240) * 6400 / 240;
  p->u16SimPosition = static_cast<U16>(pos >= 479 ? 0 : pos + 1);
  return raw;
}

// Converts the stored offsets so that they mean the same in the new units, and writes them back to
// the database. An offset of 5 C becomes 9 F.
void vUpdateUnits(U32 u32Units) {
  TEMP_SENSOR_CONTROL &aux = s_asSensor[SENSOR_PADDLEWHEEL], &xdcr = s_asSensor[SENSOR_TRANSDUCER];
  // The paddle wheel channel's unit stands for both local channels; the two are changed together
  // below.
  const UNIT_TYPE old = aux.eUnits;
  // The same unit again leaves the offsets alone; scaling them twice would corrupt them.
  if (u32Units != old && (old == U_CELSIUS || old == U_FAHRENHEIT)) {
    const float k = old == U_CELSIUS ? C_TO_F : F_TO_C;
    // 8 C would be 14.4 F and is cut to the 10 allowed by the offset menu, so switching back then
    // gives 5.56 C rather than 8.
    aux.fCalibration = fClipCalibration(aux.fCalibration * k);
    xdcr.fCalibration = fClipCalibration(xdcr.fCalibration * k);
    const UNIT_TYPE u = static_cast<UNIT_TYPE>(u32Units);
    aux.eUnits = u;
    H_DATABASE_bUpdateValueFloat(FCID("SCAX"), aux.fCalibration, P_NORMAL);
    xdcr.eUnits = u;
    H_DATABASE_bUpdateValueFloat(FCID("SCAT"), xdcr.fCalibration, P_NORMAL);
    // The remote channels have no offset item, so just their unit changes.
    s_asSensor[SENSOR_REMOTE_TRANSDUCER].eUnits = s_asSensor[SENSOR_REMOTE_PADDLEWHEEL].eUnits = u;
    if (s_bNetworkMode) {
      for (U32 i = SENSOR_TEMP1; i <= SENSOR_TEMP4; ++i) {
        TEMP_SENSOR_CONTROL &n = s_asSensor[i];
        // Copies from whichever local sensor the channel shows, or 0 for a source on another unit.
        n.fCalibration = n.fcidCalibrationItem == FCID("SCAT")   ? xdcr.fCalibration
                         : n.fcidCalibrationItem == FCID("SCAX") ? aux.fCalibration
                                                                 : 0.0f;
        n.eUnits = u;
      }
    }
  }
  // Done even when the unit did not change, so the windows match eUnits in either case.
  for (TEMP_SENSOR_CONTROL &s : s_asSensor) vUpdateAlarmHysteresis(&s);
}

// Writes the defaults of the task's settings. Forced, they go in at the priority of ordinary
// updates; at start-up they go in as P_DEFAULT_SETTING.
void vSetDefaultSettings(BOOLEAN bForceFactoryDefaults) {
  const U32 p = bForceFactoryDefaults ? P_NORMAL : P_DEFAULT_SETTING;
  const bool bDomestic = MODEL_bDomesticModel() != FALSE;
  if (bDomestic) {
    // Domestic models accept Fahrenheit alone, which is why T_TEMP_vInit offers the units menu to
    // the other models only.
    static const UNIT_TYPE aOnly[] = {U_FAHRENHEIT};
    H_DATABASE_vCheckForValidUnits(FCID("SUTE"), aOnly, 1, U_FAHRENHEIT);
  }
  H_DATABASE_bUpdateEverythingU32(FCID("SUTE"), bDomestic ? U_FAHRENHEIT : U_CELSIUS, p, D_UNITS, nullptr,
                                  DB_TIMEOUT_NEVER);
  for (FOURCHARID id : {FCID("SFTM"), FCID("IFTS"), FCID("IFTA")})
    H_DATABASE_bUpdateEverythingBoolean(id, FALSE, p, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
  const struct {
    FOURCHARID id;
    DATA_TYPE type;
    const char *const *local, *const *net;
  } settings[] = {{FCID("SATX"), D_TEMPERATURE, TEMP_Aux_Temp_Alarm, TEMP_Temp2_Alarm},
                  {FCID("SCAX"), D_FLOAT, nullptr, nullptr},
                  {FCID("SATM"), D_TEMPERATURE, TEMP_Temp_Alarm, TEMP_Temp1_Alarm},
                  {FCID("SCAT"), D_FLOAT, nullptr, nullptr},
                  {FCID("SRTM"), D_TEMPERATURE, TEMP_Remote_Temp_Alarm, TEMP_Temp3_Alarm},
                  {FCID("SRTX"), D_TEMPERATURE, TEMP_Remote_Aux_Temp_Alarm, TEMP_Temp4_Alarm}};
  // The alarm items are labelled by mode, so s_bNetworkMode has to be read before this runs;
  // T_TEMP_vInit starts the network part first for that reason.
  for (const auto &s : settings)
    H_DATABASE_bUpdateEverythingFloat(s.id, 0.0f, p, s.type, s_bNetworkMode ? s.net : s.local,
                                      DB_TIMEOUT_NEVER);
}

void vSetupChannels(void) {
  for (U32 i = 0; i < NUMBER_OF_SENSORS; ++i) {
    const ChannelSetup &c = kChannels[i];
    TEMP_SENSOR_CONTROL &s = s_asSensor[i];
    // Wipes everything, including bSensorFound and bMenusUp, so sensors must be found anew.
    s = TEMP_SENSOR_CONTROL{};
    s.u32Source = i;
    s.u8SensorType = static_cast<U8>(i);
    s.eUnits = U_CELSIUS;
    s.fcidInfoItem = c.info;
    s.fcidAlarmItem = c.alarm;
    s.fcidCalibrationItem = c.offset;
    s.pString = c.label;
    s.u16SimPosition = c.sim;
    s.eTempAlarmState = INITIAL_STATE;
    s.u32NetworkSource = ALL_ONES;
    s.u32LocalSource = ALL_ONES;
    s.bNetworkSensor = i >= SENSOR_TEMP1 ? TRUE : FALSE;
    vUpdateAlarmHysteresis(&s);
  }
}

// Must run before T_TEMP_vInit: the channels need their items and labels before settings can be
// fetched for them.
void vResetState(void) {
  vSetupChannels();
  s_bPOS = s_bStartDelayComplete = s_bNetworkMode = s_bShutDown = FALSE;
  s_u64StartMs = L_CLOCK_qwGetTimeInMillis();
  s_u32MenuInits = 0;
  vResetNetwork();
}

}  // namespace temp

using namespace temp;

BOOLEAN T_TEMP_bIsSensorPresent(U8 u8Channel) {
  return u8Channel < NUMBER_OF_SENSORS ? s_asSensor[u8Channel].bSensorFound : FALSE;
}

// Handles one message and releases it exactly once, on either way out. Handlers must not keep
// pointers into it.
void T_TEMP_vHandleMessage(GENERIC_MESSAGE *pMsg) {
  if (s_bShutDown) {
    H_MEMORY_vDumpMail(pMsg);
    return;
  }
  switch (pMsg->Cmd) {
    case CMD_ID_SHUTDOWN:
      // Sent while the client entries still hold their server addresses; from the next message on
      // everything is dropped.
      T_TEMP_vUnregisterForAllNetworkData();
      s_bShutDown = TRUE;
      break;
    case CMD_ID_RESET_POS:
      vSetDefaultSettings(TRUE);
      break;
    case CMD_ID_RUN_SYSTEM: {
      U32 u = 0;
      // Reads the present state before subscribing, as the state may have been set before this
      // message came.
      if (H_DATABASE_bFetchU32(FCID("CCST"), &u, nullptr, nullptr)) s_bPOS = u == STATE_POINT_OF_SALE ? TRUE : FALSE;
      H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), M_WTEMP, TRUE, FALSE, FALSE);
      break;
    }
    case CMD_ID_GMSG_RECEIVE:
      U_GMSG_bHandleReceive(reinterpret_cast<MSG_GMSG_RECEIVE *>(pMsg));
      break;
    case CMD_ID_GMSG_DISCONNECT:
    // A client that went quiet is handled like one that disconnected. TRUE is passed for a
    // server's time-out, where this unit has to close the connection itself.
    case CMD_ID_CLIENT_MONITOR_TIMEOUT:
      T_TEMP_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), FALSE);
      break;
    case CMD_ID_SERVER_MONITOR_TIMEOUT:
      T_TEMP_bHandlePeerDisconnect(reinterpret_cast<MSG_GMSG_DISCONNECT *>(pMsg), TRUE);
      break;
    case CMD_ID_NETWORK_REGISTER_4DATA: {
      const auto *r = reinterpret_cast<const NETWORK_REGISTER_4DATA_MESSAGE *>(pMsg);
      if (r->bRegister)
        T_TEMP_bRegisterForNetworkData(r);
      else
        T_TEMP_vUnregisterForNetworkData(r->userData);
      break;
    }
    case CMD_ID_NEW_DATA: {
      const auto *m = reinterpret_cast<const MESSAGE_NEW_DATA *>(pMsg);
      if (!s_bStartDelayComplete) {
        const U64 now = L_CLOCK_qwGetTimeInMillis();
        // The first test guards the unsigned subtraction: a clock behind the start time would
        // otherwise wrap to a huge interval and end the delay at once.
        if (now > s_u64StartMs && now - s_u64StartMs > START_DELAY_MS) s_bStartDelayComplete = TRUE;
      }
      const FOURCHARID id = m->FourCharId;
      // Meant for the float items. The converter, units, system state and network items are read
      // as u32Val instead.
      const float f = m->dbValue.fVal;
      if (id == FCID("AD02")) {
        vLocalReading(&s_asSensor[SENSOR_TRANSDUCER], m);
      } else if (id == FCID("AD00")) {
        vLocalReading(&s_asSensor[SENSOR_PADDLEWHEEL], m);
      } else if (id == FCID("SATM")) {
        vSetSetpoint(&s_asSensor[SENSOR_TEMP1], f);
        // True until a second local sensor gives the paddle wheel's channel its own item, SATX.
        if (s_asSensor[SENSOR_PADDLEWHEEL].fcidAlarmItem == FCID("SATM"))
          vSetSetpoint(&s_asSensor[SENSOR_PADDLEWHEEL], f);
        vSetSetpoint(&s_asSensor[SENSOR_TRANSDUCER], f);
      } else if (id == FCID("SATX")) {
        vSetSetpoint(&s_asSensor[SENSOR_TEMP2], f);
        vSetSetpoint(&s_asSensor[SENSOR_PADDLEWHEEL], f);
      } else if (id == FCID("SRTM")) {
        vSetSetpoint(&s_asSensor[SENSOR_TEMP3], f);
        vSetSetpoint(&s_asSensor[SENSOR_REMOTE_TRANSDUCER], f);
      } else if (id == FCID("SRTX")) {
        vSetSetpoint(&s_asSensor[SENSOR_TEMP4], f);
        vSetSetpoint(&s_asSensor[SENSOR_REMOTE_PADDLEWHEEL], f);
      } else if (id == FCID("SCAT") || id == FCID("SCAX")) {
        // SCAT applies to the paddle wheel's sensor too as long as it has no offset item of its
        // own.
        if (id == FCID("SCAX") || s_asSensor[SENSOR_PADDLEWHEEL].fcidCalibrationItem == FCID("SCAT"))
          s_asSensor[SENSOR_PADDLEWHEEL].fCalibration = f;
        if (id == FCID("SCAT")) s_asSensor[SENSOR_TRANSDUCER].fCalibration = f;
        for (U32 i = SENSOR_TEMP1; i <= SENSOR_TEMP4; ++i)
          if (s_asSensor[i].fcidCalibrationItem == id) s_asSensor[i].fCalibration = f;
      } else if (id == FCID("SUTE")) {
        vUpdateUnits(m->dbValue.u32Val);
      } else if ((id == FCID("IRTP") || id == FCID("IRTS")) && !s_bNetworkMode) {
        TEMP_SENSOR_CONTROL *p = &s_asSensor[id == FCID("IRTP") ? SENSOR_REMOTE_TRANSDUCER : SENSOR_REMOTE_PADDLEWHEEL];
        p->fTemperature = f;
        // Alarm check only: the value came from this channel's own info item, so vPublish would
        // write it back to where it came from.
        vCheckForTemperatureAlarm(p);
      } else if (id == FCID("CCST")) {
        s_bPOS = m->dbValue.u32Val == STATE_POINT_OF_SALE ? TRUE : FALSE;
        if (s_bPOS) vSetDefaultSettings(TRUE);
      } else {
        T_TEMP_vHandleNetworkData(id, m->dbValue.u32Val);
      }
      break;
    }
    default:
      break;
  }
  H_MEMORY_vDumpMail(pMsg);
}

namespace {

// Reads a local channel's first reading and settings (start-up steps 4 and 5).
void vStartLocal(TEMP_SENSOR_CONTROL *p, FOURCHARID adc, U32 *pu32TriesLeft) {
  DB_ATTRIBUTES a{};
  U32 raw = 0;
  // The converter words come with the first echo block. A unit whose sonar
  // does not run (no converter, playback) would never deliver them, and the
  // Ethernet task waits for this start-up: after ADC_WAIT_TRIES polls in all
  // the channel starts without a reading and takes the first one as new data.
  bool bHave = false;
  while (!(bHave = H_DATABASE_bFetchU32(adc, &raw, nullptr, &a) != FALSE) && *pu32TriesLeft > 0) {
    --*pu32TriesLeft;
    L_TASK_Deactivate();
    L_CLOCK_Sleep(10);
    L_TASK_Activate();
  }
  if (!bHave) log_me("temperature: no converter reading yet; the sensor is read when one comes");
  // The converter items never expire: doubled in 32 bits, neither do the
  // temperatures (a time-out of 1 s would blank them between slow pings).
  p->u32AdcTimeOut = bHave ? a.u32TimeOut : 0;
  p->eUnits = eUserUnits();
  p->fCalibration = fFetchFloat(p->fcidCalibrationItem, 0.0f);
  // Needs the unit and offset loaded just above. In the point-of-sale state the real word is
  // ignored.
  if (bHave && !s_bPOS && bCalculateTemperature(p, raw)) {
    p->u32RawCounts = raw;
    vUpdateDatabaseNormal(p);
  }
  H_DATABASE_bRegisterForDataWithConditions(adc, M_WTEMP, TRUE, TRUE, TRUE);
  // Publishing may have just made this the auxiliary sensor and changed fcidAlarmItem to SATX, so
  // the item is read after it.
  p->fAlarmSetpoint = fFetchFloat(p->fcidAlarmItem, 0.0f);
  vSubscribe(p->fcidAlarmItem);
  p->bAlarmEnabled = p->fAlarmSetpoint > ALARM_ON ? TRUE : FALSE;
  // Serves both local channels while they share SCAT; SCAX is subscribed to in vInitializeMenus.
  if (p->u32Source == SENSOR_TRANSDUCER) vSubscribe(FCID("SCAT"));
  vUpdateAlarmHysteresis(p);
}

}  // namespace

// Start-up order matters: mailbox, network mode, defaults, local channels, then the network
// channels that copy from the local ones. The semaphore at the end tells waiting tasks that the
// temperature task is up.
void T_TEMP_vInit(void) {
  s_u64StartMs = L_CLOCK_qwGetTimeInMillis();
  // TRUE is taken to mean that the item was there already, so a second task of this kind stops the
  // start.
  if (H_DATABASE_bUpdateEverythingU32(FCID("TTEM"), M_WTEMP, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER))
    vFatal("Somebody else registered the Water Temperature Task Maibox");
  T_TEMP_vStartNetwork();
  vSetDefaultSettings(FALSE);
  H_DATABASE_bRegisterForDataWithConditions(FCID("SUTE"), M_WTEMP, TRUE, TRUE, TRUE);
  U32 u32TriesLeft = ADC_WAIT_TRIES;
  vStartLocal(&s_asSensor[SENSOR_TRANSDUCER], FCID("AD02"), &u32TriesLeft);
  vStartLocal(&s_asSensor[SENSOR_PADDLEWHEEL], FCID("AD00"), &u32TriesLeft);
  for (U32 i = SENSOR_REMOTE_TRANSDUCER; i < NUMBER_OF_SENSORS; ++i) {
    TEMP_SENSOR_CONTROL *p = &s_asSensor[i];
    p->fAlarmSetpoint = fFetchFloat(p->fcidAlarmItem, 0.0f);
    vSubscribe(p->fcidAlarmItem);
    if (i >= SENSOR_TEMP1) {
      p->bAlarmEnabled = p->fAlarmSetpoint > ALARM_ON ? TRUE : FALSE;
    } else {
      p->fTemperature = fFetchFloat(p->fcidInfoItem, 0.0f);
      vSubscribe(p->fcidInfoItem);
    }
    p->eUnits = eUserUnits();
    vUpdateAlarmHysteresis(p);
  }
  // Has to follow vStartLocal, because it looks at bSensorFound and copies the local channels'
  // offsets.
  T_TEMP_vStartNetworkChannels();
  if (MODEL_bDomesticModel() == FALSE)
    U_MENU_bRegisterMainSelectorMenu(&TEMP_Units_Temp, &Startup_Tab_Setup, MENU_UNITS_TEMP, FCID("SUTE"), 2,
                                     kUnitChoices, kUnitValues, M_BASIC);
  // Without this mailbox the alarm functions return without sending, so the start waits for the
  // alarm task to register it.
  MBOX mbox = 0;
  while (!bMailbox(FCID("TALR"), &mbox)) L_CLOCK_Sleep(1);
  log_me("temperature: started, transducer sensor %s, auxiliary sensor %s",
         s_asSensor[SENSOR_TRANSDUCER].bSensorFound ? "found" : "not found",
         s_asSensor[SENSOR_PADDLEWHEEL].bSensorFound ? "found" : "not found");
  L_SEMA_Signal(SEMA_TEMP_INIT);
}

void T_TEMP_vMain(void) {
  temp::vResetState();
  T_TEMP_vInit();
  for (;;) {
    // One signal may stand for several messages, so the mailbox is emptied before waiting again.
    L_SEMA_Wait(SEMA_MBOX_WTEMP);
    while (RTXCMSG *p = L_MBOX_Receive(M_WTEMP)) T_TEMP_vHandleMessage(reinterpret_cast<GENERIC_MESSAGE *>(p));
  }
}
