// Feature attributes: every storage type with its markers, units and
// divisors; the walk over all present attributes and the look-up of one;
// attribute data that promise more than they hold; display control; and the
// writer's refusal of the unsupported types.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ch2_private.h"
#include "chart_walk.h"

namespace {

using chart_walk::Found;
using chartgen::AttributeCode;
using chartgen::ClassCode;
using chartgen::Value;

// Lets the tests name attributes by acronym, so expected codes come from chartgen's table and no
// row carries a bare number.
USHORT A(const char *acronym) { return AttributeCode(acronym); }

// Two routes lead to the decoder. Decode hands raw bytes straight to ch2::eDecodeAttribute,
// without a chart around them. Feature and Walk build a whole chart with one feature and leave its
// file in id_, so that All and the ch2_Get calls can read from the context they return. Walk must
// therefore run before either of those.
class Ch2Attributes : public testing::Test {
 protected:
  ChartFiles files;

  // Decodes one value from raw bytes (the whole file is the attribute data).
  ERRORCODE Decode(const std::vector<uint8_t> &bytes, USHORT code, ATTRIBUTEINFO2 *pOut, UINT32 *pNext, UCHAR unit = 0,
                   uint8_t zoom = 0x0F) {
    // An empty vector still gets a file of one zero byte, but the decoder is told bytes.size(),
    // here 0, as the end of the data, so that byte lies outside it.
    const SINT id =
        files.Open("value" + std::to_string(++count_) + ".bin", bytes.empty() ? std::vector<uint8_t>{0} : bytes);
    // Everything except the unit and the zoom levels stays zero, so a result can depend only on
    // the arguments of Decode.
    FEATURECONTEXT2 feature{};
    feature.ucUnitOfMeasure = unit;
    // The zoom byte holds the lowest level in its high four bits and the highest in its low four:
    // 0x35 gives 3 and 5, and the default 0x0F gives 0 and 15.
    feature.sFeatureRecordInfo.cMinZoomLevel = static_cast<S8>(zoom >> 4);
    feature.sFeatureRecordInfo.cMaxZoomLevel = static_cast<S8>(zoom & 15);
    // Decoding starts at offset 0, so the offset returned in pNext is also the number of bytes the
    // value took.
    return ch2::eDecodeAttribute(id, 0, bytes.size(), code, &feature, pOut, pNext);
  }

  // A point feature of a class in a layer, with raw attribute data and the
  // layer's masks for the class; the feature as the walk returns it.
  Found Feature(uint8_t objectClass, std::vector<uint8_t> data, std::pair<uint32_t, uint32_t> masks,
                uint8_t unitBits = 0, UCHAR code = 38, uint8_t zoom = 0x0F) {
    chartgen::Feature f;
    f.type = 40;
    f.objectClass = objectClass;
    f.zoom = zoom;
    // Data and masks are given separately, so a test can set presence bits that do not match the
    // bytes.
    f.rawAttributes = std::move(data);
    return Walk(f, {{objectClass, masks}}, unitBits, code);
  }

  Found Walk(const chartgen::Feature &f, std::map<uint8_t, std::pair<uint32_t, uint32_t>> masks = {},
             uint8_t unitBits = 0, UCHAR code = 38) {
    // The file goes into the member because the ch2_Get calls take the address of the id. Each
    // call replaces it, so a context from an earlier Walk no longer matches id_.
    id_ = files.Open("attributes" + std::to_string(++count_) + ".nv2",
                     chartgen::BuildChart(chart_walk::OneLayer(code, {f}, unitBits, std::move(masks))));
    MAPCONTEXT2 map = chart_walk::MapContext(id_);
    const std::vector<Found> found = chart_walk::Features(&map, code, 0);
    // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
    // failure here and the next line must handle an empty result.
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? Found{} : found[0];
  }

