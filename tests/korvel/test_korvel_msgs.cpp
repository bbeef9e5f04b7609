// The link's wire records: every descriptor walks its record at the record's
// own offsets, encodes to the documented length, and round-trips; positions
// travel in 1/6,000,000 degree; track ids carry their type mark.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "korvel/t_korvel.h"
#include "korvel/t_korvel_msgs.h"
#include "runtime/h_memory.h"

namespace {

int length(const G_DATA_TYPE &t, void *pv) { return t.pfLength(pv, &t); }

// Offsets of each record's fields in declaration order, against the walk.
struct LAYOUT {
  const char *pcName;
  const G_DATA_TYPE *pType;
  std::vector<size_t> offsets;
};

TEST(KorvelMsgs, DescriptorsWalkTheRecordsOwnOffsets) {
  const std::vector<LAYOUT> layouts = {
      {"register", &DT_KORVEL_REGISTER, {0, 4}},
      {"status",
       &DT_KORVEL_STATUS,
       {offsetof(GMSG_KORVEL_STATUS, u8CurentMode), offsetof(GMSG_KORVEL_STATUS, u8CcFlags),
        offsetof(GMSG_KORVEL_STATUS, u8ApFlags), offsetof(GMSG_KORVEL_STATUS, u8PropStatus),
        offsetof(GMSG_KORVEL_STATUS, u8PropThrust), offsetof(GMSG_KORVEL_STATUS, u16MotorHeading)}},
      {"cfglist",
       &DT_KORVEL_CFGLIST,
       {offsetof(GMSG_KORVEL_CFGLIST, u32TimeStamp), offsetof(GMSG_KORVEL_CFGLIST, nNumberConfig),
        offsetof(GMSG_KORVEL_CFGLIST, daConfigItems)}},
      {"swupd", &DT_KORVEL_SWUPD, {0, 1, 2}},
      {"screenshot", &DT_KORVEL_SCREENSHOT, {0, 4, offsetof(GMSG_KORVEL_SCREENSHOT, daData)}},
      {"name change", &DT_KRVL_U_NAME_CHANGE, {0, 4, offsetof(GMSG_KRVL_U_NAME_CHANGE, uName)}},
      {"waypoint",
       &DT_KRVL_U_WAYPOINT,
       {offsetof(GMSG_KRVL_U_WAYPOINT, u32commFlags), offsetof(GMSG_KRVL_U_WAYPOINT, uName),
        offsetof(GMSG_KRVL_U_WAYPOINT, u32DateTime), offsetof(GMSG_KRVL_U_WAYPOINT, u16depth),
        offsetof(GMSG_KRVL_U_WAYPOINT, u8icon), offsetof(GMSG_KRVL_U_WAYPOINT, u8status),
        offsetof(GMSG_KRVL_U_WAYPOINT, s32coordX), offsetof(GMSG_KRVL_U_WAYPOINT, s32coordY),
        offsetof(GMSG_KRVL_U_WAYPOINT, u32UID_H), offsetof(GMSG_KRVL_U_WAYPOINT, u32UID_L),
        offsetof(GMSG_KRVL_U_WAYPOINT, s32OriginPtX), offsetof(GMSG_KRVL_U_WAYPOINT, s32OriginPtY)}},
      {"wakeline",
       &uDT_KRVL_U_WAKELINE,
       {offsetof(GMSG_KRVL_U_WAKELINE, u32commFlags), offsetof(GMSG_KRVL_U_WAKELINE, uName),
        offsetof(GMSG_KRVL_U_WAKELINE, u32UID_L), offsetof(GMSG_KRVL_U_WAKELINE, u32UID_H),
        offsetof(GMSG_KRVL_U_WAKELINE, u32DateTime), offsetof(GMSG_KRVL_U_WAKELINE, u16Segment),
        offsetof(GMSG_KRVL_U_WAKELINE, u8Type), offsetof(GMSG_KRVL_U_WAKELINE, u8Status),
        offsetof(GMSG_KRVL_U_WAKELINE, u16distance), offsetof(GMSG_KRVL_U_WAKELINE, u16bearing),
        offsetof(GMSG_KRVL_U_WAKELINE, u32TotalLength), offsetof(GMSG_KRVL_U_WAKELINE, u32LastUsed),
        offsetof(GMSG_KRVL_U_WAKELINE, u32Style), offsetof(GMSG_KRVL_U_WAKELINE, u32Color),
        offsetof(GMSG_KRVL_U_WAKELINE, u32ClosestPt), offsetof(GMSG_KRVL_U_WAKELINE, s32OriginPtX),
        offsetof(GMSG_KRVL_U_WAKELINE, s32OriginPtY), offsetof(GMSG_KRVL_U_WAKELINE, daPoints)}},
      {"wakeline header",
       &DT_KRVL_U_WAKELINE_HDR,
       {0, 4, offsetof(GMSG_KRVL_U_WAKELINE_HDR, u32DateTime), offsetof(GMSG_KRVL_U_WAKELINE_HDR, u32TotalLength),
        offsetof(GMSG_KRVL_U_WAKELINE_HDR, u32LastUsed), offsetof(GMSG_KRVL_U_WAKELINE_HDR, s32Lat),
        offsetof(GMSG_KRVL_U_WAKELINE_HDR, s32Lon)}},
      {"route",
       &DT_KRVL_U_ROUTE,
       {0, 4, offsetof(GMSG_KRVL_U_ROUTE, u32Count), offsetof(GMSG_KRVL_U_ROUTE, u32DateTime),
        offsetof(GMSG_KRVL_U_ROUTE, u32TargetPt), offsetof(GMSG_KRVL_U_ROUTE, u32TotalLengthFt),
        offsetof(GMSG_KRVL_U_ROUTE, u32LastUsed), offsetof(GMSG_KRVL_U_ROUTE, s32OriginPtX),
        offsetof(GMSG_KRVL_U_ROUTE, s32OriginPtY), offsetof(GMSG_KRVL_U_ROUTE, u32UID_L),
        offsetof(GMSG_KRVL_U_ROUTE, u32UID_H), offsetof(GMSG_KRVL_U_ROUTE, daWaypts)}},
      {"query", &DT_KORVEL_QUERY, {0, 2, 3, 4, 8}},
      {"query data",
       &DT_KRVL_U_QUERY_DATA,
       {offsetof(QUERY_LIST_DATA, uName), offsetof(QUERY_LIST_DATA, u32UID_L), offsetof(QUERY_LIST_DATA, u32UID_H),
        offsetof(QUERY_LIST_DATA, u32CreationTime), offsetof(QUERY_LIST_DATA, u32LastUsed),
        offsetof(QUERY_LIST_DATA, u16Distance), offsetof(QUERY_LIST_DATA, u16Bearing),
        offsetof(QUERY_LIST_DATA, u16Index), offsetof(QUERY_LIST_DATA, u8Data1), offsetof(QUERY_LIST_DATA, u8Data2)}},
  };
  for (const LAYOUT &l : layouts) {
    for (size_t i = 0; i < l.offsets.size(); ++i) {
      EXPECT_EQ(DATATYPE_nMemberOffset(l.pType, static_cast<int>(i)), static_cast<int>(l.offsets[i]))
          << l.pcName << " member " << i;
    }
    EXPECT_LT(DATATYPE_nMemberOffset(l.pType, static_cast<int>(l.offsets.size())), 0) << l.pcName;
  }
}

TEST(KorvelMsgs, EncodedLengths) {
  GMSG_KORVEL_REGISTER reg{};
  GMSG_KORVEL_STATUS status{};
  GMSG_KORVEL_OPSTATUS op{};
  GMSG_KORVEL_CMD cmd{12, 0, 0};
  GMSG_KORVEL_CFGITEM item{};
  GMSG_KORVEL_DBCONFIG two[2] = {{1, 2}, {3, 4}};
  GMSG_KORVEL_CFGLIST list{0, 2, {2, two}};
  GMSG_KORVEL_SWUPD swupd{};
  U8 bytes[5] = {};
  GMSG_KORVEL_SCREENSHOT shot{1, 0, {5, bytes}};
  GMSG_KRVL_U_NAME_CHANGE name{};
  GMSG_KRVL_U_WAYPOINT wps[3] = {};
  GMSG_KRVL_U_ROUTE route{};
  route.daWaypts = {3, wps};
  GMSG_KRVL_U_ROUTE emptyRoute{};
  GMSG_KRVL_U_WAKELINE_HDR hdr{};
  GMSG_KORVEL_QUERY query{};
  QUERY_LIST_DATA qd{};
  struct CASE {
    const G_DATA_TYPE *t;
    void *pv;
    int n;
  };
  for (const CASE &c : {CASE{&DT_KORVEL_REGISTER, &reg, 12}, CASE{&DT_KORVEL_STATUS, &status, 11},
                        CASE{&DT_KORVEL_OPSTATUS, &op, 32}, CASE{&uDT_KORVEL_COMMAND, &cmd, 16},
                        CASE{&DT_KORVEL_CFGITEM, &item, 16}, CASE{&DT_KORVEL_DBCONFIG, two, 12},
                        CASE{&DT_KORVEL_CFGLIST, &list, 40}, CASE{&DT_KORVEL_SWUPD, &swupd, 8},
                        CASE{&DT_KORVEL_SCREENSHOT, &shot, 21}, CASE{&DT_KRVL_U_NAME_CHANGE, &name, 36},
                        CASE{&DT_KRVL_U_WAYPOINT, wps, 64}, CASE{&DT_KRVL_U_ROUTE, &route, 280},
                        CASE{&DT_KRVL_U_ROUTE, &emptyRoute, 88}, CASE{&DT_KRVL_U_WAKELINE_HDR, &hdr, 52},
                        CASE{&DT_KORVEL_QUERY, &query, 16}, CASE{&DT_KRVL_U_QUERY_DATA, &qd, 52},
                        CASE{&DT_KORVEL_AUTH, nullptr, 48}}) {
    KRCRYPT_AUTH auth{};
    EXPECT_EQ(length(*c.t, c.pv != nullptr ? c.pv : &auth), c.n) << c.t->pTypeId;
  }
}

TEST(KorvelMsgs, InnerCommandBytesAndRouteRoundTrip) {
  GMSG_KORVEL_CMD cmd{12, 0, 0};
  U8 out[16];
  void *pOut = out;
  int nRemaining = 16, nSize = 0;
  ASSERT_EQ(uDT_KORVEL_COMMAND.pfSerialize(&cmd, &pOut, &nRemaining, &nSize, &uDT_KORVEL_COMMAND), 16);
  const U8 expected[16] = {1, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, expected, 16), 0);

