// The navigation records of export files: golden bytes, reading back through
// a file, the older layouts and the records a reader refuses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nav/t_nav_data_records.h"
#include "runtime/h_memory.h"

namespace {

std::string Hex(const std::vector<U8> &v, size_t n) {
  std::string s;
  char ac[3];
  for (size_t i = 0; i < n && i < v.size(); ++i) {
    std::snprintf(ac, sizeof ac, "%02x", v[i]);
    s += ac;
  }
  return s;
}

// The header is copied in host order, so a test that wants the file form must call
// T_NAV_DATA_vHostToBigEndian afterwards. The size is passed in and not derived from T, which lets
// a test state a wrong one or a track's 0.
template <typename T>
std::vector<U8> Record(U8 type, U8 version, U16 size, U16 index, const T &body) {
  std::vector<U8> v(NAV_DATA_HEADER_SIZE + sizeof(T));
  const NAV_DATA_STRUCTURE_HEADER h{type, version, size, index, 0};
  std::memcpy(v.data(), &h, sizeof h);
  std::memcpy(v.data() + NAV_DATA_HEADER_SIZE, &body, sizeof(T));
  return v;
}

// Reads one record back as the card import does: the header, then the body.
struct ReadBack {
  // After a successful read the header holds host-order values, and for an older layout the
  // version it was converted to.
  NAV_DATA_STRUCTURE_HEADER h{};
  void *p = nullptr;
  // Takes the file by value because fmemopen needs a buffer it may write to. T_NAV_DATA_pvReadItem
  // continues from the position just after the header, and p stays null when the header is short
  // or the record is refused.
  explicit ReadBack(std::vector<U8> file) {
    FILE *f = fmemopen(file.data(), file.size(), "rb");
    if (std::fread(&h, 1, sizeof h, f) == sizeof h) p = T_NAV_DATA_pvReadItem(f, &h);
    std::fclose(f);
  }
  // The object owns the record that was read, so it must not be copied: both copies would free p.
  ~ReadBack() {
    if (p != nullptr) H_MEMORY_vFree(p);
  }
  template <typename T>
  const T &As() const {
    // Valid only once p has been checked for null, and with the T that fits the record's type.
    return *static_cast<const T *>(p);
  }
};

WAYPOINT PikeHole() {
  WAYPOINT w{};
  w.u8Status = WAYPOINT_STATUS_WAYPOINT;
  w.u8Icon = 3;
  w.u16Depth = 1234;
  w.u32DateTime = 0x6a2ea007;
  w.pt = POINT{1282080, 6094667};
  std::memcpy(w.sName, "PIKE HOLE", 9);
  return w;
}

// The caller owns the track and releases it with H_MEMORY_vFree. The whole ring is filled, not
// just the first count entries, so a test can see which entries a conversion touched and which it
// left alone.
TRACK *NewTrack(U16 count, U16 first) {
  auto *t = static_cast<TRACK *>(H_MEMORY_pvCalloc(1, sizeof(TRACK)));
  t->sHeader.u16Count = count;
  t->sHeader.u16FirstDelta = first;
  t->sHeader.u32DateTime = 0x01020304;
  t->sHeader.ptFirst = POINT{100, -200};
  t->sHeader.ptLast = POINT{300, 400};
  t->sHeader.ptLowerLeft = POINT{-5, -6};
  t->sHeader.ptUpperRight = POINT{7, 8};
  std::memcpy(t->sHeader.sName, "TROLLING", 8);
  for (U32 i = 0; i < NAV_TRACK_RING; ++i)
    t->aDelta[i] = TRACK_DELTA_DEPTH_TRIPLE{static_cast<S16>(i), static_cast<S16>(-static_cast<S32>(i % 500)),
                                            static_cast<U16>(i * 3)};
  t->u16Reserved = 0xBEEF;
  return t;
}

TEST(NavDataRecords, AWaypointExportsToItsGoldenBytesAndReadsBack) {
  std::vector<U8> v = Record(2, 3, 36, 5, PikeHole());
  T_NAV_DATA_vHostToBigEndian(v.data());
  // After the 8 header bytes come status 01, icon 03, the depth 1234 as 04d2, the date and the two
  // coordinates, with x 1282080 as 00139020. The name is text and keeps its byte order.
  EXPECT_EQ(Hex(v, v.size()), "0203002400050000010304d26a2ea00700139020005cff4b50494b4520484f4c45000000");
  ReadBack r(v);
  ASSERT_NE(r.p, nullptr);
  EXPECT_EQ(r.h.u8Type, 2);
  EXPECT_EQ(r.h.u16Index, 5);
  const WAYPOINT w = PikeHole();
  EXPECT_EQ(std::memcmp(r.p, &w, sizeof w), 0);
}

TEST(NavDataRecords, ARouteConvertsOnlyItsPointsInUse) {
  ROUTE route{};
  route.nCount = 3;
  route.u32DateTime = 77;
  std::memcpy(route.sName, "TO THE BAY", 10);
  // Each id has high byte 1 and its position as low byte, so the byte order of each entry can be
  // read straight from the record.
  for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) route.anWaypoint[i] = static_cast<U16>(0x0100 + i);
  std::vector<U8> v = Record(3, 3, 136, 2, route);
  T_NAV_DATA_vHostToBigEndian(v.data());
  ASSERT_EQ(v.size(), 136u);
  EXPECT_EQ(Hex(v, 12), "030300880002000000000003");
  // The ids follow the 8-byte header and 28 bytes of route: the count word, the date and the
  // 20-byte name.
  const U8 *ids = v.data() + 8 + 28;
  for (U32 i = 0; i < 3; ++i) {
    EXPECT_EQ(ids[2 * i], 0x01);
    EXPECT_EQ(ids[2 * i + 1], i);
  }
  for (U32 i = 3; i < NAV_ROUTE_POINTS; ++i) {
    EXPECT_EQ(ids[2 * i], i) << i;  // as in memory, low byte first
    EXPECT_EQ(ids[2 * i + 1], 0x01) << i;
  }
  ReadBack r(v);
  ASSERT_NE(r.p, nullptr);
  // Comparing the whole route also covers the 47 unused ids, so reading must leave alone the same
  // entries that writing did.
  EXPECT_EQ(std::memcmp(r.p, &route, sizeof route), 0);
}