  // Every attribute of the feature in turn: code, status and the decoded value.
  std::vector<std::pair<ERRORCODE, ATTRIBUTEINFO2>> All(FEATURECONTEXT2 *pFeature) {
    // Only CH2_REM_NO_MORE_ATTRIBUTES ends the loop. Markers and errors are kept as results, which
    // lets a test see whether the walk goes on after them.
    std::vector<std::pair<ERRORCODE, ATTRIBUTEINFO2>> out;
    // Restart is TRUE for the first call only; after that the cursor in pFeature carries the
    // position. The two 32-bit masks have 64 bits in all, so a limit of 70 cuts off no walk with
    // one result per bit, yet stops one that never reports its end.
    for (BOOL restart = TRUE; out.size() < 70; restart = FALSE) {
      ATTRIBUTEINFO2 info{};
      const ERRORCODE status = ch2_GetAttribute(&id_, pFeature, &info, restart);
      if (status == CH2_REM_NO_MORE_ATTRIBUTES) break;
      out.push_back({status, info});
    }
    return out;
  }

  // The chart opened by the latest Walk; Decode keeps its own id and leaves this one alone.
  SINT id_ = -1;

 private:
  // Counted up before each Open by both Decode and Walk, so no two files of a test share a name.
  int count_ = 0;
};

// Each row decodes one value alone and compares status, type, value and length. A marker is
// reported through the status while the type is still set, and where a row checks the value of a
// marker, it is the raw number.
TEST_F(Ch2Attributes, EveryStorageTypeDecodesWithItsMarkersAndDivisor) {
  struct Case {
    const char *attribute;
    std::vector<uint8_t> bytes;
    ERRORCODE status;
    UCHAR type;
    std::function<void(const ATTRIBUTEINFO2 &)> check;
    // Zero leaves the offset unchecked, as for realen, whose decoding ends in
    // CH2_ERR_ATTRIBUTE_TYPE.
    UINT32 size;  // bytes the value takes
  };
  // These helpers capture v by value, because the returned function runs long after the parameter
  // is gone.
  const auto real = [](double v) {
    return [v](const ATTRIBUTEINFO2 &i) { EXPECT_DOUBLE_EQ(i.uAttributeValue.fFloat, v); };
  };
  const auto whole = [](ULONG v) {
    return [v](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.ulUnsignedInteger, v); };
  };
  const auto sign = [](SLONG v) {
    return [v](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.slSignedInteger, v); };
  };
  const auto none = [](const ATTRIBUTEINFO2 &) {};
  // Numbers are stored low byte first: 0x10, 0x27 is 0x2710, or 10000. A real is divided by its
  // attribute's divisor, so VALMAG 0xE8, 0x03 is 1000 / 100 = 10.0, but a marker is not: 0xFF,
  // 0x7F gives 32767.0 and not 327.67. Markers belong to the storage type, not to the width.
  // 0xFFFF means absent for HEIGHT, is the plain value 655.35 for VALMAG, and is 65535 for grnend,
  // which has no markers. Text ids use 1 and 2 instead.
  const Case cases[] = {
      {"DATEND",
       {3, 'A', 'B', 'C', 'X'},
       CH2_OK,
       CH2_ATTR_STRING,
       [](const ATTRIBUTEINFO2 &i) {
         // The first byte counts the characters, so the value takes 1 + 3 = 4 bytes and the X
         // after it is left unread. The text is compared by length, without relying on a
         // terminator.
         EXPECT_EQ(i.uAttributeValue.sString.iNoOfCharsInString, 3);
         EXPECT_EQ(std::string(i.uAttributeValue.sString.cString, 3), "ABC");
       },
       4},
      {"DATEND",
       {255, 'A'},
       CH2_REM_VALUE_ABSENT,
       CH2_ATTR_STRING,
       [](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.sString.iNoOfCharsInString, 255); },
       1},
      {"telnum", {254}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_STRING, none, 1},
      {"COLOUR",
       {2, 3, 4},
       CH2_OK,
       CH2_ATTR_LIST,
       [](const ATTRIBUTEINFO2 &i) {
         // A list is counted in the same way: the 2 announces two values, 3 and 4, and the whole
         // takes three bytes.
         EXPECT_EQ(i.uAttributeValue.sList.iNoInList, 2);
         EXPECT_EQ(i.uAttributeValue.sList.ucAttributeListValue[1], 4);
       },
       3},
      {"COLOUR", {255}, CH2_REM_VALUE_ABSENT, CH2_ATTR_LIST, none, 1},
      {"OBJNAM",
       {0x10, 0x27},
       CH2_OK,
       CH2_ATTR_TEXT_ID,
       [](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.ulResourceId, 10000u); },
       2},
      {"SIGGRP", {1, 0}, CH2_REM_VALUE_ABSENT, CH2_ATTR_TEXT_ID, none, 2},
      {"OBJNAM", {2, 0}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_TEXT_ID, none, 2},
      {"atrb1", {0x34, 0x12}, CH2_OK, CH2_ATTR_WORD, whole(0x1234), 2},
      {"atrb2", {2, 0}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_WORD, whole(2), 2},
      {"LITCHR",
       {2},
       CH2_OK,
       CH2_ATTR_ENUM,
       [](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.ucEnum, 2); },
       1},
      {"LITCHR",
       {255},
       CH2_REM_VALUE_ABSENT,
       CH2_ATTR_ENUM,
       [](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.ucEnum, 255); },
       1},
      {"LITCHR",
       {254},
       CH2_REM_VALUE_UNKNOWN,
       CH2_ATTR_ENUM,
       [](const ATTRIBUTEINFO2 &i) { EXPECT_EQ(i.uAttributeValue.ucEnum, 254); },
       1},
      {"VALMAG", {0xE8, 0x03}, CH2_OK, CH2_ATTR_REAL, real(10.0), 2},    // divisor 100
      {"VALMAG", {0xFF, 0xFF}, CH2_OK, CH2_ATTR_REAL, real(655.35), 2},  // 0 to 65,535
      {"VALMAG", {0xFF, 0x7F}, CH2_REM_VALUE_ABSENT, CH2_ATTR_REAL, real(32767.0), 2},
      {"VALACM", {0xFE, 0x7F}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_REAL, real(32766.0), 2},
      {"HEIGHT", {0x7B, 0x00}, CH2_OK, CH2_ATTR_REAL, real(12.3), 2},
      {"HEIGHT", {0xFF, 0xFF}, CH2_REM_VALUE_ABSENT, CH2_ATTR_REAL, real(65535.0), 2},
      {"SIGPER", {0xFE, 0xFF}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_REAL, none, 2},
      {"ELEVAT", {0x39, 0x30, 0, 0}, CH2_OK, CH2_ATTR_REAL, real(1234.5), 4},
      {"POSACC", {0xFF, 0xFF, 0xFF, 0xFF}, CH2_REM_VALUE_ABSENT, CH2_ATTR_REAL, none, 4},
      {"roalen", {0x40, 0x42, 0x0F, 0}, CH2_OK, CH2_ATTR_REAL, real(1000.0), 4},   // divisor 1,000
      {"VALSOU", {0x9C, 0xFF, 0xFF, 0xFF}, CH2_OK, CH2_ATTR_REAL, real(-1.0), 4},  // signed, divisor 100
      {"DRVAL1", {0xFF, 0xFF, 0xFF, 0x7F}, CH2_REM_VALUE_ABSENT, CH2_ATTR_REAL, none, 4},
      {"DRVAL2", {0xFE, 0xFF, 0xFF, 0x7F}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_REAL, none, 4},
      {"ofsetx", {0xF6, 0xFF, 0xFF, 0xFF}, CH2_OK, CH2_ATTR_SIGNED, sign(-10), 4},
      {"ofsety", {0xFF, 0xFF, 0xFF, 0x7F}, CH2_REM_VALUE_ABSENT, CH2_ATTR_SIGNED, sign(0x7FFFFFFF), 4},
      {"grnend", {0xFF, 0xFF}, CH2_OK, CH2_ATTR_SIGNED, sign(65535), 2},  // no markers
      {"onsnos", {0xFE, 0xFF}, CH2_OK, CH2_ATTR_SIGNED, sign(65534), 2},
      {"sourid", {0x05, 0x00}, CH2_OK, CH2_ATTR_UNSIGNED, whole(5), 2},
      {"MLTYLT", {0xFF, 0xFF}, CH2_REM_VALUE_ABSENT, CH2_ATTR_UNSIGNED, whole(0xFFFF), 2},
      {"uniqid", {0x78, 0x56, 0x34, 0x12}, CH2_OK, CH2_ATTR_UNSIGNED, whole(0x12345678), 4},
      {"uniqid", {0xFE, 0xFF, 0xFF, 0xFF}, CH2_REM_VALUE_UNKNOWN, CH2_ATTR_UNSIGNED, whole(0xFFFFFFFE), 4},
      {"realen", {1, 2, 3, 4}, CH2_ERR_ATTRIBUTE_TYPE, CH2_ATTR_NONE, none, 0},
  };
  for (const Case &c : cases) {
    ATTRIBUTEINFO2 info{};
    // No row has a size of 99, so an offset that the decoder fails to set is noticed.
    UINT32 next = 99;
    EXPECT_EQ(Decode(c.bytes, A(c.attribute), &info, &next), c.status) << c.attribute;
    EXPECT_EQ(info.usAttributeCode, A(c.attribute));
    EXPECT_EQ(info.ucAttributeType, c.type) << c.attribute;
    if (c.size > 0) {
      EXPECT_EQ(next, c.size) << c.attribute;
    }
    c.check(info);
  }
  // A code the tables do not know, and code 0.
  ATTRIBUTEINFO2 info{};
  UINT32 next = 0;
  // The two codes fail differently: 300 is not in the table at all, while 0 is reported as a code
  // without a usable type.
  EXPECT_EQ(Decode({1, 2}, 300, &info, &next), CH2_ERR_ATTRIBUTE_CODE);
  EXPECT_EQ(Decode({1, 2}, 0, &info, &next), CH2_ERR_ATTRIBUTE_TYPE);
  EXPECT_EQ(info.ucAttributeType, CH2_ATTR_NONE);
}

