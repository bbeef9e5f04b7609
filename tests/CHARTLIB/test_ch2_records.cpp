// The record chain of a chart cell: the signature, record headers and their
// length fields, the record context's moves, and the search for a record
// type, over cells of our writer read through the chart block cache.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CHARTLIB/ch2_chart.h"
#include "chart_files.h"
#include "chartgen.h"

namespace {

using chartgen::CellWriter;
using chartgen::PutLong;
using chartgen::PutWord;
using chartgen::Record;

// The tests build a cell in memory, open it as a file for an id, and walk it with a RECORDCONTEXT2
// set to that id and a start address. The context carries the whole state of the walk: the current
// record's type, length and addresses, and the read position.
class Ch2Records : public testing::Test {
 protected:
  ChartFiles files;
};

TEST_F(Ch2Records, AChartIsPresentWhenItsLongAtByte4IsTheSignature) {
  // A writer with nothing added already gives a signed cell, so the rows differ from a good chart
  // by at most one byte.
  const std::vector<uint8_t> cell = CellWriter().Bytes();
  struct Case {
    int byte;  // -1: unchanged
    uint8_t value;
    ERRORCODE status;
  };
  // The signature takes bytes 4 to 7, and a change at either end of it means no chart. Byte 0
  // belongs to the record header in front, which this check does not look at.
  const Case cases[] = {
      {-1, 0, CH2_OK}, {4, 0xAC, CH2_REM_NO_CHART}, {7, 0x09, CH2_REM_NO_CHART}, {0, 0x00, CH2_OK}, {4, 0xAB, CH2_OK}};
  for (const Case &c : cases) {
    std::vector<uint8_t> bytes = cell;
    if (c.byte >= 0) bytes[c.byte] = c.value;
    const SINT id = files.Open("sig.nv2", bytes);
    EXPECT_EQ(ch2_ChartPresence(id), c.status) << c.byte;
    // The next row opens the same name with other bytes, so this file is closed first.
    U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
  }
  // Too short to hold a signature: the read gives up.
  const SINT tiny = files.Open("tiny.nv2", {0x7F, 0x80, 0x04, 0x00, 0xAB});
  EXPECT_EQ(RecoveredInTask([&] { ch2_ChartPresence(tiny); }), 1);
}

TEST_F(Ch2Records, TheHeaderWordGivesTypeValidityAndTheSizeOfTheLengthField) {
  struct Case {
    std::vector<uint8_t> bytes;  // header word and length, then the body
    SINT type;
    UCHAR lengthBytes;
    ULONG length;
    SINT valid;
  };
  // The word is stored low byte first. Its low six bits are the type, the next two give the size
  // of the length field (0 is one byte, 1 is two, 2 and 3 are four), and the top bit means valid.
  // In 0x52, 0x81 that is type 18 with a two-byte length, and 0x20, 0x01 is 0x120.
  const Case cases[] = {
      {{0x12, 0x81, 0x20}, 18, 1, 32, 1},
      {{0x52, 0x81, 0x20, 0x01}, 18, 2, 0x120, 1},
      {{0x92, 0x81, 0x20, 0x01, 0x00, 0x00}, 18, 4, 0x120, 1},
      {{0xD2, 0x81, 0x03, 0x00, 0x00, 0x00}, 18, 4, 3, 1},
      {{0x12, 0x01, 0x05}, 18, 1, 5, 0},
      {{0x3F, 0xFF, 0x00}, 63, 1, 0, 1},  // bits 8-14 belong to the type's own use
      {{0x00, 0x00, 0x04}, 0, 1, 4, 0},
  };
  const UINT32 at = 8;
  for (const Case &c : cases) {
    CellWriter w;
    w.AddBytes(c.bytes);
    // Four bytes more than the length leave data behind the record, so its end is not the end of
    // the file.
    w.AddBytes(std::vector<uint8_t>(c.length + 4, 0x55));
    const SINT id = files.Open("hdr.nv2", w.Bytes());
    RECORDCONTEXT2 r;
    SetRecordContext(&r, id, at);
    EXPECT_EQ(r.sChartContext.ReadingType, 0);
    EXPECT_EQ(GetRecordTypeAndLength(&r), c.type);
    EXPECT_EQ(r.usRecordType, c.bytes[0] | (c.bytes[1] << 8));
    EXPECT_EQ(r.ucNoOfBytesForLengthsWithinRecord, c.lengthBytes);
    EXPECT_EQ(r.ulRecordLength, c.length);
    // The record address is that of the body, behind the word and the length field. In the second
    // row it is 8 + 2 + 2 = 12, and the next record is at 12 + 288 = 300.
    EXPECT_EQ(r.ulRecordAddress, at + 2 + c.lengthBytes);
    EXPECT_EQ(r.sChartContext.Address, r.ulRecordAddress);
    EXPECT_EQ(r.ulNextRecordAddress, r.ulRecordAddress + c.length);
    EXPECT_EQ(IsRecordValid(&r), c.valid);
    EXPECT_EQ(IsRecordDeleted(&r), 1 - c.valid);
    // Inside the record up to the byte before the next one, at its end from there.
    EXPECT_EQ(IsEndOfRecord(&r), c.length == 0 ? 1 : 0);
    EXPECT_EQ(NotEndOfRecord(&r), c.length == 0 ? 0 : 1);
    if (c.length > 0) {
      // The move goes to the last byte of the body, which is still inside; one byte further is the
      // next record's address and counts as the end. An empty record is at its end from the start.
      MoveRecordPointer(&r, static_cast<SLONG>(c.length) - 1);
      EXPECT_EQ(IsEndOfRecord(&r), 0);
      MoveRecordPointer(&r, 1);
    }
    EXPECT_EQ(IsEndOfRecord(&r), 1);
    EXPECT_EQ(NotEndOfRecord(&r), 0);
    U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
  }
}

TEST_F(Ch2Records, TheContextMovesAlongAndInsideRecords) {
  CellWriter w;
  Record a;
  a.type = 18;
  // A block inside a record starts with its own two-byte length, which SkipBlockWithinRecord
  // reads, passes together with the block, and returns.
  PutWord(a.body, 3);  // a block of 3 bytes inside the record
  a.body.insert(a.body.end(), {1, 2, 3});
  PutLong(a.body, 0x01020304);
  const uint32_t first = w.Add(a);
  Record b;
  b.type = 19;
  b.body.assign(300, 0);
  const uint32_t second = w.Add(b);
  const SINT id = files.Open("moves.nv2", w.Bytes());
  RECORDCONTEXT2 r;
  SetRecordContext(&r, id, 0);
  // The reading type is set after SetRecordContext because that call resets it to 0.
  SetRecordReadingType(&r, CH2_READING_FEATURES);
  EXPECT_EQ(r.sChartContext.ReadingType, CH2_READING_FEATURES);
  EXPECT_EQ(GetRecordTypeAndLength(&r), 63);
  EXPECT_EQ(GetNextRecordTypeAndLength(&r), 18);
  EXPECT_EQ(r.ulRecordAddress, first + 3);
  EXPECT_EQ(SkipBlockWithinRecord(&r), 3u);
  EXPECT_EQ(ch2_ReadLong(&r.sChartContext), 0x01020304u);
  EXPECT_EQ(IsEndOfRecord(&r), 1);
  EXPECT_EQ(GetNextRecordTypeAndLength(&r), 19);
  EXPECT_EQ(r.ulRecordAddress, second + 4);  // 300 bytes take a two-byte length
  SetRecordPointer(&r, 4);
  EXPECT_EQ(ch2_ReadLong(&r.sChartContext), CH2_SIGNATURE);
  // Reading the long moved the pointer from 4 to 8, so going back 8 reaches address 0.
  MoveRecordPointer(&r, -8);
  EXPECT_EQ(r.sChartContext.Address, 0u);
  // The next record's address is kept in the context from the last header read, so moving the
  // pointer about in the file does not disturb it.
  NextRecord(&r);
  EXPECT_EQ(r.sChartContext.Address, r.ulNextRecordAddress);
  // The reset goes to the start of the file, not to the start of the current record.
  ResetRecordPointer(&r);
  EXPECT_EQ(r.sChartContext.Address, 0u);
}

TEST_F(Ch2Records, FindRecordPassesDeletedRecordsFollowsEveryLinkAndStopsAtTheEnd) {
  const std::vector<uint8_t> cell = chartgen::BuildCell({chartgen::FixtureMap(), chartgen::FixtureMap()});
  const SINT id = files.Open("find.nv2", cell);
  RECORDCONTEXT2 r;
  SetRecordContext(&r, id, 0);
  // The deleted directory first in the chain is passed over.
  EXPECT_EQ(FindRecord(&r, CH2_REC_MAP_DIRECTORY), CH2_REC_MAP_DIRECTORY);
  EXPECT_EQ(IsRecordValid(&r), 1);
  // Two maps make two four-byte addresses.
  EXPECT_EQ(r.ulRecordLength, 8u);
  EXPECT_EQ(r.sChartContext.Address, r.ulRecordAddress);
  SetRecordContext(&r, id, 0);
  EXPECT_EQ(FindRecord(&r, CH2_REC_MAP_HEADER), CH2_REC_MAP_HEADER);
  const ULONG firstHeader = r.ulRecordAddress;
  // The search leaves the context on the record it found, so the walk has to step past it to look
  // for another of the same type.
  NextRecord(&r);
  EXPECT_EQ(FindRecord(&r, CH2_REC_MAP_HEADER), CH2_REC_MAP_HEADER);
  EXPECT_GT(r.ulRecordAddress, firstHeader);
  SetRecordContext(&r, id, 0);
  EXPECT_EQ(FindRecord(&r, CH2_REC_LAYER), 0);

  // A deleted link is followed like a valid one.
  CellWriter w;
  // The link's target is not known yet, so 0 stands in until the filler is written; then the link
  // is patched to the size of the cell, where the layer record goes next. The filler is no record,
  // so the layer is found by following the link.
  const uint32_t link = w.AddLink(0, false);
  w.AddBytes({0xEE, 0xEE, 0xEE});
  w.PatchLong(chartgen::BodyAddress(w.Bytes(), link), w.Size());
  Record layer;
  layer.type = CH2_REC_LAYER;
  layer.body = {1, 2};
  const uint32_t found = w.Add(layer);
  w.AddLink(chartgen::kChainEnd);
  const SINT id2 = files.Open("deleted-link.nv2", w.Bytes());
  SetRecordContext(&r, id2, 0);
  EXPECT_EQ(FindRecord(&r, CH2_REC_LAYER), CH2_REC_LAYER);
  EXPECT_EQ(r.ulRecordAddress, found + 3);
}

TEST_F(Ch2Records, AChainThatLoopsOrRunsPastTheFileEndsTheSearch) {
  struct Case {
    const char *what;
    std::function<std::vector<uint8_t>()> cell;
    int recovered;  // the recovery point's answer: 1 when the walk read past the file
  };
  const Case cases[] = {
      {"a link to itself",
       [] {
         CellWriter w;
         w.AddLink(8);
         return w.Bytes();
       },
       0},
      {"a link back to the chain's start",
       [] {
         CellWriter w;
         for (int i = 0; i < 1000; ++i) w.Add(Record{18, {1, 2, 3}});
         w.AddLink(0);
         return w.Bytes();
       },
       0},
      {"a length that wraps the address round to the record itself",
       [] {
         CellWriter w;
         // The record starts at 8 and its body at 14. Adding the length 0xFFFFFFFA in 32 bits is
         // the same as subtracting 6, which leads back to 8.
         w.AddBytes({0x92, 0x80, 0xFA, 0xFF, 0xFF, 0xFF});  // a 32-bit length: the next record is this one
         return w.Bytes();
       },
       0},
      {"a chain that runs off the end",
       [] {
         CellWriter w;
         w.Add(Record{18, {1, 2, 3}});
         return w.Bytes();
       },
       1},
      {"a link past the end",
       [] {
         CellWriter w;
         w.AddLink(1 << 20);
         return w.Bytes();
       },
       1},
  };
  for (const Case &c : cases) {
    const SINT id = files.Open("loop.nv2", c.cell());
    SINT found = -1;
    EXPECT_EQ(RecoveredInTask([&] {
                RECORDCONTEXT2 r;
                SetRecordContext(&r, id, 0);
                found = FindRecord(&r, CH2_REC_MAP_DIRECTORY);
              }),
              c.recovered)
        << c.what;
    // When the walk is recovered, FindRecord does not return and found keeps its -1, so the answer
    // is checked just for the loops, where it must be 0 for not found.
    if (c.recovered == 0) {
      EXPECT_EQ(found, 0) << c.what;
    }
    U_CHART_CACHE_vCloseChartFile(static_cast<U32>(id));
  }
}

}  // namespace
