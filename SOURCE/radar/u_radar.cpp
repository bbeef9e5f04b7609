// Range tables, the model default tables and the messages between radar units.
#include "radar/u_radar.h"

#include <cstring>

#include "runtime/h_memory.h"

const float s_RadarRangeInNMTable[RADAR_RANGE_COUNT] = {0.125f, 0.25f, 0.5f, 0.75f, 1.0f,  1.5f,  2.0f,  3.0f, 4.0f,
                                                        6.0f,   8.0f,  12.0f, 16.0f, 24.0f, 32.0f, 36.0f, 48.0f};
// Miles times 1,852, rounded down.
const U32 s_aOpRangeValues[RADAR_RANGE_COUNT] = {231,   463,   926,   1389,  1852,  2778,  3704,  5556, 7408,
                                                 11112, 14816, 22224, 29632, 44448, 59264, 66672, 88896};

const RADAR_DEFAULT_TABLE s_GainTableDefaults_MDS9 = {
    {128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128, 128}};
const RADAR_DEFAULT_TABLE s_STCTableDefaults_MDS9 = {
    {170, 170, 160, 155, 155, 170, 170, 170, 175, 175, 175, 175, 175, 175, 175, 175, 175}};
const RADAR_DEFAULT_TABLE s_GainTableDefaults_MDS10 = {
    {200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200, 200}};
const RADAR_DEFAULT_TABLE s_STCTableDefaults_MDS10 = {
    {170, 170, 160, 155, 155, 170, 170, 170, 175, 175, 175, 175, 175, 175, 175, 175, 175}};

namespace {

FOURCHARID s_fcidIndexed(char a, char b, U32 u32Idx) {
  const U32 n = u32Idx % 100;
  return FCID(a, b, static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10));
}

const G_DATA_TYPE *const s_SettingMembers[] = {&DT_CMD_ID, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_BOOLEAN, nullptr};
const G_DATA_TYPE *const s_RequestMembers[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};

void s_vPut32(U8 *p, U32 v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<U8>(v >> (8 * i));
}
U32 s_u32Get(const U8 *p) {
  return static_cast<U32>(p[0]) | (static_cast<U32>(p[1]) << 8) | (static_cast<U32>(p[2]) << 16) |
         (static_cast<U32>(p[3]) << 24);
}

}  // namespace

const G_DATA_TYPE DT_CMD_ID = DATATYPE_Standard("DT_CMD_ID", G_DF_ENUM, 4);
const G_DATA_TYPE DT_RADAR_SETTING_CHANGE =
    DATATYPE_Standard("DT_RADAR_SETTING_CHANGE", G_DF_STRUCT, sizeof(RADAR_SETTING_CHANGE), s_SettingMembers);
const G_DATA_TYPE DT_RADAR_REQUEST_DATA =
    DATATYPE_Standard("DT_RADAR_REQUEST_DATA", G_DF_STRUCT, sizeof(radarRequestDataType), s_RequestMembers);

FOURCHARID U_RADAR_fcidGainItem(U32 u32Idx) { return s_fcidIndexed('S', 'G', u32Idx); }
FOURCHARID U_RADAR_fcidSTCItem(U32 u32Idx) { return s_fcidIndexed('S', 'S', u32Idx); }

const char *U_RADAR_pcStateName(RADAR_STATE eState) {
  static const char *const names[] = {"NOT_PRESENT",       "WARMING_UP",  "STANDBY",     "READY",
                                      "AUTO_TUNING_START", "AUTO_TUNE",   "MANUAL_TUNING_START",
                                      "MANUAL_TUNE",       "TUNING_DONE", "ACTIVE",      "TUNE_FAIL"};
  const U32 i = static_cast<U32>(eState);
  return i < sizeof(names) / sizeof(names[0]) ? names[i] : "UNKNOWN";
}

float U_RADAR_fConvertIdxToRange(U32 u32Idx) {
  return s_RadarRangeInNMTable[u32Idx < RADAR_RANGE_COUNT ? u32Idx : RADAR_RANGE_COUNT - 1];
}

U32 U_RADAR_SERVER_u32ConvertRangeToIdx(float fRangeInNM) {
  for (U32 i = 0; i < RADAR_RANGE_COUNT; ++i) {
    if (s_RadarRangeInNMTable[i] == fRangeInNM) return i;
  }
  return RADAR_RANGE_NONE;
}

U32 U_RADAR_u32MaxOperationalRange(U32 u32Model) {
  if (u32Model == 10) return 16;
  if (u32Model == 14) return 15;
  return 13;
}

const RADAR_DEFAULT_TABLE *U_RADAR_pGainDefaults(U32 u32Model) {
  return u32Model == 10 ? &s_GainTableDefaults_MDS10 : &s_GainTableDefaults_MDS9;
}
const RADAR_DEFAULT_TABLE *U_RADAR_pSTCDefaults(U32 u32Model) {
  return u32Model == 10 ? &s_STCTableDefaults_MDS10 : &s_STCTableDefaults_MDS9;
}

void U_RADAR_vSerializeSettingMessage(const RADAR_SETTING_CHANGE *pMsg, void **ppvSerialized, U32 *pu32Len) {
  *ppvSerialized = nullptr;
  *pu32Len = 0;
  U8 *p = static_cast<U8 *>(H_MEMORY_pvMalloc(RADAR_SETTING_WIRE_SIZE));
  if (p == nullptr) return;
  std::memset(p, 0, RADAR_SETTING_WIRE_SIZE);
  s_vPut32(p, static_cast<U32>(pMsg->Cmd));
  s_vPut32(p + 4, pMsg->FourCharId);
  s_vPut32(p + 8, pMsg->dbValue);
  p[12] = pMsg->bValid;
  *ppvSerialized = p;
  *pu32Len = RADAR_SETTING_WIRE_SIZE;
}

void U_RADAR_vDeSerializeSettingMessage(RADAR_SETTING_CHANGE *pMsg, const void *pvSerialized) {
  const U8 *p = static_cast<const U8 *>(pvSerialized);
  pMsg->Cmd = static_cast<CMD_ID>(s_u32Get(p));
  pMsg->FourCharId = s_u32Get(p + 4);
  pMsg->dbValue = s_u32Get(p + 8);
  pMsg->bValid = p[12];
}

U32 U_RADAR_u32FloatBits(float f) {
  U32 u = 0;
  std::memcpy(&u, &f, sizeof u);
  return u;
}
float U_RADAR_fFromBits(U32 u32) {
  float f = 0;
  std::memcpy(&f, &u32, sizeof f);
  return f;
}