// Each row stops before its value is complete, from no byte at all to one byte short. The string
// {3, 'A', 'B'} needs four bytes and has three; the list {5, 1} promises five values and holds
// one.
TEST_F(Ch2Attributes, AValueRunningPastTheAttributeDataIsNotThere) {
  struct Case {
    const char *attribute;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"DATEND", {}},  {"DATEND", {3, 'A', 'B'}}, {"COLOUR", {5, 1}},    {"OBJNAM", {9}},
      {"LITCHR", {}},  {"HEIGHT", {1}},           {"ELEVAT", {1, 2, 3}}, {"uniqid", {0, 0}},
      {"grnend", {7}}, {"ofsetx", {1}},           {"VALSOU", {1, 2}},    {"sourid", {}},
  };
  for (const Case &c : cases) {
    ATTRIBUTEINFO2 info{};
    UINT32 next = 0;
    EXPECT_EQ(Decode(c.bytes, A(c.attribute), &info, &next), CH2_ERR_ATTRIBUTE_MISSING) << c.attribute;
    // The offset stops at the end of the data, 3 for {3, 'A', 'B'}, and not at 4, where the full
    // string would have ended.
    EXPECT_EQ(next, c.bytes.size()) << c.attribute;
  }
}

TEST_F(Ch2Attributes, DisplayControlHasAnEntryPerZoomLevelOfTheFeature) {
  // Zoom byte 0x35: levels 3 to 5, three entries; 255 repeats the entry before.
  ATTRIBUTEINFO2 info{};
  UINT32 next = 0;
  // The first entry takes five bytes and each 255 stands for one more, so three levels use 5 + 1 +
  // 1 = 7 bytes and 0x77 is not touched. In the entry, 0x34, 0x02 is the word 0x0234 and 0xFB is
  // the signed offset -5.
  ASSERT_EQ(Decode({0x12, 0x34, 0x02, 0x05, 0xFB, 255, 255, 0x77}, A("dspcnt"), &info, &next, 0, 0x35), CH2_OK);
  EXPECT_EQ(next, 7u);
  const auto &d = info.uAttributeValue.sDisplayControl;
  ASSERT_EQ(d.iNoInDisplayControl, 3);
  // The repeated entries must be filled in completely, so that a reader can index by level without
  // looking back.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d.sForZoomLevel[i].ucDirectionAlignmentAndJustification, 0x12);
    EXPECT_EQ(d.sForZoomLevel[i].iSymbolSizeAndRotation, 0x0234);
    EXPECT_EQ(d.sForZoomLevel[i].cOffsetX, 5);
    EXPECT_EQ(d.sForZoomLevel[i].cOffsetY, -5);
  }
  // A later entry of five bytes.
  ASSERT_EQ(Decode({0x12, 0x34, 0x02, 0x05, 0xFB, 0x40, 0x01, 0x00, 0x01, 0x02}, A("dspcnt"), &info, &next, 0, 0x34),
            CH2_OK);
  // Zoom byte 0x34 covers levels 3 and 4. The second entry starts with 0x40 instead of 255, so it
  // is read in full and the two take 5 + 5 bytes.
  EXPECT_EQ(next, 10u);
  EXPECT_EQ(info.uAttributeValue.sDisplayControl.sForZoomLevel[1].ucDirectionAlignmentAndJustification, 0x40);
  EXPECT_EQ(info.uAttributeValue.sDisplayControl.sForZoomLevel[1].cOffsetY, 2);
  // The most: sixteen entries. A low zoom above the high one: none, nothing read.
  std::vector<uint8_t> sixteen = {1, 2, 3, 4, 5};
  // Levels 0 to 15 need sixteen entries: one written out and fifteen repeats.
  sixteen.insert(sixteen.end(), 15, 255);
  ASSERT_EQ(Decode(sixteen, A("dspcnt"), &info, &next, 0, 0x0F), CH2_OK);
  EXPECT_EQ(info.uAttributeValue.sDisplayControl.iNoInDisplayControl, 16);
  // Zoom byte 0x52 has a low level of 5 and a high one of 2. A plain high - low + 1 would give -2;
  // the count must come out as 0 and the offset must not move.
  ASSERT_EQ(Decode({1, 2, 3, 4, 5}, A("dspcnt"), &info, &next, 0, 0x52), CH2_OK);
  EXPECT_EQ(info.uAttributeValue.sDisplayControl.iNoInDisplayControl, 0);
  EXPECT_EQ(next, 0u);
  // Entries that run past the data.
  EXPECT_EQ(Decode({1, 2, 3, 4, 5, 255}, A("dspcnt"), &info, &next, 0, 0x13), CH2_ERR_ATTRIBUTE_MISSING);

  // The word packs two numbers: 300 in its low nine bits, which hold up to 511, and 21 in the bits
  // above, together 21 * 512 + 300 = 11052. The byte 0xB5 supplies the first four results, and the
  // two offsets pass through with their signs.
  ATTRIBUTEDSPCNT2 entry{0xB5, static_cast<USHORT>((21 << 9) | 300), -3, 7};
  SINT v[8] = {};
  EXPECT_EQ(ch2_DecodeAttributeDisplayControl(&entry, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]), CH2_OK);
  EXPECT_EQ(std::vector<SINT>(v, v + 8), (std::vector<SINT>{1, 5, 1, 1, 21, 300, -3, 7}));
}

