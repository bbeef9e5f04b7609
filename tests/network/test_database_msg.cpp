// Remote data-store bodies: the 13 golden bytes of a fetch (also read by the
// Python peer), condition flags, walked offsets, and new-data values.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "network/database_msg.h"
#include "network_test_util.h"
#include "runtime/h_memory.h"

namespace {

// Serialises one value through its descriptor. A null output with zero remaining and zero size
// makes the serialiser allocate the buffer, which is released here after the copy, even on an
// error. A negative result comes back as an empty vector.
std::vector<U8> Body(void *pv, const G_DATA_TYPE *t) {
  void *out = nullptr;
  int rem = 0, size = 0;
  int n = t->pfSerialize(pv, &out, &rem, &size, t);
  std::vector<U8> bytes;
  if (n >= 0) bytes.assign(static_cast<U8 *>(out), static_cast<U8 *>(out) + n);
  if (out != nullptr) H_MEMORY_vFree(out);
  return bytes;
}

TEST(DatabaseMsgTest, AFetchOfAbcdIsThirteenGoldenBytesReadByThePeer) {
  char id[] = "ABCD";
  GMSG_DATABASE_FETCH fetch{id};
  std::vector<U8> body = Body(&fetch, &D_GMSG_DATABASE_FETCH);
  // Version word 1, then the non-null pointer word 0x87654321 in little-endian order, then the
  // text with its terminator: 4 + 4 + 5 = 13 bytes.
  EXPECT_EQ(body, (std::vector<U8>{1, 0, 0, 0, 0x21, 0x43, 0x65, 0x87, 'A', 'B', 'C', 'D', 0}));
  GMSG_INFO info;
  ASSERT_TRUE(GMSG_bCompose(&info, nullptr, nullptr, GMSG_ID_DATABASE_FETCH, &D_GMSG_DATABASE_FETCH, &fetch, 0, 0,
                            GMSG_FLAG_REQUEST, FALSE, 0));
  // The composed header is a structure in memory, so it is written out in wire form first; the
  // body in pRawMsg is already encoded and is copied behind it unchanged.
  std::vector<U8> wire(GMSG_HEADER_SIZE + info.pMsgHeader->u32MsgSize);
  GMSG_vHeaderToWire(info.pMsgHeader, wire.data());
  std::memcpy(wire.data() + GMSG_HEADER_SIZE, info.pRawMsg, info.pMsgHeader->u32MsgSize);
  std::string out = NetPeerDecode(wire);
  EXPECT_NE(out.find("size=13\n"), std::string::npos) << out;
  EXPECT_NE(out.find("data_id=ABCD\n"), std::string::npos) << out;
  GMSG_bFree(&info);
}

TEST(DatabaseMsgTest, WalkedOffsetsMatchTheBodies) {
  struct ROW {
    const G_DATA_TYPE *t;
    std::vector<size_t> offsets;
  } rows[] = {
      {&D_GMSG_DATABASE_FETCH, {offsetof(GMSG_DATABASE_FETCH, pDataId)}},
      {&D_GMSG_DATABASE_REGISTER,
       {offsetof(GMSG_DATABASE_REGISTER, pDataId), offsetof(GMSG_DATABASE_REGISTER, u32ConditionFlags)}},
      {&D_GMSG_DATABASE_UNREGISTER, {offsetof(GMSG_DATABASE_UNREGISTER, pDataId)}},
      {&D_GMSG_DATABASE_UPDATE, {offsetof(GMSG_DATABASE_UPDATE, pDataId), offsetof(GMSG_DATABASE_UPDATE, Buffer)}},
      {&D_GMSG_DATABASE_NEW_DATA,
       {offsetof(GMSG_DATABASE_NEW_DATA, pDataId), offsetof(GMSG_DATABASE_NEW_DATA, bValid),
        offsetof(GMSG_DATABASE_NEW_DATA, Buffer)}},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.t->pTypeId);
    // The index is the member's position in the descriptor, so each offsets list must keep the
    // descriptor's order.
    for (size_t i = 0; i < row.offsets.size(); ++i) {
      EXPECT_EQ(DATATYPE_nMemberOffset(row.t, static_cast<int>(i)), static_cast<int>(row.offsets[i]));
    }
  }
}

TEST(DatabaseMsgTest, NewDataDecodesItsBufferAndAnEmptyOneGivesNothing) {
  U32 value = 0xDEADBEEF;
  std::vector<U8> bytes = Body(&value, &DT_UNSIGNED32);
  char id[] = "IDEP";
  GMSG_DATABASE_NEW_DATA msg{id, 1, {static_cast<int>(bytes.size()), bytes.data()}};
  void *pStruct = nullptr;
  ASSERT_TRUE(DATABASE_bGetNewData(&msg, &pStruct, &DT_UNSIGNED32));
  EXPECT_EQ(*static_cast<U32 *>(pStruct), value);
  EXPECT_TRUE(DATABASE_bFreeNewData(&msg, pStruct, &DT_UNSIGNED32));
  GMSG_DATABASE_NEW_DATA empty{id, 1, {0, nullptr}};
  // Pointing at a live value beforehand lets the null check below show that a refused decode
  // clears the caller's pointer.
  pStruct = &value;
  EXPECT_FALSE(DATABASE_bGetNewData(&empty, &pStruct, &DT_UNSIGNED32));
  EXPECT_EQ(pStruct, nullptr);
  // Two bytes are offered where a U32 needs four.
  GMSG_DATABASE_NEW_DATA shortBuffer{id, 1, {2, bytes.data()}};
  EXPECT_FALSE(DATABASE_bGetNewData(&shortBuffer, &pStruct, &DT_UNSIGNED32));
}

TEST(DatabaseMsgTest, AnUpdateThatCannotBeSerialisedSendsNothing) {
  DATABASE_CLIENT client;
  GMSG_ADDRESS store;
  GMSG_vMakeSocketAddress(&store, 0x0100000A, 50000);
  DATABASE_bClientInitDatabase(&client, &store, 5);
  // The value itself is a plain U32; the descriptor DT_DEFAULT is what makes the update fail, and
  // the failure must reach the caller as FALSE.
  U32 value = 1;
  EXPECT_FALSE(DATABASE_bClientUpdateData(&client, "IDEP", &DT_DEFAULT, &value, 0));
}

TEST(DatabaseMsgTest, RegisterBodiesCarryTheirFlags) {
  char id[] = "ABCD";
  // Runs through each combination of the three low flag bits. The body is 4 (version) + 4 (pointer
  // word) + 5 (text) + 4 (flags) = 17 bytes, so the flags' low byte is at index 13.
  for (U32 flags = 0; flags < 8; ++flags) {
    GMSG_DATABASE_REGISTER body{id, flags};
    std::vector<U8> wire = Body(&body, &D_GMSG_DATABASE_REGISTER);
    ASSERT_EQ(wire.size(), 17u);
    EXPECT_EQ(wire[13], flags);
  }
}

}  // namespace
