// Messages into target records (degrees, knots, metres and texts, each with
// its validity flag) and the merge of a new record into the pool's record of
// the same MMSI, by message kind.
#include <cmath>
#include <cstring>

#include "AIS_Manager.h"
#include "ais_decoders.h"

namespace ais_manager {

namespace {

constexpr U32 SOG_NOT_AVAILABLE = 1023;
constexpr U32 COG_NOT_AVAILABLE = 3600;
constexpr S32 LON_NOT_AVAILABLE = 108600000;  // 181 degrees in 1/10,000 minute
constexpr S32 LAT_NOT_AVAILABLE = 54600000;   // 91 degrees
constexpr U32 HEADING_LIMIT = 360;
constexpr U32 SECOND_LIMIT = 60;
constexpr S32 ALTITUDE_NOT_AVAILABLE = 4095;
constexpr U32 IMO_LIMIT = 999999999;
constexpr S32 ROT_NOT_AVAILABLE = -128;
constexpr S32 ROT_FAST = 127;  // more than 5 degrees in 30 s
constexpr double ROT_FAST_VALUE = 5.0;
constexpr double ROT_SCALE = 4.733;  // raw = 4.733 * sqrt(degrees per minute)

void vFlag(aisTargetINFO &info, enValFlagIndex i, bool b) { info.validityFlag[i] = b ? TRUE : FALSE; }

// Clears the record's text and copies up to max characters, stopping at a zero,
// CR or LF; TRUE when a character copied is not '@'.
bool bCopyText(char *dst, U32 room, const char *src, U32 max) {
  std::memset(dst, 0, room);
  bool bAny = false;
  for (U32 i = 0; i < max && src[i] != 0 && src[i] != '\r' && src[i] != '\n'; ++i) {
    dst[i] = src[i];
    if (src[i] != '@') bAny = true;
  }
  return bAny;
}

bool bKnownType(U32 type) {
  return (type >= 1 && type <= 3) || type == 5 || type == 9 || type == 18 || type == 19 || type == 24;
}

ERRORCODE setMMSI_LastMsg(aisTargetINFO &info, U32 mmsi, U32 type) {
  info.MMSI = mmsi;
  vFlag(info, MMSI_FLAG_INDEX, true);
  if (!bKnownType(type)) {
    vFlag(info, LASTMSG_FLAG_INDEX, false);
    return AIS_REM_UNRECOGNISED;
  }
  info.LastMsg = static_cast<U8>(type);
  vFlag(info, LASTMSG_FLAG_INDEX, true);
  return AIS_OK;
}

void setNavStatus_Rot(aisTargetINFO &info, U32 status, S32 rot) {
  if (status > NAV_STATUS_NOT_DEFINED) {
    info.NavStatus = NAV_STATUS_NOT_DEFINED;
    vFlag(info, NAVSTATUS_FLAG_INDEX, false);
  } else {
    info.NavStatus = static_cast<enNavStatus>(status);
    vFlag(info, NAVSTATUS_FLAG_INDEX, true);
  }
  if (rot == ROT_NOT_AVAILABLE) {
    vFlag(info, ROT_FLAG_INDEX, false);
    return;
  }
  const S32 magnitude = rot < 0 ? -rot : rot;
  info.Rot.Right = rot >= 0 ? TRUE : FALSE;
  if (magnitude == ROT_FAST) {
    info.Rot.Value = ROT_FAST_VALUE;
  } else {
    const double r = magnitude / ROT_SCALE;
    info.Rot.Value = r * r;
  }
  vFlag(info, ROT_FLAG_INDEX, true);
}

// Speed in tenths of a knot (whole knots for aircraft), position accuracy, course in tenths of a degree.
void setSog_PosAccuracy_Cog(aisTargetINFO &info, U32 sog, U32 accuracy, U32 cog, double knotsPerUnit) {
  if (sog == SOG_NOT_AVAILABLE) {
    vFlag(info, SOG_FLAG_INDEX, false);
  } else {
    info.Sog = sog * knotsPerUnit;
    vFlag(info, SOG_FLAG_INDEX, true);
  }
  info.PosAccuracy = accuracy != 0 ? LOWER_TEN_METERS : GREATER_TEN_METERS;
  vFlag(info, POSACC_FLAG_INDEX, true);
  // 3600 is "not available"; above it the course is no course at all.
  if (cog >= COG_NOT_AVAILABLE) {
    vFlag(info, COG_FLAG_INDEX, false);
  } else {
    info.Cog = cog * 0.1;
    vFlag(info, COG_FLAG_INDEX, true);
  }
}

void setShipPosition(aisTargetINFO &info, S32 latitude, S32 longitude) {
  if (longitude == LON_NOT_AVAILABLE || latitude == LAT_NOT_AVAILABLE) {
    vFlag(info, SHIPPOS_FLAG_INDEX, false);
    return;
  }
  DmDecoder lat;
  DmDecoder lon;
  lat.Init(latitude);
  lon.Init(longitude);
  info.Latitude = lat.dDegrees();
  info.Longitude = lon.dDegrees();
  vFlag(info, SHIPPOS_FLAG_INDEX,
        info.Latitude >= -90.0 && info.Latitude <= 90.0 && info.Longitude >= -180.0 && info.Longitude <= 180.0);
}

void setTrueHeading(aisTargetINFO &info, U32 heading) {
  if (heading < HEADING_LIMIT) info.TrueHeading = heading;
  vFlag(info, TRUEHEAD_FLAG_INDEX, heading < HEADING_LIMIT);
}

void setUTCSec(aisTargetINFO &info, U32 second) {
  if (second < SECOND_LIMIT) info.TimeStamp_UTCsec = static_cast<U8>(second);
  vFlag(info, UTCSEC_FLAG_INDEX, second < SECOND_LIMIT);
}

void setAltitude(aisTargetINFO &info, S32 altitude) {
  const bool b = altitude >= 0 && altitude < ALTITUDE_NOT_AVAILABLE;
  if (b) info.Altitude = static_cast<U32>(altitude);
  vFlag(info, ALTITUDE_FLAG_INDEX, b);
}

void setName(aisTargetINFO &info, const char *name) {
  vFlag(info, NAME_FLAG_INDEX, bCopyText(info.Name, AIS_NAME_SIZE, name, AIS_NAME_SIZE - 1));
}

void setCallSign(aisTargetINFO &info, const char *callSign) {
  vFlag(info, CALLSIGN_FLAG_INDEX, bCopyText(info.CallSign, AIS_CALLSIGN_SIZE, callSign, AIS_CALLSIGN_SIZE - 1));
}

void setCallSign_Destination(aisTargetINFO &info, const char *callSign, const char *destination) {
  setCallSign(info, callSign);
  vFlag(info, DEST_FLAG_INDEX,
        bCopyText(info.Destination, AIS_DESTINATION_SIZE, destination, AIS_DESTINATION_SIZE - 1));
}

void setImo_Eta_Draught(aisTargetINFO &info, U32 imo, U32 eta, U32 draught) {
  const bool bImo = imo >= 1 && imo <= IMO_LIMIT;
  if (bImo) info.IMO = imo;
  vFlag(info, IMO_FLAG_INDEX, bImo);
  ETADecoder e;
  e.Init(eta);
  info.Eta.Date = e.u32Day * 10000 + e.u32Month * 100;
  info.Eta.Time = e.u32Hour * 10000 + e.u32Minute * 100;
  vFlag(info, ETA_FLAG_INDEX, e.bValid());
  if (draught != 0) info.Draught = draught * 0.1;
  vFlag(info, DRAUGHT_FLAG_INDEX, draught != 0);
}

void setType_Dimension(aisTargetINFO &info, U32 type, U32 dimensions) {
  const bool bType = type >= 1 && type <= 99;
  if (bType) info.ShipType = static_cast<U8>(type);
  vFlag(info, SHIPTYPE_FLAG_INDEX, bType);
  PosDimDecoder d;
  d.Init(dimensions);
  const bool bDim = (d.u32Bow != 0 || d.u32Stern != 0) && (d.u32Port != 0 || d.u32Starboard != 0);
  if (bDim) {
    info.ShipDimension.DimBow_A = d.u32Bow;
    info.ShipDimension.DimStern_B = d.u32Stern;
    info.ShipDimension.DimPort_C = d.u32Port;
    info.ShipDimension.DimStarboard_D = d.u32Starboard;
  }
  vFlag(info, SHIPDIM_FLAG_INDEX, bDim);
}

void clearValidityFlag(aisTargetINFO &info) {
  for (BOOL &f : info.validityFlag) f = FALSE;
}

// ---- Merge -------------------------------------------------------------------------------------

// Copies one field with its flag when the new record's flag is set; otherwise
// only marks the target's field invalid. TRUE when the target's flag is set.
template <class T>
bool bMerge(const aisTargetINFO &n, aisTargetINFO &t, T aisTargetINFO::*field, enValFlagIndex flag) {
  if (n.validityFlag[flag]) {
    t.*field = n.*field;
    t.validityFlag[flag] = TRUE;
    return true;
  }
  t.validityFlag[flag] = FALSE;
  return false;
}

bool bMergeText(const aisTargetINFO &n, aisTargetINFO &t, char *dst, const char *src, U32 room, enValFlagIndex flag) {
  if (n.validityFlag[flag]) {
    bCopyText(dst, room, src, room - 1);
    t.validityFlag[flag] = TRUE;
    return true;
  }
  t.validityFlag[flag] = FALSE;
  return false;
}

bool updateMMSI_LastMsg(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = bMerge(n, t, &aisTargetINFO::MMSI, MMSI_FLAG_INDEX);
  const bool b = bMerge(n, t, &aisTargetINFO::LastMsg, LASTMSG_FLAG_INDEX);
  return a || b;
}
bool updateNavStatus_Rot(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = bMerge(n, t, &aisTargetINFO::NavStatus, NAVSTATUS_FLAG_INDEX);
  const bool b = bMerge(n, t, &aisTargetINFO::Rot, ROT_FLAG_INDEX);
  return a || b;
}
bool updateSog_PosAccuracy_Cog(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = bMerge(n, t, &aisTargetINFO::Sog, SOG_FLAG_INDEX);
  const bool b = bMerge(n, t, &aisTargetINFO::PosAccuracy, POSACC_FLAG_INDEX);
  const bool c = bMerge(n, t, &aisTargetINFO::Cog, COG_FLAG_INDEX);
  return a || b || c;
}
bool updateShipPosition(const aisTargetINFO &n, aisTargetINFO &t) {
  if (n.validityFlag[SHIPPOS_FLAG_INDEX]) {
    t.Latitude = n.Latitude;
    t.Longitude = n.Longitude;
    t.validityFlag[SHIPPOS_FLAG_INDEX] = TRUE;
    return true;
  }
  t.validityFlag[SHIPPOS_FLAG_INDEX] = FALSE;
  return false;
}
bool updateTrueHeading(const aisTargetINFO &n, aisTargetINFO &t) {
  return bMerge(n, t, &aisTargetINFO::TrueHeading, TRUEHEAD_FLAG_INDEX);
}
bool updateUTCSec(const aisTargetINFO &n, aisTargetINFO &t) {
  return bMerge(n, t, &aisTargetINFO::TimeStamp_UTCsec, UTCSEC_FLAG_INDEX);
}
bool updateAltitude(const aisTargetINFO &n, aisTargetINFO &t) {
  return bMerge(n, t, &aisTargetINFO::Altitude, ALTITUDE_FLAG_INDEX);
}
bool updateName(const aisTargetINFO &n, aisTargetINFO &t) {
  return bMergeText(n, t, t.Name, n.Name, AIS_NAME_SIZE, NAME_FLAG_INDEX);
}
bool updateType_Dimension(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = bMerge(n, t, &aisTargetINFO::ShipType, SHIPTYPE_FLAG_INDEX);
  const bool b = bMerge(n, t, &aisTargetINFO::ShipDimension, SHIPDIM_FLAG_INDEX);
  return a || b;
}
bool updateCallSign(const aisTargetINFO &n, aisTargetINFO &t) {
  return bMergeText(n, t, t.CallSign, n.CallSign, AIS_CALLSIGN_SIZE, CALLSIGN_FLAG_INDEX);
}
bool updateCallSign_Destination(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = updateCallSign(n, t);
  const bool b = bMergeText(n, t, t.Destination, n.Destination, AIS_DESTINATION_SIZE, DEST_FLAG_INDEX);
  return a || b;
}
bool updateImo_Eta_Draught(const aisTargetINFO &n, aisTargetINFO &t) {
  const bool a = bMerge(n, t, &aisTargetINFO::IMO, IMO_FLAG_INDEX);
  const bool b = bMerge(n, t, &aisTargetINFO::Eta, ETA_FLAG_INDEX);
  const bool c = bMerge(n, t, &aisTargetINFO::Draught, DRAUGHT_FLAG_INDEX);
  return a || b || c;
}

// The field groups of each message kind, merged in order (every group runs).
bool UpdateData_Msg123(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  r = updateNavStatus_Rot(n, t) || r;
  r = updateSog_PosAccuracy_Cog(n, t) || r;
  r = updateShipPosition(n, t) || r;
  r = updateTrueHeading(n, t) || r;
  return updateUTCSec(n, t) || r;
}
bool UpdateData_Msg5(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  r = updateName(n, t) || r;
  r = updateType_Dimension(n, t) || r;
  r = updateCallSign_Destination(n, t) || r;
  return updateImo_Eta_Draught(n, t) || r;
}
bool UpdateData_Msg9(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  r = updateSog_PosAccuracy_Cog(n, t) || r;
  r = updateShipPosition(n, t) || r;
  r = updateUTCSec(n, t) || r;
  return updateAltitude(n, t) || r;
}
bool UpdateData_Msg18(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  r = updateSog_PosAccuracy_Cog(n, t) || r;
  r = updateShipPosition(n, t) || r;
  r = updateTrueHeading(n, t) || r;
  return updateUTCSec(n, t) || r;
}
bool UpdateData_Msg19(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = UpdateData_Msg18(n, t);
  r = updateName(n, t) || r;
  return updateType_Dimension(n, t) || r;
}
bool UpdateData_Msg24_A(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  return updateName(n, t) || r;
}
bool UpdateData_Msg24_B(const aisTargetINFO &n, aisTargetINFO &t) {
  bool r = updateMMSI_LastMsg(n, t);
  r = updateCallSign(n, t) || r;
  return updateType_Dimension(n, t) || r;
}

// The fields of a class B position report, also at the head of the extended one.
template <class M>
ERRORCODE eClassB(const M &m, aisTargetINFO &info) {
  const ERRORCODE s = setMMSI_LastMsg(info, m.MMSI, m.messageType);
  setSog_PosAccuracy_Cog(info, m.sog, m.positionAccuracy, m.cog, 0.1);
  setShipPosition(info, m.latitude, m.longitude);
  setTrueHeading(info, m.trueHeading);
  setUTCSec(info, m.timeStamp);
  return s;
}

}  // namespace

ERRORCODE AISManager::DecodeData(const AISMessage *message, aisTargetINFO &info) {
  if (message == nullptr) return AIS_ERR_NULL;
  clearValidityFlag(info);
  const U32 type = message->messageType;
  switch (type) {
    case 1:
    case 2:
    case 3: {
      const auto &m = static_cast<const AISClassAPositionReport &>(*message);
      const ERRORCODE s = setMMSI_LastMsg(info, m.MMSI, type);
      setNavStatus_Rot(info, m.navigationStatus, m.rateOfTurn);
      setSog_PosAccuracy_Cog(info, m.sog, m.positionAccuracy, m.cog, 0.1);
      setShipPosition(info, m.latitude, m.longitude);
      setTrueHeading(info, m.trueHeading);
      setUTCSec(info, m.timeStamp);
      return s;
    }
    case 5: {
      const auto &m = static_cast<const AISClassAExtendedPositionReport &>(*message);
      const ERRORCODE s = setMMSI_LastMsg(info, m.MMSI, type);
      setName(info, m.name);
      setType_Dimension(info, m.shipType, m.dimensions);
      setCallSign_Destination(info, m.callSign, m.destination);
      setImo_Eta_Draught(info, m.imoNumber, m.eta, m.draught);
      return s;
    }
    case 9: {
      const auto &m = static_cast<const AISAircraftPositionReport &>(*message);
      const ERRORCODE s = setMMSI_LastMsg(info, m.MMSI, type);
      // Aircraft report their speed in whole knots.
      setSog_PosAccuracy_Cog(info, m.sog, m.positionAccuracy, m.cog, 1.0);
      setShipPosition(info, m.latitude, m.longitude);
      setUTCSec(info, m.timeStamp);
      setAltitude(info, m.altitude);
      return s;
    }
    case 18:
      return eClassB(static_cast<const AISClassBPositionReport &>(*message), info);
    case 19: {
      const auto &m = static_cast<const AISClassBExtendedPositionReport &>(*message);
      const ERRORCODE s = eClassB(m, info);
      setName(info, m.name);
      setType_Dimension(info, m.shipType, m.dimensions);
      return s;
    }
    case 24: {
      const auto &m = static_cast<const AISClassBExtendedPositionReport &>(*message);
      const ERRORCODE s = setMMSI_LastMsg(info, m.MMSI, type);
      if (m.partNumber == 0) {
        setName(info, m.name);
      } else {
        setCallSign(info, m.callSign);
        setType_Dimension(info, m.shipType, m.dimensions);
      }
      return s;
    }
    default:
      return AIS_REM_UNRECOGNISED;
  }
}

ERRORCODE AISManager::UpdateData(int messageType, int partNumber, aisTargetINFO newInfo, aisTargetINFO &target) {
  bool r = false;
  switch (messageType) {
    case 1:
    case 2:
    case 3:
      r = UpdateData_Msg123(newInfo, target);
      break;
    case 5:
      r = UpdateData_Msg5(newInfo, target);
      break;
    case 9:
      r = UpdateData_Msg9(newInfo, target);
      break;
    case 18:
      r = UpdateData_Msg18(newInfo, target);
      break;
    case 19:
      r = UpdateData_Msg19(newInfo, target);
      break;
    case 24:
      r = partNumber == 0 ? UpdateData_Msg24_A(newInfo, target) : UpdateData_Msg24_B(newInfo, target);
      break;
    default:
      return AIS_REM_NO_UPDATE;
  }
  return r ? AIS_OK : AIS_REM_NO_UPDATE;
}

}  // namespace ais_manager