TEST(NavDataRecords, ATrackFileIsOneFixedLengthRecordWithSizeZero) {
  // A wrapped ring: the entries at array positions 0 to count - 1 are the ones converted.
  TRACK *t = NewTrack(300, 21800);
  std::vector<U8> v = Record(1, 3, 0, 7, *t);
  T_NAV_DATA_vHostToBigEndian(v.data());
  EXPECT_EQ(v.size(), 131080u);
  EXPECT_EQ(Hex(v, 8), "0103000000070000");
  // Entry 299 converted, entry 300 as in memory.
  const U8 *e = v.data() + 8 + 60;
  // x of entry 299 is 0x012B, so its low byte 2B comes second once converted. x of entry 300 is
  // 0x012C, and its low byte 2C is still first.
  EXPECT_EQ(e[299 * 6 + 1], 299 & 0xFF);
  EXPECT_EQ(e[300 * 6 + 0], 300 & 0xFF);
  {
    ReadBack r(v);
    ASSERT_NE(r.p, nullptr);
    EXPECT_EQ(r.h.u16Size, 0);
    EXPECT_EQ(std::memcmp(r.p, t, sizeof *t), 0);
  }
  // The same record in a file of another length is refused.
  std::vector<U8> longer = v;
  // The header is unchanged and states no length, so only the length of the file can give this one
  // away.
  longer.push_back(0);
  EXPECT_EQ(ReadBack(longer).p, nullptr);
  H_MEMORY_vFree(t);
}