// Masks count positions from the top bit of the first word, so 0x60000000 marks positions 1 and 2.
// The test reads the same feature by the walk and by code, which must agree on value and unit.
TEST_F(Ch2Attributes, DepthsOfADepthAreaInTurnAndByCode) {
  // DRVAL1 and DRVAL2 (positions 1 and 2), 10 m and 20 m in tenths.
  const std::vector<uint8_t> data = {0x64, 0, 0, 0, 0xC8, 0, 0, 0};
  // The layer's unit bits are added to CH2_UNIT_METRES, so one stored depth is reported in three
  // units. The number itself does not change: 0x64 is 100, and 100 / 10 gives 10.0 each time.
  for (uint8_t unitBits : {0, 1, 2}) {
    Found f = Feature(ClassCode("DEPARE"), data, {0x60000000u, 0}, unitBits);
    const UCHAR unit = static_cast<UCHAR>(CH2_UNIT_METRES + unitBits);
    const auto all = All(&f.context);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, CH2_OK);
    EXPECT_EQ(all[0].second.usAttributeCode, A("DRVAL1"));
    EXPECT_DOUBLE_EQ(all[0].second.uAttributeValue.fFloat, 10.0);
    EXPECT_EQ(all[0].second.ucUnitOfMeasure, unit);
    EXPECT_DOUBLE_EQ(all[1].second.uAttributeValue.fFloat, 20.0);
    ATTRIBUTEINFO2 info{};
    // DRVAL2 lies behind DRVAL1, so the look-up has to step over four bytes first; reading at the
    // start would give 10.0.
    EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("DRVAL2")), CH2_OK);
    EXPECT_DOUBLE_EQ(info.uAttributeValue.fFloat, 20.0);
    EXPECT_EQ(info.ucUnitOfMeasure, unit);
    // Not in the class's list, and in the list but not present.
    EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("VALSOU")), CH2_REM_ATTRIBUTE_NOT_PRESENT);
    // QUASOU stands at position 4 of the list with its bit clear. It gets the same status as
    // VALSOU, which the class does not have, so a caller cannot tell the two apart by it.
    EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("QUASOU")), CH2_REM_ATTRIBUTE_NOT_PRESENT);
  }
  // A unit that is not metres stays the table's, whatever the layer's.
  Found f = Feature(ClassCode("DEPARE"), {0x10, 0x27}, {0x00800000u, 0}, 1);  // position 8: sourid
  ATTRIBUTEINFO2 info{};
  // The only bit set, 0x00800000, is position 8, so the first call must pass over eight clear
  // positions without using up any data.
  EXPECT_EQ(ch2_GetAttribute(&id_, &f.context, &info, TRUE), CH2_OK);
  EXPECT_EQ(info.usAttributeCode, A("sourid"));
  EXPECT_EQ(info.ucUnitOfMeasure, 0);
}

