// The navigation records (waypoints, group slots, routes, saved tracks and
// autopilot tracks), the 16-bit item id that names any of them, and the limits
// of their tables. The records are file formats: they are written raw,
// little-endian, into the per-item flash files, so their offsets and sizes are
// fixed and checked here.
#pragma once

#include <cstddef>

#include "LSVC/l_svc.h"
#include "types.h"

// The one lock over every navigation table, the current route and the
// current track.
constexpr MUTEX RES_NAV_DATA = 9;

// ---- Limits ----------------------------------------------------------------------------

constexpr U16 NAV_NO_ITEM = 0xFFFF;
constexpr U32 NAV_DATA_SPACE_COUNT = 4;  // 0 own, 1-3 received from other units
constexpr U32 NAV_WAYPOINT_SLOTS = 3000;
constexpr U32 NAV_ROUTE_SLOTS = 50;
constexpr U32 NAV_ROUTE_POINTS = 50;
constexpr U32 NAV_TRACK_SLOTS = 50;
constexpr U32 NAV_TRACK_RING = 21835;
constexpr U32 NAV_WAKELINE_SLOTS = 50;
constexpr U32 NAV_WAKELINE_POINTS = 352;
constexpr U32 NAV_GROUP_BODY_ITEMS = 12;
// Free slots kept on each side of the share/lock separator for man-overboard waypoints.
constexpr S32 NAV_SEPARATOR_RESERVE = 6;
// Every item id fits below this (data space x 4096 + slot).
constexpr U32 NAV_WAYPOINT_ID_RANGE = 16384;

constexpr U32 NAV_WAYPOINT_NAME_LEN = 12;
constexpr U32 NAV_ROUTE_NAME_LEN = 20;
constexpr U32 NAV_TRACK_NAME_LEN = 20;
constexpr U32 NAV_WAKELINE_NAME_LEN = 12;
constexpr U32 NAV_GROUP_NAME_LEN = 12;

// The Mercator plane: x wraps at the date line, y is clamped.
constexpr S32 NAV_MAX_X = 20038300;
constexpr S32 NAV_TURN_X = 40076600;
constexpr S32 NAV_MAX_Y = 15433198;

// ---- Waypoint and group slots ----------------------------------------------------------

// Values of the status bits of a waypoint or group slot.
enum : U8 {
  WAYPOINT_STATUS_FREE = 0,
  WAYPOINT_STATUS_WAYPOINT = 1,
  WAYPOINT_STATUS_TEMPORARY = 2,  // made by navigation, never written to flash
  WAYPOINT_STATUS_MOB = 3,        // man-overboard
  GROUP_STATUS_HEADER = 16,
  GROUP_STATUS_BODY = 17,
  GROUP_STATUS_OLD = 63  // group slot of the older layout, or taken and not yet written
};

// The icons of waypoints, in stored value order.
typedef enum tag_NAV_ICON_TYPE : U8 {
  WAYPOINT1_ICON,
  HOME1_ICON,
  CROSS1_ICON,
  FISH1_ICON,
  DUCK1_ICON,
  BUOY1_ICON,
  ANCHOR1_ICON,
  AIRPORT1_ICON,
  CAMP1_ICON,
  DANGER1_ICON,
  GAS1_ICON,
  ROCKS1_ICON,
  WEED1_ICON,
  WRECK1_ICON,
  PHONE1_ICON,
  RESTAURANT1_ICON,
  BEVERAGE1_ICON,
  MOOR1_ICON,
  PIER1_ICON,
  SLIP1_ICON,
  BOATRAMP1_ICON,
  CIRCLE_ICON,
  DIAMOND_ICON,
  FLAG_ICON,
  PATTERN_ICON,
  SHOWER_ICON,
  WATER_ICON,
  TIMBER_ICON,
  WAYPOINT_RECORDING_ICON,
  WAYPOINT_SNAPSHOT_ICON,
  MOB_ICON,
  BAD_ICE_HOLE_ICON,
  BASS_ICON,
  BEACH_ICON,
  BEACON_ICON,
  CAR_ICON,
  COAST_GUARD_ICON,
  CRACK_IN_ICE_ICON,
  DAM_ICON,
  DROP_OFF_ICON,
  FINE_CROSS_ICON,
  GOOD_CATCH_ICON,
  GOOD_ICE_HOLE_ICON,
  GRASS_ICON,
  GRAVEL_ICON,
  GROUSE_ICON,
  ICE_ICON,
  INFORMATION_ICON,
  LOBSTER_ICON,
  MACKERAL_ICON,
  MUD_ICON,
  NO_ANCHOR_ICON,
  NO_HORN_ICON,
  PANFISH_ICON,
  PICNIC_ICON,
  PLAYGROUND_ICON,
  REDFISH_ICON,
  REEF_ICON_ICON,
  RESTRICTED_AREA_ICON,
  ROCK_PILE_ICON,
  SAILFISH_ICON,
  SAND_ICON,
  SAND_BAR_ICON,
  STRIPER_ICON,
  STUMP_ICON,
  SWIM_AREA_ICON,
  THIN_ICE_ICON,
  TROUT_ICON,
  TURKEY_ICON,
  WATER_SKI_ICON,
  BRIDGE_ICON_ICON,
  KORVEL_HOLDFIX_ICON,  // the autopilot's hold-position point
  NAV_ICON_COUNT
} NAV_ICON_TYPE;
static_assert(MOB_ICON == 30 && KORVEL_HOLDFIX_ICON == 71 && NAV_ICON_COUNT == 72);