TEST(NavDataRecords, AnAutopilotTrackStoresItsUidMostSignificantByteFirst) {
  auto *w = static_cast<WAKELINE *>(H_MEMORY_pvCalloc(1, sizeof(WAKELINE)));
  w->tHeader.nCount = 2;
  w->tHeader.u64UID = 0x0102030405060708ull;
  // Not 0, so that the 0 written in its place shows up after reading back.
  w->tHeader.u32ClosestTP = 9;
  w->aTrackPoints[0] = POINT{1, 2};
  w->aTrackPoints[1] = POINT{3, 4};
  std::vector<U8> v = Record(4, 1, 3080, 4, *w);
  T_NAV_DATA_vHostToBigEndian(v.data());
  // All eight bytes are reversed as one value. Swapping the two 32-bit halves separately would
  // give 0506070801020304.
  EXPECT_EQ(Hex(std::vector<U8>(v.begin() + 8 + 64, v.begin() + 8 + 72), 8), "0102030405060708");
  ReadBack r(v);
  ASSERT_NE(r.p, nullptr);
  EXPECT_EQ(r.As<WAKELINE>().tHeader.u64UID, w->tHeader.u64UID);
  EXPECT_EQ(r.As<WAKELINE>().tHeader.u32ClosestTP, 0u);  // written as 0
  EXPECT_EQ(r.As<WAKELINE>().aTrackPoints[1].y, 4);
  H_MEMORY_vFree(w);
}

TEST(NavDataRecords, RecordsOutsideTheTablesOrLayoutsAreRefused) {
  ROUTE longRoute{};
  longRoute.nCount = 51;
  ROUTE route{};
  route.nCount = 2;
  WAKELINE_HEADER wl{};
  struct Case {
    const char *what;
    std::vector<U8> file;
  };
  // Builds the record from a bare header because only the point count matters here. Each call
  // changes the shared wl but copies it into its own vector, so earlier results keep their count.
  auto wakeline = [&](U32 count) {
    std::vector<U8> v(3080, 0);
    const NAV_DATA_STRUCTURE_HEADER h{4, 1, 3080, 1, 0};
    std::memcpy(v.data(), &h, 8);
    wl.nCount = count;
    std::memcpy(v.data() + 8, &wl, sizeof wl);
    return v;
  };
  std::vector<Case> cases{
      {"unknown type", Record(9, 3, 36, 0, PikeHole())},
      {"unknown version", Record(2, 4, 36, 0, PikeHole())},
      {"size not of the type", Record(2, 3, 40, 0, PikeHole())},
      {"size below the header", Record(2, 3, 4, 0, PikeHole())},
      {"waypoint slot past the table", Record(2, 3, 36, 3000, PikeHole())},
      {"route of 51 points", Record(3, 3, 136, 0, longRoute)},
      {"route index 0xFFFF", Record(3, 3, 136, 0xFFFF, route)},
      {"older route in a file", Record(3, 1, 76, 0, std::array<U8, 68>{})},
      {"autopilot track of 353 points", wakeline(353)},
  };
  // The header still states 136 bytes while the file ends after 100. With two points in use the
  // ids to convert end at byte 40, well inside what is left.
  std::vector<U8> shortRead = Record(3, 3, 136, 1, route);
  shortRead.resize(100);
  cases.push_back({"short read", shortRead});
  // Ring positions run from 0 to NAV_TRACK_RING - 1, so this is the first value out of range.
  TRACK *t = NewTrack(10, NAV_TRACK_RING);
  cases.push_back({"first entry past the ring", Record(1, 3, 0, 0, *t)});
  // Makes the ring start valid again, so that slot 50 is the only reason left to refuse the next
  // record.
  t->sHeader.u16FirstDelta = 0;
  cases.push_back({"track slot past the table", Record(1, 3, 0, 50, *t)});
  H_MEMORY_vFree(t);
  // Each file is put into big-endian form first, so that a record is refused for the fault it is
  // named after and not for its byte order.
  for (Case &c : cases) {
    T_NAV_DATA_vHostToBigEndian(c.file.data());
    EXPECT_EQ(ReadBack(c.file).p, nullptr) << c.what;
  }
  // The same autopilot track with 352 points is taken.
  std::vector<U8> ok = wakeline(352);
  T_NAV_DATA_vHostToBigEndian(ok.data());
  EXPECT_NE(ReadBack(ok).p, nullptr);
}