// The mask 0xE2400000 has the bits of positions 0, 1, 2, 6 and 9 set. The list of DEPCNT ends at
// position 7, so the last of them has no attribute behind it.
TEST_F(Ch2Attributes, TheWalkReportsMarkersAndGoesOnAndAPositionWithoutACode) {
  // DEPCNT: uniqid VALDCO VERDAT DUNITS INFORM sourid atrb1 atrb2, then no code.
  const std::vector<uint8_t> data = {
      0xFF, 0xFF, 0xFF, 0xFF,  // uniqid absent
      0xFE, 0xFF, 0xFF, 0x7F,  // VALDCO unknown
      3,                       // VERDAT
      0x0A, 0x00,              // atrb1
  };
  // Positions 0, 1, 2, 6 and 9 (beyond the list).
  Found f = Feature(ClassCode("DEPCNT"), data, {0xE2400000u, 0});
  const auto all = All(&f.context);
  // One result for each bit set. A marker takes as many bytes as a value, so uniqid and VALDCO use
  // four each, and VERDAT is found at offset 8.
  ASSERT_EQ(all.size(), 5u);
  EXPECT_EQ(all[0].first, CH2_REM_VALUE_ABSENT);
  EXPECT_EQ(all[1].first, CH2_REM_VALUE_UNKNOWN);
  EXPECT_EQ(all[2].first, CH2_OK);
  EXPECT_EQ(all[2].second.uAttributeValue.ucEnum, 3);
  EXPECT_EQ(all[3].first, CH2_OK);
  EXPECT_EQ(all[3].second.uAttributeValue.ulUnsignedInteger, 10u);
  // Without a code there is no storage type and so no length; the position is reported as an
  // error, and the next call ends the walk.
  EXPECT_EQ(all[4].first, CH2_ERR_ATTRIBUTE_POSITION);
  // The cursor stays on the last position handled, even after the call that reported the end.
  EXPECT_EQ(f.context.slCurrentAttributePosition, 9);
  // By code: the walk passes over the values before the one asked for.
  ATTRIBUTEINFO2 info{};
  // The look-up adds up the lengths before the value: 4 + 4 + 1 puts atrb1 at offset 9. Markers on
  // the way do not stop it.
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("atrb1")), CH2_OK);
  EXPECT_EQ(info.uAttributeValue.ulUnsignedInteger, 10u);
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("VALDCO")), CH2_REM_VALUE_UNKNOWN);
  EXPECT_EQ(f.context.slCurrentAttributePosition, 9);  // the walk's cursor is untouched
}

