// Descriptors of the autopilot link's wire records. The structure walk places
// members at their natural offsets, so each record's C layout is checked
// against its descriptor in the tests (DATATYPE_nMemberOffset).
#include "korvel/t_korvel_msgs.h"

#include "CHARTLIB/nv_math.h"
#include "korvel/u_krcrypt.h"

namespace {

template <typename T>
constexpr G_DATA_TYPE s_tStruct(const char *pcName, const G_DATA_TYPE *const *pMembers) {
  return DATATYPE_Standard(pcName, G_DF_STRUCT, sizeof(T), pMembers);
}
constexpr G_DATA_TYPE s_tDynamic(const char *pcName, const G_DATA_TYPE *const *pElement) {
  return DATATYPE_Standard(pcName, G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), pElement);
}

const G_DATA_TYPE *const s_U16[] = {&DT_UNSIGNED16, nullptr};
const G_DATA_TYPE *const s_U8[] = {&DT_UNSIGNED8, nullptr};
const G_DATA_TYPE *const s_S32[] = {&DT_SIGNED32, nullptr};

const G_DATA_TYPE *const s_Register[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_Status[] = {&DT_UNSIGNED8, &DT_UNSIGNED8, &DT_UNSIGNED8, &DT_UNSIGNED8,
                                       &DT_UNSIGNED8, &DT_UNSIGNED16, nullptr};
const G_DATA_TYPE *const s_OpStatus[] = {&DT_UNSIGNED32, &DT_SIGNED32,   &DT_SIGNED32,   &DT_UNSIGNED32,
                                         &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_Cmd[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_CfgItem[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_DbConfig[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_DbConfigElement[] = {&DT_KORVEL_DBCONFIG, nullptr};
const G_DATA_TYPE *const s_CfgList[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_KORVEL_CONFIG_ITEMLIST, nullptr};
const G_DATA_TYPE *const s_SwUpd[] = {&DT_UNSIGNED8, &DT_UNSIGNED8, &DT_UNSIGNED16, nullptr};
const G_DATA_TYPE *const s_Screenshot[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_ARRAY_U8, nullptr};
const G_DATA_TYPE *const s_NameChange[] = {&DT_UNSIGNED32, &DT_UNSIGNED32, &DT_KRVL_U_WAKELINE_NAME, nullptr};
const G_DATA_TYPE *const s_Waypoint[] = {&DT_UNSIGNED32, &DT_KRVL_U_WAYPOINT_NAME,
                                         &DT_UNSIGNED32, &DT_UNSIGNED16,
                                         &DT_UNSIGNED8,  &DT_UNSIGNED8,
                                         &DT_SIGNED32,   &DT_SIGNED32,
                                         &DT_UNSIGNED32, &DT_UNSIGNED32,
                                         &DT_SIGNED32,   &DT_SIGNED32,
                                         nullptr};
const G_DATA_TYPE *const s_WaypointElement[] = {&DT_KRVL_U_WAYPOINT, nullptr};
// The origin travels as U32: the same four bytes.
const G_DATA_TYPE *const s_Wakeline[] = {
    &DT_UNSIGNED32, &DT_KRVL_U_WAKELINE_NAME, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED16,
    &DT_UNSIGNED8,  &DT_UNSIGNED8,            &DT_UNSIGNED16, &DT_UNSIGNED16, &DT_UNSIGNED32, &DT_UNSIGNED32,
    &DT_UNSIGNED32, &DT_UNSIGNED32,           &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_KRVL_U_COORDINATE_LIST,
    nullptr};
const G_DATA_TYPE *const s_WakelineHdr[] = {&DT_UNSIGNED32, &DT_KRVL_U_WAKELINE_NAME,
                                            &DT_UNSIGNED32, &DT_UNSIGNED32,
                                            &DT_UNSIGNED32, &DT_UNSIGNED32,
                                            &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE *const s_Route[] = {&DT_UNSIGNED32, &DT_KRVL_U_ROUTE_NAME, &DT_UNSIGNED32, &DT_UNSIGNED32,
                                      &DT_UNSIGNED32, &DT_UNSIGNED32,        &DT_UNSIGNED32, &DT_SIGNED32,
                                      &DT_SIGNED32,   &DT_UNSIGNED32,        &DT_UNSIGNED32, &DT_KRVL_U_ROUTE_LIST,
                                      nullptr};
const G_DATA_TYPE *const s_Query[] = {&DT_UNSIGNED16, &DT_UNSIGNED8, &DT_UNSIGNED8, &DT_SIGNED32, &DT_SIGNED32, nullptr};
const G_DATA_TYPE *const s_QueryData[] = {&DT_KRVL_U_QUERY_NAME, &DT_UNSIGNED32, &DT_UNSIGNED32, &DT_UNSIGNED32,
                                          &DT_UNSIGNED32,        &DT_UNSIGNED16, &DT_UNSIGNED16, &DT_UNSIGNED16,
                                          &DT_UNSIGNED8,         &DT_UNSIGNED8,  nullptr};
const G_DATA_TYPE *const s_QueryElement[] = {&DT_KRVL_U_QUERY_DATA, nullptr};
const G_DATA_TYPE *const s_CommandInner[] = {&uDT_KORVEL_COMMAND, nullptr};
const G_DATA_TYPE *const s_WakelineInner[] = {&uDT_KRVL_U_WAKELINE, nullptr};

constexpr G_DATA_TYPE s_tEncrypted(const char *pcName, int nSize, const G_DATA_TYPE *const *pInner) {
  return G_DATA_TYPE{pcName,
                     G_DF_CUSTOM,
                     G_DU_NONE,
                     1,
                     nullptr,
                     nullptr,
                     nSize,
                     0,
                     U_KRCRYPT_nGmsgSerializer,
                     U_KRCRYPT_nGmsgDeserializer,
                     U_KRCRYPT_nGmsgLength,
                     U_KRCRYPT_nGmsgDeallocator,
                     U_KRCRYPT_nGmsgAlignment,
                     DATATYPE_nStandardXmlWriter,
                     DATATYPE_nStandardXmlReader,
                     nullptr,
                     pInner};
}

}  // namespace

const G_DATA_TYPE DT_KRVL_U_WAYPOINT_NAME =
    DATATYPE_Standard("DT_KRVL_U_WAYPOINT_NAME", G_DF_FIXED_ARRAY, 2 * KORVEL_NAME_LEN, s_U16);
const G_DATA_TYPE DT_KRVL_U_WAKELINE_NAME =
    DATATYPE_Standard("DT_KRVL_U_WAKELINE_NAME", G_DF_FIXED_ARRAY, 2 * KORVEL_NAME_LEN, s_U16);
const G_DATA_TYPE DT_KRVL_U_QUERY_NAME =
    DATATYPE_Standard("DT_KRVL_U_QUERY_NAME", G_DF_FIXED_ARRAY, 2 * KORVEL_NAME_LEN, s_U16);
const G_DATA_TYPE DT_KRVL_U_ROUTE_NAME =
    DATATYPE_Standard("DT_KRVL_U_ROUTE_NAME", G_DF_FIXED_ARRAY, 2 * KORVEL_ROUTE_NAME_LEN, s_U16);
const G_DATA_TYPE DT_ARRAY_U8 = s_tDynamic("DT_ARRAY_U8", s_U8);
const G_DATA_TYPE DT_KRVL_U_COORDINATE_LIST = s_tDynamic("DT_KRVL_U_COORDINATE_LIST", s_S32);

const G_DATA_TYPE DT_KORVEL_REGISTER = s_tStruct<GMSG_KORVEL_REGISTER>("DT_KORVEL_REGISTER", s_Register);
const G_DATA_TYPE DT_KORVEL_STATUS = s_tStruct<GMSG_KORVEL_STATUS>("DT_KORVEL_STATUS", s_Status);
const G_DATA_TYPE DT_KORVEL_OPSTATUS = s_tStruct<GMSG_KORVEL_OPSTATUS>("DT_KORVEL_OPSTATUS", s_OpStatus);
const G_DATA_TYPE uDT_KORVEL_COMMAND = s_tStruct<GMSG_KORVEL_CMD>("uDT_KORVEL_COMMAND", s_Cmd);
const G_DATA_TYPE DT_KORVEL_CFGITEM = s_tStruct<GMSG_KORVEL_CFGITEM>("DT_KORVEL_CFGITEM", s_CfgItem);
const G_DATA_TYPE DT_KORVEL_DBCONFIG = s_tStruct<GMSG_KORVEL_DBCONFIG>("DT_KORVEL_DBCONFIG", s_DbConfig);
const G_DATA_TYPE DT_KORVEL_CONFIG_ITEMLIST = s_tDynamic("DT_KORVEL_CONFIG_ITEMLIST", s_DbConfigElement);
const G_DATA_TYPE DT_KORVEL_CFGLIST = s_tStruct<GMSG_KORVEL_CFGLIST>("DT_KORVEL_CFGLIST", s_CfgList);
const G_DATA_TYPE DT_KORVEL_SWUPD = s_tStruct<GMSG_KORVEL_SWUPD>("DT_KORVEL_SWUPD", s_SwUpd);
const G_DATA_TYPE DT_KORVEL_SCREENSHOT = s_tStruct<GMSG_KORVEL_SCREENSHOT>("DT_KORVEL_SCREENSHOT", s_Screenshot);
const G_DATA_TYPE DT_KORVEL_AUTH =
    DATATYPE_Standard("DT_KORVEL_AUTH", G_DF_OPAQUE, sizeof(KRCRYPT_AUTH), nullptr, G_DU_NONE, 1);
const G_DATA_TYPE DT_KRVL_U_NAME_CHANGE =
    s_tStruct<GMSG_KRVL_U_NAME_CHANGE>("DT_KRVL_U_NAME_CHANGE", s_NameChange);
const G_DATA_TYPE DT_KRVL_U_WAYPOINT = s_tStruct<GMSG_KRVL_U_WAYPOINT>("DT_KRVL_U_WAYPOINT", s_Waypoint);
const G_DATA_TYPE uDT_KRVL_U_WAKELINE = s_tStruct<GMSG_KRVL_U_WAKELINE>("uDT_KRVL_U_WAKELINE", s_Wakeline);
const G_DATA_TYPE DT_KRVL_U_WAKELINE_HDR =
    s_tStruct<GMSG_KRVL_U_WAKELINE_HDR>("DT_KRVL_U_WAKELINE_HDR", s_WakelineHdr);
const G_DATA_TYPE DT_KRVL_U_ROUTE_LIST = s_tDynamic("DT_KRVL_U_ROUTE_LIST", s_WaypointElement);
const G_DATA_TYPE DT_KRVL_U_ROUTE = s_tStruct<GMSG_KRVL_U_ROUTE>("DT_KRVL_U_ROUTE", s_Route);
const G_DATA_TYPE DT_KORVEL_QUERY = s_tStruct<GMSG_KORVEL_QUERY>("DT_KORVEL_QUERY", s_Query);
const G_DATA_TYPE DT_KRVL_U_QUERY_DATA = s_tStruct<QUERY_LIST_DATA>("DT_KRVL_U_QUERY_DATA", s_QueryData);
const G_DATA_TYPE DT_KRVL_U_QUERY_LIST = s_tDynamic("DT_KRVL_U_QUERY_LIST", s_QueryElement);

const G_DATA_TYPE DT_KORVEL_COMMAND = s_tEncrypted("DT_KORVEL_COMMAND", sizeof(GMSG_KORVEL_CMD), s_CommandInner);
const G_DATA_TYPE DT_KRVL_U_WAKELINE =
    s_tEncrypted("DT_KRVL_U_WAKELINE", sizeof(GMSG_KRVL_U_WAKELINE), s_WakelineInner);

namespace {
constexpr double KORVEL_UNITS_PER_DEGREE = 6000000.0;
}  // namespace

BOOLEAN T_KORVEL_bConvertLL2MM(POINT *pMM, S32 s32Lat, S32 s32Lon) {
  if (pMM == nullptr) return FALSE;
  POSITION pos{};
  pos.lat = static_cast<double>(s32Lat) * (1.0 / KORVEL_UNITS_PER_DEGREE);
  pos.lon = static_cast<double>(s32Lon) * (1.0 / KORVEL_UNITS_PER_DEGREE);
  return nv_DegrToMeter(&pos, pMM) == NV_OK ? TRUE : FALSE;
}

S32 T_KORVEL_s32DegreesToLink(double dDegrees) {
  const double d = dDegrees * KORVEL_UNITS_PER_DEGREE;
  // Outside the S32 range nothing meaningful travels; keep it at the limit.
  if (!(d > -2147483648.0)) return INT32_MIN;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return static_cast<S32>(d);
}