TEST(NavDataRecords, OlderWaypointsGetTheHoldPositionIconByName) {
  // The icon becomes 71 only when the name is HX HOLD, the version is 2 and the icon is 31. The
  // other three rows each change one of these and keep their icon.
  struct Case {
    const char *name;
    U8 version;
    U8 icon;
    U8 expected;
  } cases[] = {{"HX HOLD", 2, 31, 71}, {"HOLD", 2, 31, 31}, {"HX HOLD", 2, 30, 30}, {"HX HOLD", 3, 31, 31}};
  for (const Case &c : cases) {
    WAYPOINT w = PikeHole();
    // Without this the rest of the longer name would stay behind, and HOLD would read as HOLD
    // HOLE.
    std::memset(w.sName, 0, sizeof w.sName);
    std::memcpy(w.sName, c.name, std::strlen(c.name));
    w.u8Icon = c.icon;
    std::vector<U8> v = Record(2, c.version, 36, 9, w);
    T_NAV_DATA_vHostToBigEndian(v.data());
    ReadBack r(v);
    ASSERT_NE(r.p, nullptr) << c.name;
    EXPECT_EQ(r.h.u8Version, 3) << c.name;
    EXPECT_EQ(r.As<WAYPOINT>().u8Icon, c.expected) << c.name << " version " << int(c.version);
  }
}

// An older track with its ring wrapped: two points from the last entries, then
// from the start of the ring.
template <typename OLD>
OLD OldTrack(U32 ring) {
  OLD old{};
  old.u16Count = 4;
  // Four entries starting two before the end occupy ring - 2, ring - 1, 0 and 1, in that order of
  // age.
  old.u16FirstDelta = static_cast<U16>(ring - 2);
  old.u32DateTime = 1234;
  // Four steps of 10 from NAV_MAX_X - 15 reach NAV_MAX_X - 5, then wrap to -NAV_MAX_X + 5, + 15
  // and + 25, which is ptLast. y falls from 1000 to 960 in the same steps.
  old.ptFirst = POINT{NAV_MAX_X - 15, 1000};
  old.ptLast = POINT{-NAV_MAX_X + 25, 960};
  std::memcpy(old.sName, "OLD ONE", 7);
  old.aDelta[ring - 2] = TRACK_DELTA_PAIR{10, -10};
  old.aDelta[ring - 1] = TRACK_DELTA_PAIR{10, -10};
  old.aDelta[0] = TRACK_DELTA_PAIR{10, -10};
  old.aDelta[1] = TRACK_DELTA_PAIR{10, -10};
  old.aDelta[2] = TRACK_DELTA_PAIR{99, 99};          // not in use
  old.aDelta[3] = TRACK_DELTA_PAIR{0x0102, 0x0304};  // not in use, converted with the first four
  return old;
}

// Checks what OldTrack must become in the current layout, whichever older ring it came from: the
// same four steps, now starting at entry 0.
void ExpectUnrolled(const TRACK &t) {
  EXPECT_EQ(t.sHeader.u16Count, 4);
  EXPECT_EQ(t.sHeader.u16FirstDelta, 0);
  EXPECT_EQ(t.sHeader.u32DateTime, 1234u);
  EXPECT_STREQ(t.sHeader.sName, "OLD ONE");
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t.aDelta[i].x, 10);
    EXPECT_EQ(t.aDelta[i].y, -10);
    // The older entries are pairs without a depth, so the depth is filled with 0.
    EXPECT_EQ(t.aDelta[i].u16Depth, 0);
  }
  // The 99 in the unused third entry of the old ring must not be carried over.
  EXPECT_EQ(t.aDelta[4].x, 0);
  // The box grows from the first point; x crosses the date line.
  EXPECT_EQ(t.sHeader.ptLowerLeft.y, 960);
  EXPECT_EQ(t.sHeader.ptUpperRight.y, 1000);
  // The box is the plain minimum and maximum of the x values, so a track across the date line gets
  // a box that spans nearly the whole range.
  EXPECT_EQ(t.sHeader.ptLowerLeft.x, -NAV_MAX_X + 5);
  EXPECT_EQ(t.sHeader.ptUpperRight.x, NAV_MAX_X - 5);
}