// Both ways of reading must stop at the end of the feature's own attribute data, whatever the
// masks say. The three parts hold one of two values, no data, and one byte of the first value.
TEST_F(Ch2Attributes, PresenceBitsThatPromiseMoreThanTheDataHoldAreBoundedByIt) {
  // DEPARE promises DRVAL1 and DRVAL2 but holds only DRVAL1; the feature
  // after it must not be read as the missing value.
  chartgen::Feature first;
  first.type = 40;
  first.objectClass = ClassCode("DEPARE");
  first.rawAttributes = std::vector<uint8_t>{0x64, 0, 0, 0};
  Found f = Walk(first, {{ClassCode("DEPARE"), {0x60000000u, 0}}});
  const auto all = All(&f.context);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].first, CH2_OK);
  // The missing value is one result with an error, and the walk then ends, since All returned two
  // entries.
  EXPECT_EQ(all[1].first, CH2_ERR_ATTRIBUTE_MISSING);
  ATTRIBUTEINFO2 info{};
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("DRVAL2")), CH2_ERR_ATTRIBUTE_MISSING);
  // No attribute data at all.
  first.rawAttributes = std::vector<uint8_t>{};
  f = Walk(first, {{ClassCode("DEPARE"), {0x60000000u, 0}}});
  // With no data the two calls answer differently: the look-up says there are no attributes, while
  // the walk reports the first promised value as missing.
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("DRVAL2")), CH2_REM_NO_ATTRIBUTES);
  EXPECT_EQ(ch2_GetAttribute(&id_, &f.context, &info, TRUE), CH2_ERR_ATTRIBUTE_MISSING);
  // Present codes whose values are missing before the one asked for.
  first.rawAttributes = std::vector<uint8_t>{0x64};
  f = Walk(first, {{ClassCode("DEPARE"), {0x60000000u, 0}}});
  // The single byte is not even a whole DRVAL1, so the look-up cannot step over it to reach DRVAL2
  // and reports the missing data.
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("DRVAL2")), CH2_ERR_ATTRIBUTE_MISSING);
}