// One slot of a waypoint table. The first byte carries the status, the hidden
// flag and the locked flag (kept on this unit, not shared with the linked unit);
// the name need not end in NUL.
typedef struct _tag_WAYPOINT_V1 {
  U8 u8Status : 6;
  U8 bHide : 1;
  U8 bWpNotShared : 1;
  U8 u8Icon;
  U16 u16Depth;     // centimetres, 0 = none
  U32 u32DateTime;  // seconds since 1970 ('IDTM'), 0 = none
  POINT pt;         // Mercator metres
  char sName[NAV_WAYPOINT_NAME_LEN];
} WAYPOINT;
typedef WAYPOINT WAYPOINT_V1;
typedef WAYPOINT WAYPOINT_V2;
static_assert(sizeof(WAYPOINT) == 28 && offsetof(WAYPOINT, u8Icon) == 1 && offsetof(WAYPOINT, u16Depth) == 2 &&
              offsetof(WAYPOINT, u32DateTime) == 4 && offsetof(WAYPOINT, pt) == 8 && offsetof(WAYPOINT, sName) == 16);

// The head of a group, in a slot of the own waypoint table.
typedef struct _tag_GROUP_HEADER_V1 {
  U8 u8Status : 6;
  U8 bHide : 1;
  U8 bWpNotShared : 1;
  U8 u8Icon;
  U16 u16Depth;
  U32 u32DateTime;
  U16 u16ParentIndex;  // group id of the parent; 0xFFFF for the root
  U16 u16Reserved1;
  U16 u16FirstBodyIndex;  // group id of the first body; 0xFFFF for none
  U16 u16Reserved2;
  char sName[NAV_GROUP_NAME_LEN];
} GROUP_HEADER;
typedef GROUP_HEADER GROUP_HEADER_V1;
static_assert(sizeof(GROUP_HEADER) == 28 && offsetof(GROUP_HEADER, u16ParentIndex) == 8 &&
              offsetof(GROUP_HEADER, u16FirstBodyIndex) == 12 && offsetof(GROUP_HEADER, sName) == 16);

// Twelve member links of a group, chained from its header.
typedef struct _tag_GROUP_BODY_V1 {
  U8 u8Status : 6;
  U8 bHide : 1;
  U8 bWpNotShared : 1;
  U8 u8Icon;
  U16 u16NextIndex;                   // group id of the next body; 0xFFFF ends the chain
  U16 u16Item[NAV_GROUP_BODY_ITEMS];  // item ids; 0xFFFF = empty place
} GROUP_BODY;
typedef GROUP_BODY GROUP_BODY_V1;
static_assert(sizeof(GROUP_BODY) == 28 && offsetof(GROUP_BODY, u16NextIndex) == 2 &&
              offsetof(GROUP_BODY, u16Item) == 4);

typedef union tag_GROUP_SLOT {
  GROUP_HEADER tHeader;
  GROUP_BODY tBody;
} GROUP_SLOT;
static_assert(sizeof(GROUP_SLOT) == 28);

// ---- Routes --------------------------------------------------------------------------