TEST(NavDataRecords, OlderTracksUnrollTheirRingFromTheOldestEntry) {
  const TRACK_V2 old = OldTrack<TRACK_V2>(NAV_TRACK_V2_RING);
  std::vector<U8> v = Record(1, 2, 8048, 3, old);
  // An older track's file form: its own fields big-endian.
  auto *p = v.data();
  auto swap = [&](size_t at, size_t n) { std::reverse(p + at, p + at + n); };
  // Size, index and the last header field, then the count, the ring start and the date of the
  // track itself.
  swap(2, 2), swap(4, 2), swap(6, 2);
  swap(8, 2), swap(10, 2), swap(12, 4);
  // The x and y of ptFirst and ptLast fill bytes 16 to 31, and the ring starts right after them at
  // 8 + 24.
  for (int i = 0; i < 4; ++i) swap(16 + 4 * i, 4);
  // Array positions 0 to count - 1 are big-endian, whichever entries are in use.
  for (U32 e = 0; e < 4; ++e) swap(8 + 24 + 4 * e, 2), swap(8 + 24 + 4 * e + 2, 2);
  ReadBack r(v);
  ASSERT_NE(r.p, nullptr);
  EXPECT_EQ(r.h.u8Version, 3);
  ExpectUnrolled(r.As<TRACK>());

  // The PC link also brings the first layout; it is converted the same way.
  const TRACK_V1 old1 = OldTrack<TRACK_V1>(NAV_TRACK_V1_RING);
  std::vector<U8> v1 = Record(1, 1, 0, 3, old1);
  auto *t = static_cast<TRACK *>(H_MEMORY_pvCalloc(1, sizeof(TRACK)));
  NAV_DATA_STRUCTURE_HEADER h{};
  // This function takes the record in host order, so nothing is swapped here. It returns the size
  // of the converted record, which is 0 for a track, so 0 means success and -1 a refusal.
  EXPECT_EQ(T_NAV_DATA_nConvertRecord(&h, reinterpret_cast<U8 *>(t), v1.data(), static_cast<S32>(v1.size())), 0);
  EXPECT_EQ(h.u8Type, 1);
  EXPECT_EQ(h.u8Version, 3);
  EXPECT_EQ(h.u16Index, 3);
  ExpectUnrolled(*t);
  // An oldest entry outside the older ring is refused.
  TRACK_V1 bad = old1;
  // One past the last entry of the older ring, the smallest start that must be refused.
  bad.u16FirstDelta = NAV_TRACK_V1_RING;
  std::vector<U8> vb = Record(1, 1, 0, 3, bad);
  EXPECT_EQ(T_NAV_DATA_nConvertRecord(&h, reinterpret_cast<U8 *>(t), vb.data(), static_cast<S32>(vb.size())), -1);
  H_MEMORY_vFree(t);
}