// Here the attributes go through chartgen's own encoder, with no raw bytes and no masks given, so
// the writer's presence bits and encoding are tested against the reader's.
TEST_F(Ch2Attributes, WrittenAttributesReadBackEqual) {
  chartgen::Feature light;
  light.type = 40;
  light.objectClass = ClassCode("LIGHTS");
  // Numbers are given as stored, before the divisor: SIGPER 250 is read back as 250 / 100 = 2.5.
  // The order here is free, since the values come back in the order of the class list.
  light.attributes = {{A("uniqid"), Value::Number(77)},       {A("COLOUR"), Value::Bytes({1, 3})},
                      {A("DATEND"), Value::Text("20301231")}, {A("HEIGHT"), Value::Unknown()},
                      {A("LITCHR"), Value::Number(2)},        {A("SIGPER"), Value::Number(250)},
                      {A("OBJNAM"), Value::Absent()},         {A("atrb2"), Value::Number(9)}};
  Found f = Walk(light, {}, 0, 88);
  std::vector<USHORT> codes;
  std::vector<ERRORCODE> statuses;
  for (const auto &[status, info] : All(&f.context)) {
    codes.push_back(info.usAttributeCode);
    statuses.push_back(status);
  }
  // In list order: uniqid CATLIT COLOUR DATEND DATSTA EXCLIT HEIGHT HUNITS LITCHR ... OBJNAM ... SIGPER ... atrb2.
  EXPECT_EQ(codes, (std::vector<USHORT>{A("uniqid"), A("COLOUR"), A("DATEND"), A("HEIGHT"), A("LITCHR"), A("OBJNAM"),
                                        A("SIGPER"), A("atrb2")}));
  // The markers are the fourth and sixth entries, HEIGHT unknown and OBJNAM absent. The values
  // after them read correctly, so the writer gave each marker its full width.
  EXPECT_EQ(statuses, (std::vector<ERRORCODE>{CH2_OK, CH2_OK, CH2_OK, CH2_REM_VALUE_UNKNOWN, CH2_OK,
                                              CH2_REM_VALUE_ABSENT, CH2_OK, CH2_OK}));
  ATTRIBUTEINFO2 info{};
  // The way to SIGPER leads over a list and a string, whose lengths are known only from their
  // count bytes.
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("SIGPER")), CH2_OK);
  EXPECT_DOUBLE_EQ(info.uAttributeValue.fFloat, 2.5);
  EXPECT_EQ(ch2_GetSpecificAttribute(&id_, &f.context, &info, A("DATEND")), CH2_OK);
  EXPECT_EQ(std::string(info.uAttributeValue.sString.cString, 8), "20301231");
}