  GMSG_KRVL_U_WAYPOINT wps[3] = {};
  for (int i = 0; i < 3; ++i) {
    wps[i].s32coordX = -559500000 + i;
    wps[i].uName[0] = static_cast<U16>('A' + i);
    wps[i].u8icon = static_cast<U8>(i);
  }
  GMSG_KRVL_U_ROUTE route{};
  route.daWaypts = {3, wps};
  route.u32Count = 3;
  route.uName[19] = 0x263A;
  void *pWire = nullptr;
  ASSERT_EQ(DT_KRVL_U_ROUTE.pfSerialize(&route, &pWire, &nRemaining, &nSize, &DT_KRVL_U_ROUTE), 280);
  void *pv = nullptr;
  nRemaining = 280;
  nSize = 0;
  ASSERT_EQ(DT_KRVL_U_ROUTE.pfDeserialize(&pv, pWire, &nRemaining, &nSize, &DT_KRVL_U_ROUTE), 280);
  const auto *back = static_cast<GMSG_KRVL_U_ROUTE *>(pv);
  EXPECT_EQ(back->uName[19], 0x263A);
  ASSERT_EQ(back->daWaypts.nCount, 3);
  EXPECT_EQ(std::memcmp(back->daWaypts.pElements, wps, sizeof wps), 0);
  DT_KRVL_U_ROUTE.pfDeallocate(pv, TRUE, &DT_KRVL_U_ROUTE);
  H_MEMORY_vFree(pWire);
}