// A saved route (the current route of the navigation task has the same layout).
// A slot is used when its count or its date is non-zero.
typedef struct _tag_ROUTE_V3 {
  U32 nCount : 30;  // points, 0 to 50
  U32 bHide : 1;
  U32 bRtNotShared : 1;
  U32 u32DateTime;
  char sName[NAV_ROUTE_NAME_LEN];
  U16 anWaypoint[NAV_ROUTE_POINTS];  // waypoint ids in travel order
} ROUTE;
typedef ROUTE ROUTE_V3;
static_assert(sizeof(ROUTE) == 128 && offsetof(ROUTE, u32DateTime) == 4 && offsetof(ROUTE, sName) == 8 &&
              offsetof(ROUTE, anWaypoint) == 28);

// ---- Saved tracks --------------------------------------------------------------------

typedef struct _tag_TRACK_HEADER_V3 {
  U16 u16Count;       // points, the oldest included; 0 = free slot
  U16 u16FirstDelta;  // ring index of the oldest entry
  U32 u32DateTime;
  POINT ptFirst;
  POINT ptLast;
  POINT ptLowerLeft;
  POINT ptUpperRight;
  char sName[NAV_TRACK_NAME_LEN];
} TRACK_HEADER;
typedef TRACK_HEADER TRACK_HEADER_V3;
static_assert(sizeof(TRACK_HEADER) == 60 && offsetof(TRACK_HEADER, ptFirst) == 8 &&
              offsetof(TRACK_HEADER, ptUpperRight) == 32 && offsetof(TRACK_HEADER, sName) == 40);

// One step of a track's ring: metres from the previous point, and the depth.
typedef struct tag_TRACK_DELTA_DEPTH_TRIPLE {
  S16 x;
  S16 y;
  U16 u16Depth;
} TRACK_DELTA_DEPTH_TRIPLE;
static_assert(sizeof(TRACK_DELTA_DEPTH_TRIPLE) == 6);

typedef struct _tag_TRACK_V3 {
  TRACK_HEADER sHeader;
  TRACK_DELTA_DEPTH_TRIPLE aDelta[NAV_TRACK_RING];
  U16 u16Reserved;
} TRACK;
typedef TRACK TRACK_V3;
static_assert(sizeof(TRACK) == 131072 && offsetof(TRACK, aDelta) == 60 && offsetof(TRACK, u16Reserved) == 131070);

// ---- Autopilot tracks ------------------------------------------------------------------

typedef enum tag_WAKELINE_STYLE : U32 { WAKELINE_STYLE_THIN = 0, WAKELINE_STYLE_WIDE = 1 } WAKELINE_STYLE;

typedef struct tag_WAKELINE_HEADER_V1 {
  U32 nCount;  // points, 0 to 352; 0 = free slot
  U32 u32DateTime;
  char sName[NAV_WAKELINE_NAME_LEN];
  U32 pad1;
  U32 u32Flags;
  U32 u32TotalLengthFt;
  U32 u32DateTimeLastUsed;
  U32 u32Visible;
  U32 u32Style;  // WAKELINE_STYLE
  U32 u32Color;  // 0 to 22 of the autopilot-track palette
  POINT ptLowerLeft;
  POINT ptUpperRight;
  U64 u64UID;
  U32 u32LastModifiedTimeNDate;
  U32 u32DisplayedOnChart;
  U32 u32ClosestTP;
  U32 u32ClosestDTG;  // metres
  U32 u32ClosestBRG;  // whole degrees
  U32 u32MMCToWakelineId;
  POINT ptOriginPt;
  U32 u32PointsHash;
  U8 pad[148];
} WAKELINE_HEADER;
typedef WAKELINE_HEADER WAKELINE_HEADER_V1;
static_assert(sizeof(WAKELINE_HEADER) == 256 && offsetof(WAKELINE_HEADER, sName) == 8 &&
              offsetof(WAKELINE_HEADER, u32Flags) == 24 && offsetof(WAKELINE_HEADER, ptLowerLeft) == 48 &&
              offsetof(WAKELINE_HEADER, u64UID) == 64 && offsetof(WAKELINE_HEADER, u32ClosestDTG) == 84 &&
              offsetof(WAKELINE_HEADER, ptOriginPt) == 96 && offsetof(WAKELINE_HEADER, u32PointsHash) == 104 &&
              offsetof(WAKELINE_HEADER, pad) == 108);