// A plain TEST, as the writer refuses before there is a chart file to open. The annota call marks
// position 3, which is dspcnt, and supplies no value for it.
TEST(Ch2AttributeWriter, TheUnsupportedTypesAndMissingMarkersAreRefused) {
  // Passes only when fn throws std::invalid_argument with the expected words in its message. Any
  // other exception leaves the helper and fails the test through the framework.
  const auto refuses = [](const std::function<void()> &fn, const char *what) {
    try {
      fn();
    } catch (const std::invalid_argument &e) {
      EXPECT_NE(std::string(e.what()).find(what), std::string::npos) << e.what();
      return;
    }
    // Reached only when fn returned normally, because the handler above returns.
    ADD_FAILURE() << "not refused: " << what;
  };
  // The realen row tests the storage type and the VALSOU row the class list, which for LIGHTS has
  // no such attribute.
  refuses([] { chartgen::PresenceMasks(ClassCode("LIGHTS"), {{A("realen"), Value::Number(1)}}); }, "not supported");
  refuses([] { chartgen::PresenceMasks(ClassCode("LIGHTS"), {{A("VALSOU"), Value::Number(1)}}); }, "has no attribute");
  // Display control has no absent marker.
  refuses([] { chartgen::EncodeAttributes(ClassCode("annota"), {0x10000000u, 0}, {}); }, "no absent");
  // Position 2 of LIGHTS is COLOUR, which is stored as a list. A single number is the wrong kind
  // of value for it; the round trip above passes bytes.
  refuses(
      [] {
        chartgen::EncodeAttributes(ClassCode("LIGHTS"), {0x20000000u, 0}, {{A("COLOUR"), Value::Number(3)}});
      },
      "");
}

}  // namespace