TEST(NavDataRecords, OlderRoutesGainThirtyEmptyPointsAndKeepTheDestinationFlags) {
  ROUTE_V1 old{};
  old.nCount = 20;
  old.bHide = 1;
  old.u32DateTime = 555;
  for (U16 i = 0; i < NAV_ROUTE_V1_POINTS; ++i) old.anWaypoint[i] = static_cast<U16>(i + 1);
  std::memcpy(old.sName, "OLD ROUTE", 9);
  // Versions 1 and 2 of a route share the 76-byte layout and must convert alike.
  for (U8 version : {U8{1}, U8{2}}) {
    std::vector<U8> v = Record(3, version, 76, 4, old);
    ROUTE dest;
    // The fill shows any field the conversion fails to write, above all the 30 added points, which
    // must become 0.
    std::memset(&dest, 0xAA, sizeof dest);
    // The opposite of the flag in the old record, so the check below tells whether the
    // destination's own flag was kept.
    dest.bHide = 0;
    dest.bRtNotShared = 1;
    NAV_DATA_STRUCTURE_HEADER h{};
    EXPECT_EQ(T_NAV_DATA_nConvertRecord(&h, reinterpret_cast<U8 *>(&dest), v.data(), static_cast<S32>(v.size())), 136);
    EXPECT_EQ(h.u16Size, 136);
    EXPECT_EQ(h.u8Version, 3);
    EXPECT_EQ(dest.nCount, 20u);
    EXPECT_EQ(dest.u32DateTime, 555u);
    EXPECT_EQ(dest.bHide, 0u);
    EXPECT_EQ(dest.bRtNotShared, 1u);
    // The name field need not end in a zero, so at most its 20 bytes are read.
    EXPECT_STREQ(std::string(dest.sName, 20).c_str(), "OLD ROUTE");
    for (U32 i = 0; i < NAV_ROUTE_POINTS; ++i) EXPECT_EQ(dest.anWaypoint[i], i < 20 ? i + 1 : 0u) << i;
  }
  // One more than the 20 ids an older route has room for.
  old.nCount = 21;
  std::vector<U8> v = Record(3, 1, 76, 4, old);
  ROUTE dest{};
  NAV_DATA_STRUCTURE_HEADER h{};
  EXPECT_EQ(T_NAV_DATA_nConvertRecord(&h, reinterpret_cast<U8 *>(&dest), v.data(), static_cast<S32>(v.size())), -1);
}

}  // namespace

namespace {

TEST(NavDataRecords, LinkRecordsOfEveryLayoutComeToHostOrder) {
  // An older route as the PC link carries it: word, date and the ids in use big-endian.
  ROUTE_V1 old{};
  old.nCount = 2;
  old.u32DateTime = 0x01020304;
  old.anWaypoint[0] = 0x0A0B;
  old.anWaypoint[1] = 0x0C0D;
  old.anWaypoint[2] = 0x0E0F;  // not in use: left as it is
  std::vector<U8> v(8 + sizeof old);
  const U8 head[8] = {3, 1, 0, 76, 0, 4, 0, 0};
  std::memcpy(v.data(), head, 8);
  std::memcpy(v.data() + 8, &old, sizeof old);
  std::vector<U8> be = v;
  // The count word, the date and two ids are turned by hand, independently of the code under test.
  // The header in head was already written high byte first.
  std::reverse(be.begin() + 8, be.begin() + 12);
  std::reverse(be.begin() + 12, be.begin() + 16);
  std::reverse(be.begin() + 16, be.begin() + 18);
  std::reverse(be.begin() + 18, be.begin() + 20);
  // The record is converted in place, header included, which is why be itself is compared
  // afterwards.
  ASSERT_TRUE(T_NAV_DATA_bRecordToHost(be.data(), static_cast<U32>(be.size())));
  EXPECT_EQ(std::memcmp(be.data() + 8, &old, sizeof old), 0);
  EXPECT_EQ(be[2], 76);  // the size in host order
  EXPECT_EQ(be[4], 4);  // the index in host order
  // A current waypoint, and records of a length their layout does not have.
  std::vector<U8> w = Record(2, 3, 36, 5, PikeHole());
  T_NAV_DATA_vHostToBigEndian(w.data());
  ASSERT_TRUE(T_NAV_DATA_bRecordToHost(w.data(), static_cast<U32>(w.size())));
  const WAYPOINT pike = PikeHole();
  EXPECT_EQ(std::memcmp(w.data() + 8, &pike, sizeof pike), 0);
  EXPECT_FALSE(T_NAV_DATA_bRecordToHost(w.data(), 30));
  // 108 bytes in all, where this layout takes 8,048.
  std::vector<U8> shortTrack(8 + 100, 0);
  shortTrack[0] = 1, shortTrack[1] = 2;
  EXPECT_FALSE(T_NAV_DATA_bRecordToHost(shortTrack.data(), static_cast<U32>(shortTrack.size())));
}

}  // namespace