typedef struct tag_WAKELINE_V1 {
  WAKELINE_HEADER tHeader;
  POINT aTrackPoints[NAV_WAKELINE_POINTS];
} WAKELINE;
typedef WAKELINE WAKELINE_V1;
static_assert(sizeof(WAKELINE) == 3072 && offsetof(WAKELINE, aTrackPoints) == 256);

// ---- Sets of tables --------------------------------------------------------------------

// A caller's set of tables (an export selection or an import copy) on which the
// operations ending in EX work; a null pointer means the unit's own tables.
typedef struct tag_NAV_DATA_SPACE {
  WAYPOINT *pWaypoint;
  ROUTE *pRoute;
  TRACK_HEADER *pTrackHeader;
  WAKELINE_HEADER *pWakelineHeader;
  U16 u16WakelineCount;
  U16 u16WaypointCount;
  U16 u16RouteCount;
  U16 u16TrackCount;
} NAV_DATA_SPACE;

typedef struct tag_SELECT_EXPORT_DATA {
  U16 SelectedExportCount;
  U16 SelectedExportIDs[NAV_WAYPOINT_SLOTS];
} SELECT_EXPORT_DATA;

// ---- Point lists -----------------------------------------------------------------------

// One entry of a list of selectable points.
typedef struct tag_ST_POINT_TYPE_INDEX {
  U32 nIndex : 16;  // waypoint id, route index or autopilot-track index
  U32 nReserved : 10;
  U32 nRouteStartEnd : 2;     // 1 the route's start, 2 its end
  U32 nWakelineStartEnd : 2;  // 1 the autopilot track's start, 2 its end
  U32 : 2;
  U32 nType : 4;  // ST_POINT_TYPE
  U32 : 28;
} ST_POINT_TYPE_INDEX;
static_assert(sizeof(ST_POINT_TYPE_INDEX) == 8);

enum ST_POINT_TYPE : U32 { ST_POINT_WAYPOINT = 0, ST_POINT_WAKELINE = 1, ST_POINT_ROUTE = 2 };
enum : U32 { ST_POINT_WHOLE = 0, ST_POINT_START = 1, ST_POINT_END = 2 };

typedef enum tag_NAV_WPT_SORT_ORDER : U32 {
  NAV_WPT_SORT_BY_NAME = 0,
  NAV_WPT_SORT_BY_TIME = 1,
  NAV_WPT_SORT_BY_DISTANCE = 2,
  NAV_WPT_SORT_BY_WAYPOINTS = 3,
  NAV_WPT_SORT_BY_HOLDFIXS = 4,
  NAV_WPT_SORT_BY_ROUTES = 5,
  NAV_WPT_SORT_BY_WAKELINES = 6
} NAV_WPT_SORT_ORDER;

typedef enum tag_DCLTR_TABLE : U32 { DCLTR_TABLE_RIGHT = 0, DCLTR_TABLE_LEFT = 1, DCLTR_TABLE_BOTH = 2 } DCLTR_TABLE;

// The most entries a point list can hold: every waypoint of the four data
// spaces, and two entries for each route and each autopilot track.
constexpr U32 NAV_POINT_LIST_MAX =
    NAV_DATA_SPACE_COUNT * NAV_WAYPOINT_SLOTS + 2 * NAV_ROUTE_SLOTS + 2 * NAV_WAKELINE_SLOTS;

// ---- Item ids --------------------------------------------------------------------------

typedef U16 NAV_ITEM_UID;

typedef enum tag_NAV_ITEM_KIND : U8 {
  NAV_ITEM_NONE = 0,
  NAV_ITEM_WAYPOINT,
  NAV_ITEM_GROUP,
  NAV_ITEM_ROUTE,
  NAV_ITEM_WAKELINE,
  NAV_ITEM_TRACK
} NAV_ITEM_KIND;

// What an id names: its kind, the data space of a waypoint and the slot or index.
typedef struct tag_NAV_ITEM_REF {
  NAV_ITEM_KIND eKind;
  U8 u8Space;
  U16 u16Index;
} NAV_ITEM_REF;

// The group id that names slot 2999, where the root's locked chain begins.
constexpr U16 NAV_ROOT_SEPARATOR_ID = 0xCFFF;