TEST(KorvelMsgs, PositionsInLinkUnits) {
  EXPECT_EQ(T_KORVEL_s32DegreesToLink(45.5), 273000000);
  EXPECT_EQ(T_KORVEL_s32DegreesToLink(-93.25), -559500000);
  EXPECT_EQ(T_KORVEL_s32DegreesToLink(1e6), INT32_MAX);
  POINT mm{};
  ASSERT_TRUE(T_KORVEL_bConvertLL2MM(&mm, 273000000, -559500000));
  EXPECT_LT(mm.x, 0);
  EXPECT_GT(mm.y, 0);
  POINT origin{1, 1};
  ASSERT_TRUE(T_KORVEL_bConvertLL2MM(&origin, 0, 0));
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(origin.y, 0);
}

TEST(KorvelMsgs, TrackIdsCarryTheTypeMark) {
  static WAKELINE a{}, b{};
  std::strcpy(a.tHeader.sName, "TRACK 1");
  a.tHeader.nCount = 352;
  a.tHeader.u32DateTime = 123456;
  b.tHeader = a.tHeader;
  std::strcpy(b.tHeader.sName, "TRACK 2");
  U_KORVEL_COMMON_vGenerateWakelineUID(&a);
  U_KORVEL_COMMON_vGenerateWakelineUID(&b);
  for (U64 id : {a.tHeader.u64UID, b.tHeader.u64UID}) {
    EXPECT_GE(id >> 32, 0x6000u);
    EXPECT_LE(id >> 32, 0x6FFFu);
  }
  EXPECT_NE(a.tHeader.u64UID, b.tHeader.u64UID);
  // Bytes behind the name's end do not count.
  const U64 before = a.tHeader.u64UID;
  a.tHeader.sName[10] = 'x';
  U_KORVEL_COMMON_vGenerateWakelineUID(&a);
  EXPECT_EQ(a.tHeader.u64UID, before);
}

}  // namespace