// Decodes an item id. A saved track belongs to this unit only when its unit
// bits equal u16UnitID (0 = not known yet: no saved track resolves). Every slot
// and index is checked against its table, so a decoded reference is always
// inside the arrays.
constexpr NAV_ITEM_REF U_NAV_TWR_tDecodeItemId(U16 id, U16 u16UnitID) {
  if (id == NAV_NO_ITEM) return {NAV_ITEM_NONE, 0, 0};
  if (id < 0x4000) {
    const U16 slot = id & 0xFFF;
    if (slot >= NAV_WAYPOINT_SLOTS) return {NAV_ITEM_NONE, 0, 0};
    return {NAV_ITEM_WAYPOINT, static_cast<U8>((id >> 12) & 3), slot};
  }
  if (id == NAV_ROOT_SEPARATOR_ID) return {NAV_ITEM_GROUP, 0, NAV_WAYPOINT_SLOTS - 1};
  if ((id & 0xC000) == 0xC000) {
    if ((id & 0x3000) != 0 || (id & 0xFFF) >= NAV_WAYPOINT_SLOTS) return {NAV_ITEM_NONE, 0, 0};
    return {NAV_ITEM_GROUP, 0, static_cast<U16>(id & 0xFFF)};
  }
  if ((id & 0xCE00) == 0x4C00) {
    if ((id & 0x1FF) >= NAV_WAKELINE_SLOTS) return {NAV_ITEM_NONE, 0, 0};
    return {NAV_ITEM_WAKELINE, 0, static_cast<U16>(id & 0x1FF)};
  }
  if ((id & 0xC800) == 0x8800) {
    if ((id & 0x7FF) >= NAV_ROUTE_SLOTS) return {NAV_ITEM_NONE, 0, 0};
    return {NAV_ITEM_ROUTE, 0, static_cast<U16>(id & 0x7FF)};
  }
  if ((id & 0xC800) == 0x8000) {
    if (u16UnitID == 0 || (id & 0x3F) >= NAV_TRACK_SLOTS || (id & 0x17C0) != u16UnitID) return {NAV_ITEM_NONE, 0, 0};
    return {NAV_ITEM_TRACK, 0, static_cast<U16>(id & 0x3F)};
  }
  return {NAV_ITEM_NONE, 0, 0};
}

constexpr U16 U_NAV_TWR_u16WaypointId(U32 u32Space, U32 u32Slot) {
  return static_cast<U16>((u32Space << 12) | u32Slot);
}
constexpr U16 U_NAV_TWR_u16GroupId(U32 u32Slot) { return static_cast<U16>(0xC000 | u32Slot); }
constexpr U16 U_NAV_TWR_u16RouteId(U32 u32Index) { return static_cast<U16>(0x8800 | u32Index); }
constexpr U16 U_NAV_TWR_u16WakelineId(U32 u32Index) { return static_cast<U16>(0x4C00 | u32Index); }
constexpr U16 U_NAV_TWR_u16TrackId(U32 u32Index, U16 u16UnitID) {
  return static_cast<U16>(0x8000 | u16UnitID | u32Index);
}

// ---- Positions -------------------------------------------------------------------------

// x across the date line: one metre past +20,038,300 is one metre past -20,038,300.
constexpr S32 U_NAV_TWR_nWrapX(S64 x) {
  if (x > NAV_MAX_X) x -= NAV_TURN_X;
  if (x < -NAV_MAX_X) x += NAV_TURN_X;
  return static_cast<S32>(x < INT32_MIN ? INT32_MIN : (x > INT32_MAX ? INT32_MAX : x));
}
// x taken round the globe as often as needed (a value in the frame is kept).
constexpr S32 U_NAV_TWR_nFrameX(S64 x) {
  if (x >= -NAV_MAX_X && x <= NAV_MAX_X) return static_cast<S32>(x);
  x = (x + NAV_MAX_X) % NAV_TURN_X;
  if (x < 0) x += NAV_TURN_X;
  return static_cast<S32>(x - NAV_MAX_X);
}
constexpr S32 U_NAV_TWR_nClampY(S64 y) {
  return static_cast<S32>(y > NAV_MAX_Y ? NAV_MAX_Y : (y < -NAV_MAX_Y ? -NAV_MAX_Y : y));
}
