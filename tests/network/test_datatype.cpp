// Descriptors and their encoding: golden bytes, a round trip per format,
// placement in memory, bounded decoding of bad input, units and compatibility.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "LSVC/l_mem.h"
#include "network/datatype.h"
#include "network/gmsg.h"
#include "runtime/h_memory.h"

namespace {

// Has a gap after the byte in memory that the wire form does not carry, so a plain copy of the
// structure would not match its encoding.
struct U8_U32 {
  U8 u8;
  U32 u32;
};
const G_DATA_TYPE *const kU8U32Members[] = {&DT_UNSIGNED8, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_U8_U32 = DATATYPE_Standard("DT_U8_U32", G_DF_STRUCT, sizeof(U8_U32), kU8U32Members);

struct U8_U64 {
  U8 u8;
  U64 u64;
};
const G_DATA_TYPE *const kU8U64Members[] = {&DT_UNSIGNED8, &DT_UNSIGNED64, nullptr};
const G_DATA_TYPE DT_U8_U64 = DATATYPE_Standard("DT_U8_U64", G_DF_STRUCT, sizeof(U8_U64), kU8U64Members);

const G_DATA_TYPE *const kU16Element[] = {&DT_UNSIGNED16, nullptr};
// The element count is not stated but follows from the size: 24 bytes of two-byte elements make
// 12.
const G_DATA_TYPE DT_U16_X12 = DATATYPE_Standard("DT_U16_X12", G_DF_FIXED_ARRAY, 24, kU16Element);
const G_DATA_TYPE DT_U16_DYN =
    DATATYPE_Standard("DT_U16_DYN", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kU16Element);
const G_DATA_TYPE *const kPtrU32Element[] = {&DT_PTR_TO_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_U32_PTRS =
    DATATYPE_Standard("DT_U32_PTRS", G_DF_NULL_TERM_PTR_ARRAY, sizeof(void *), kPtrU32Element);
const G_DATA_TYPE DT_OPAQUE6 = DATATYPE_Standard("DT_OPAQUE6", G_DF_OPAQUE, 6, nullptr, G_DU_NONE, 2);
const G_DATA_TYPE DT_EXCLUDED8 = DATATYPE_Standard("DT_EXCLUDED8", G_DF_EXCLUDED, 8, nullptr, G_DU_NONE, 4);
const G_DATA_TYPE DT_ENUM2 = DATATYPE_Standard("DT_ENUM2", G_DF_ENUM, 2);

// The hidden bytes take up 4 to 11 in memory and nothing on the wire, so b is at offset 12 here
// but directly behind a in the body.
struct WITH_EXCLUDED {
  U32 a;
  U8 hidden[8];
  U32 b;
};
const G_DATA_TYPE *const kExcludedMembers[] = {&DT_UNSIGNED32, &DT_EXCLUDED8, &DT_UNSIGNED32, nullptr};
const G_DATA_TYPE DT_WITH_EXCLUDED =
    DATATYPE_Standard("DT_WITH_EXCLUDED", G_DF_STRUCT, sizeof(WITH_EXCLUDED), kExcludedMembers);

// A structure of every kind of member, nested.
struct EVERYTHING {
  U8 u8;
  U64 u64;
  U16 u16;
  DATATYPE_DYNAMIC_ARRAY dyn;
  U32 *pU32;
  C_BUFFER buffer;
  U8_U32 inner;
  void **ptrs;
  double d;
};
// Must list the members in the order EVERYTHING declares them, with nullptr last: offsets are
// found by walking this list, so a swapped entry would read the wrong memory.
const G_DATA_TYPE *const kEverythingMembers[] = {
    &DT_UNSIGNED8, &DT_UNSIGNED64, &DT_UNSIGNED16, &DT_U16_DYN, &DT_PTR_TO_UNSIGNED32,
    &DT_BUFFER,    &DT_U8_U32,     &DT_U32_PTRS,   &DT_DOUBLE,  nullptr};
const G_DATA_TYPE DT_EVERYTHING =
    DATATYPE_Standard("DT_EVERYTHING", G_DF_STRUCT, sizeof(EVERYTHING), kEverythingMembers);

// Encodes a value into a buffer the serialiser allocates, because it is given a null output and no
// room. The bytes are copied out and the buffer is released. A negative result yields an empty
// vector, and its code is available through pnResult.
std::vector<U8> Encode(void *pv, const G_DATA_TYPE *t, int *pnResult = nullptr) {
  void *out = nullptr;
  int rem = 0, size = 0;
  int r = t->pfSerialize(pv, &out, &rem, &size, t);
  if (pnResult != nullptr) *pnResult = r;
  std::vector<U8> bytes;
  if (r >= 0) {
    bytes.assign(static_cast<U8 *>(out), static_cast<U8 *>(out) + r);
    H_MEMORY_vFree(out);
  }
  return bytes;
}

// Decodes into memory the deserialiser allocates, since the target starts as null. Returns the
// number of bytes consumed or a negative code; after a success the caller must release the value
// with the descriptor's pfDeallocate.
int Decode(const std::vector<U8> &bytes, const G_DATA_TYPE *t, void **ppv) {
  *ppv = nullptr;
  int rem = static_cast<int>(bytes.size()), size = 0;
  return t->pfDeserialize(ppv, const_cast<U8 *>(bytes.data()), &rem, &size, t);
}

TEST(DataTypeTest, AByteAndAWordEncodeToNineGoldenBytes) {
  U8_U32 v{0xA5, 0x11223344};
  // The structure's version word comes first, then the byte, then the U32 with its low byte first
  // and no padding between them: 4 + 1 + 4 = 9.
  EXPECT_EQ(Encode(&v, &DT_U8_U32), (std::vector<U8>{1, 0, 0, 0, 0xA5, 0x44, 0x33, 0x22, 0x11}));
}

// Every format encodes, decodes and encodes again to the same bytes, of the
// length given by the format's rule.
TEST(DataTypeTest, EveryFormatRoundTrips) {
  U64 u64 = 0x0102030405060708ull;
  S64 s64 = -5;
  double d = 3.25;
  U32 u32 = 0xCAFEBABE;
  S32 s32 = -7;
  float f = 1.5f;
  U16 u16 = 0xBEEF;
  S16 s16 = -3;
  U8 u8 = 0x7F;
  S8 s8 = -1;
  BOOLEAN b = TRUE;
  U16 e2 = 0x1234;
  char text[] = "Velmar";
  // Wide characters are 32 bits each and the terminating zero travels too, so these three make 12
  // bytes.
  U32 wide[] = {'W', 0x263A, 0};
  U8 bytes[] = {9, 8, 7};
  C_BUFFER buffer{3, bytes};
  alignas(4) U8 opaque[6] = {1, 2, 3, 4, 5, 6};
  U16 fixed[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  U16 elems[3] = {10, 20, 30};
  DATATYPE_DYNAMIC_ARRAY dyn{3, elems};
  U32 *pU32 = &u32;
  U32 one = 1, two = 2;
  void *ptrs[] = {&one, &two, nullptr};
  // The value of a null-terminated array is the pointer to its entries, not the entries
  // themselves, so the row below needs the address of a pointer variable.
  void **pptrs = ptrs;
  U8_U32 inner{3, 4};
  EVERYTHING all{1, u64, 2, dyn, &u32, buffer, inner, ptrs, 2.5};
  void *pointer = &u8;

  struct ROW {
    const G_DATA_TYPE *t;
    void *value;
    // Expected encoded length. Counted data has a 4-byte count: the dynamic array takes 4 + 3 * 2
    // = 10 and the buffer 4 + 3 = 7. Each entry of the pointer array takes a word and its U32, 4 +
    // 2 * 8 = 20. A nested structure brings its own version word, so EVERYTHING comes to 77.
    int length;
  } rows[] = {
      {&DT_UNSIGNED64, &u64, 8},
      {&DT_SIGNED64, &s64, 8},
      {&DT_DOUBLE, &d, 8},
      {&DT_UNSIGNED32, &u32, 4},
      {&DT_SIGNED32, &s32, 4},
      {&DT_ENUM2, &e2, 2},
      {&DT_FLOAT, &f, 4},
      {&DT_POINTER, &pointer, 4},
      {&DT_BOOLEAN, &b, 1},
      {&DT_UNSIGNED16, &u16, 2},
      {&DT_SIGNED16, &s16, 2},
      {&DT_UNSIGNED8, &u8, 1},
      {&DT_SIGNED8, &s8, 1},
      {&DT_STRING, text, 7},
      {&DT_WSTRING, wide, 12},
      {&DT_BUFFER, &buffer, 7},
      {&DT_OPAQUE6, opaque, 6},
      {&DT_EXCLUDED8, opaque, 0},
      {&DT_U16_X12, fixed, 24},
      {&DT_U16_DYN, &dyn, 10},
      {&DT_U32_PTRS, &pptrs, 4 + 2 * 8},
      {&DT_PTR_TO_UNSIGNED32, &pU32, 8},
      {&DT_U8_U32, &inner, 9},
      {&DT_EVERYTHING, &all, 4 + 1 + 8 + 2 + 10 + 8 + 7 + 9 + 20 + 8},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.t->pTypeId);
    EXPECT_EQ(row.t->pfLength(row.value, row.t), row.length);
    std::vector<U8> wire = Encode(row.value, row.t);
    ASSERT_EQ(wire.size(), static_cast<size_t>(row.length));
    void *decoded = nullptr;
    ASSERT_EQ(Decode(wire, row.t, &decoded), row.length);
    // Compares the encodings and not the structures, because the decoded copy has other pointer
    // values and its padding is not defined by the wire.
    EXPECT_EQ(Encode(decoded, row.t), wire);
    EXPECT_EQ(row.t->pfDeallocate(decoded, TRUE, row.t), 0);
  }
}

TEST(DataTypeTest, A64BitMemberSitsOnEightWhileAFreeStanding64BitValueNeedsFour) {
  EXPECT_EQ(DATATYPE_nMemberOffset(&DT_U8_U64, 1), 8);
  EXPECT_EQ(DT_UNSIGNED64.pfAlignment(ALIGN_MEMORY, &DT_UNSIGNED64), 4);
  EXPECT_EQ(DT_UNSIGNED64.pfAlignment(ALIGN_STRUCT, &DT_UNSIGNED64), 8);
  alignas(8) U8 area[16] = {};
  // area + 4 is aligned to four but not to eight, the weakest placement a free-standing 64-bit
  // value may have; encoding must accept it.
  std::vector<U8> wire = Encode(area + 4, &DT_UNSIGNED64);
  EXPECT_EQ(wire.size(), 8u);
}

// The walk of every structure descriptor places its members where this
// machine's compiler does.
TEST(DataTypeTest, WalkedOffsetsMatchTheStructures) {
  struct ROW {
    const G_DATA_TYPE *t;
    std::vector<size_t> offsets;
  } rows[] = {
      {&DT_U8_U32, {offsetof(U8_U32, u8), offsetof(U8_U32, u32)}},
      {&DT_U8_U64, {offsetof(U8_U64, u8), offsetof(U8_U64, u64)}},
      {&DT_WITH_EXCLUDED, {offsetof(WITH_EXCLUDED, a), offsetof(WITH_EXCLUDED, hidden), offsetof(WITH_EXCLUDED, b)}},
      {&DT_EVERYTHING,
       {offsetof(EVERYTHING, u8), offsetof(EVERYTHING, u64), offsetof(EVERYTHING, u16), offsetof(EVERYTHING, dyn),
        offsetof(EVERYTHING, pU32), offsetof(EVERYTHING, buffer), offsetof(EVERYTHING, inner),
        offsetof(EVERYTHING, ptrs), offsetof(EVERYTHING, d)}},
      {&DT_GMSG_STATUS,
       {offsetof(GMSG_STATUS, u32MsgStatus), offsetof(GMSG_STATUS, u32MsgId), offsetof(GMSG_STATUS, u64Token)}},
      {&DT_GSOCKET_ADDRESS,
       {offsetof(GSOCKET_ADDRESS, u32Address), offsetof(GSOCKET_ADDRESS, u32Port),
        offsetof(GSOCKET_ADDRESS, u32Unused1), offsetof(GSOCKET_ADDRESS, u32Unused2)}},
      {&DT_GMSG_ADDRESS, {offsetof(GMSG_ADDRESS, MsgAddressType), offsetof(GMSG_ADDRESS, uAddr)}},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.t->pTypeId);
    for (size_t i = 0; i < row.offsets.size(); ++i) {
      EXPECT_EQ(DATATYPE_nMemberOffset(row.t, static_cast<int>(i)), static_cast<int>(row.offsets[i]));
    }
    // An index just past the last member must answer negative, which also shows that the
    // descriptor has no more members than the offsets listed.
    EXPECT_LT(DATATYPE_nMemberOffset(row.t, static_cast<int>(row.offsets.size())), 0);
    EXPECT_GE(row.t->nSizeofType, static_cast<int>(row.offsets.back()));
  }
}

TEST(DataTypeTest, NullPointersAndEmptyArraysTravelAsTheirWordAlone) {
  U32 *pNull = nullptr;
  EXPECT_EQ(Encode(&pNull, &DT_PTR_TO_UNSIGNED32), (std::vector<U8>{0, 0, 0, 0}));
  void *decoded = nullptr;
  ASSERT_EQ(Decode({0, 0, 0, 0}, &DT_PTR_TO_UNSIGNED32, &decoded), 4);
  EXPECT_EQ(*static_cast<U32 **>(decoded), nullptr);
  // A decoded NULL still has an allocated cell that holds the null pointer, so it needs a release
  // like any other value.
  DT_PTR_TO_UNSIGNED32.pfDeallocate(decoded, TRUE, &DT_PTR_TO_UNSIGNED32);
  // Any non-zero word is taken as present.
  ASSERT_EQ(Decode({1, 0, 0, 0, 5, 0, 0, 0}, &DT_PTR_TO_UNSIGNED32, &decoded), 8);
  EXPECT_EQ(**static_cast<U32 **>(decoded), 5u);
  DT_PTR_TO_UNSIGNED32.pfDeallocate(decoded, TRUE, &DT_PTR_TO_UNSIGNED32);

  DATATYPE_DYNAMIC_ARRAY empty{0, nullptr};
  // An empty array sends only its zero count and decodes to a null element pointer, not to a
  // zero-length allocation.
  EXPECT_EQ(Encode(&empty, &DT_U16_DYN), (std::vector<U8>{0, 0, 0, 0}));
  ASSERT_EQ(Decode({0, 0, 0, 0}, &DT_U16_DYN, &decoded), 4);
  EXPECT_EQ(static_cast<DATATYPE_DYNAMIC_ARRAY *>(decoded)->pElements, nullptr);
  DT_U16_DYN.pfDeallocate(decoded, TRUE, &DT_U16_DYN);
}

TEST(DataTypeTest, AnAreaOneByteShortAnswersTooSmallAndWritesNothing) {
  U8_U32 v{1, 2};
  std::vector<U8> area(8, 0xEE);
  void *out = area.data();
  // The body needs 9 bytes and 8 are offered. The room has to be checked before the version word
  // is stored, or the 0xEE filling would be partly overwritten.
  int rem = 8, size = 0;
  EXPECT_EQ(DT_U8_U32.pfSerialize(&v, &out, &rem, &size, &DT_U8_U32), -10);
  EXPECT_EQ(area, std::vector<U8>(8, 0xEE));
  EXPECT_EQ(size, 0);
}

TEST(DataTypeTest, AVersionOutsideTheChainAnswersMinusTwo) {
  void *decoded = nullptr;
  // The body has the right nine-byte length, so the version 2 in its first word is the only reason
  // to refuse it. The version code -2 differs from the -10 for missing bytes.
  EXPECT_EQ(Decode({2, 0, 0, 0, 1, 2, 0, 0, 0}, &DT_U8_U32, &decoded), -2);
  EXPECT_EQ(decoded, nullptr);
}

TEST(DataTypeTest, AnExcludedMemberIsNotSentAndReadsBackAsZeros) {
  WITH_EXCLUDED v{7, {1, 2, 3, 4, 5, 6, 7, 8}, 9};
  std::vector<U8> wire = Encode(&v, &DT_WITH_EXCLUDED);
  // Version, a and b make 12 bytes; the eight hidden bytes leave no gap between a and b.
  EXPECT_EQ(wire, (std::vector<U8>{1, 0, 0, 0, 7, 0, 0, 0, 9, 0, 0, 0}));
  void *decoded = nullptr;
  ASSERT_EQ(Decode(wire, &DT_WITH_EXCLUDED, &decoded), 12);
  auto *back = static_cast<WITH_EXCLUDED *>(decoded);
  EXPECT_EQ(back->a, 7u);
  EXPECT_EQ(back->b, 9u);
  // The source held 1 to 8 here, so zeros show that the decoder clears the excluded area instead
  // of leaving it as allocated.
  for (U8 x : back->hidden) EXPECT_EQ(x, 0);
  DT_WITH_EXCLUDED.pfDeallocate(decoded, TRUE, &DT_WITH_EXCLUDED);
}

// Every prefix of a good body ends early: the decoder answers -10, reads
// nothing beyond it and keeps nothing allocated.
TEST(DataTypeTest, EveryTruncatedBodyAnswersTooShort) {
  U64 u64 = 1;
  U16 elems[3] = {10, 20, 30};
  U32 u32 = 5, one = 1, two = 2;
  U8 bytes[] = {9, 8, 7};
  void *ptrs[] = {&one, &two, nullptr};
  EVERYTHING all{1, u64, 2, {3, elems}, &u32, {3, bytes}, {3, 4}, ptrs, 2.5};
  std::vector<U8> wire = Encode(&all, &DT_EVERYTHING);
  // The full body is 77 bytes, so the cuts at 0 to 76 fall inside each member in turn, within
  // counts and pointer words as well as data. Later cuts fail after earlier members have been
  // allocated.
  for (size_t n = 0; n < wire.size(); ++n) {
    SCOPED_TRACE(n);
    std::vector<U8> prefix(wire.begin(), wire.begin() + static_cast<std::ptrdiff_t>(n));
    // Asks for storage of just n bytes, so a read past the prefix would leave the allocation,
    // where a memory checker can notice it.
    prefix.shrink_to_fit();
    void *decoded = nullptr;
    EXPECT_EQ(Decode(prefix, &DT_EVERYTHING, &decoded), -10);
    EXPECT_EQ(decoded, nullptr);
  }
}

// Counts from outside are checked against the bytes left before they size anything.
TEST(DataTypeTest, CountsBeyondTheBodyAreRefusedBeforeAllocating) {
  struct ROW {
    const G_DATA_TYPE *t;
    // The large counts are chosen to upset 32-bit arithmetic: 0x7FFFFFFF two-byte elements exceed
    // a signed int, and 0x40000000 four-byte words come to 2^32, which wraps to 0. The small ones
    // miss by little: 3 elements need 6 bytes where 4 are left, and a buffer of 4 has 3. The
    // string row ends without its terminator.
    std::vector<U8> wire;
  } rows[] = {
      {&DT_U16_DYN, {0xFF, 0xFF, 0xFF, 0x7F, 1, 0}},
      {&DT_U16_DYN, {3, 0, 0, 0, 1, 0, 2, 0}},
      {&DT_U32_PTRS, {0x00, 0x00, 0x00, 0x40, 0, 0, 0, 0}},
      {&DT_BUFFER, {0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3}},
      {&DT_BUFFER, {4, 0, 0, 0, 1, 2, 3}},
      {&DT_PTR_TO_STRING, {1, 0, 0, 0, 'A', 'B'}},
  };
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.t->pTypeId);
    void *decoded = nullptr;
    EXPECT_EQ(Decode(row.wire, row.t, &decoded), -10);
    EXPECT_EQ(decoded, nullptr);
  }
}

TEST(DataTypeTest, UnitsConvertWithinADimensionOnly) {
  EXPECT_NEAR(DATATYPE_dConvertUnitToUnit(212.0, G_DU_FAHRENHEIT, G_DU_CELSIUS), 100.0, 1e-4);
  EXPECT_NEAR(DATATYPE_dConvertDataToUnit(1.0, &DT_DISTANCE, G_DU_FEET), 3.28084, 1e-4);
  EXPECT_NEAR(DATATYPE_dConvertUnitToData(1.0, G_DU_KNOTS, &DT_SPEED), 0.5144456, 1e-6);
  // Metres and knots measure different things, so there is no conversion and the answer is 0.0,
  // not the input value.
  EXPECT_EQ(DATATYPE_dConvertUnitToUnit(5.0, G_DU_METERS, G_DU_KNOTS), 0.0);
}

TEST(DataTypeTest, CompatibilityFollowsFormatsAndMembers) {
  const G_DATA_TYPE *const shorter[] = {&DT_UNSIGNED8, nullptr};
  const G_DATA_TYPE DT_SHORT = DATATYPE_Standard("DT_SHORT", G_DF_STRUCT, 1, shorter);
  // Two elements against the twelve of DT_U16_X12: the comparison below expects fixed arrays with
  // the same element type to match whatever their length.
  const G_DATA_TYPE DT_U16_X2 = DATATYPE_Standard("DT_U16_X2", G_DF_FIXED_ARRAY, 4, kU16Element);
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_U8_U32, &DT_U8_U32));
  EXPECT_FALSE(DATATYPE_bCompatibleTypes(&DT_U8_U32, &DT_SHORT));
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_U16_X12, &DT_U16_X2));
  // A distance is a float with a unit, and the unit does not count against compatibility; a
  // differing format does, as the signed and unsigned words of equal width show.
  EXPECT_TRUE(DATATYPE_bCompatibleTypes(&DT_DISTANCE, &DT_FLOAT));
  EXPECT_FALSE(DATATYPE_bCompatibleTypes(&DT_UNSIGNED32, &DT_SIGNED32));
}

// ---- Decode and release, every kind, with NULLs anywhere ----

const G_DATA_TYPE *const kTextElement[] = {&DT_PTR_TO_STRING, nullptr};
const G_DATA_TYPE DT_TEXTS =
    DATATYPE_Standard("DT_TEXTS", G_DF_NULL_TERM_PTR_ARRAY, sizeof(void *), kTextElement);
const G_DATA_TYPE DT_TEXT_DYN =
    DATATYPE_Standard("DT_TEXT_DYN", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kTextElement);
const G_DATA_TYPE DT_TEXT_X3 = DATATYPE_Standard("DT_TEXT_X3", G_DF_FIXED_ARRAY, 3 * sizeof(char *), kTextElement);
const G_DATA_TYPE *const kTextsElement[] = {&DT_TEXTS, nullptr};
const G_DATA_TYPE DT_PTR_TO_TEXTS =
    DATATYPE_Standard("DT_PTR_TO_TEXTS", G_DF_POINTER_TO_TYPE, sizeof(void *), kTextsElement);

// Nearly all members point to memory of their own, through one or two levels, so releasing a
// holder has to follow each kind of pointer and cope with NULL in it.
struct HOLDER {
  char *text;
  void **texts;
  DATATYPE_DYNAMIC_ARRAY dyn;
  char *fixed[3];
  C_BUFFER buffer;
  U32 *pU32;
  U32 *pWide;
};
const G_DATA_TYPE *const kHolderMembers[] = {&DT_PTR_TO_STRING, &DT_TEXTS,           &DT_TEXT_DYN,       &DT_TEXT_X3,
                                             &DT_BUFFER,        &DT_PTR_TO_UNSIGNED32, &DT_PTR_TO_WSTRING, nullptr};
const G_DATA_TYPE DT_HOLDER = DATATYPE_Standard("DT_HOLDER", G_DF_STRUCT, sizeof(HOLDER), kHolderMembers);
const G_DATA_TYPE *const kHolderElement[] = {&DT_HOLDER, nullptr};
const G_DATA_TYPE DT_HOLDER_DYN =
    DATATYPE_Standard("DT_HOLDER_DYN", G_DF_DYNAMIC_ARRAY, sizeof(DATATYPE_DYNAMIC_ARRAY), kHolderElement);

void Put32(std::vector<U8> &w, U32 v) {
  for (int i = 0; i < 4; ++i) w.push_back(static_cast<U8>(v >> (8 * i)));
}
// A pointer to a text on the wire: its word alone when NULL.
void PutText(std::vector<U8> &w, bool bNull) {
  // The decoder takes any non-zero word as present, but the tests compare the encoding byte for
  // byte, so this must be the very word the encoder writes.
  Put32(w, bNull ? 0 : 0x87654321u);
  if (!bNull) w.insert(w.end(), {'a', 'b', 0});
}
// Three text pointers, the i-th NULL when bit i of the mask is set.
void PutTexts(std::vector<U8> &w, unsigned mask) {
  // With mask 5 (binary 101) the first and third texts are NULL and only the second carries
  // characters.
  for (int i = 0; i < 3; ++i) PutText(w, (mask >> i & 1) != 0);
}
// A holder whose pointers are NULL where the mask's bits say: bit 0 its text,
// bits 1-3 the entries of its null-terminated, dynamic and fixed arrays.
std::vector<U8> Holder(unsigned mask) {
  std::vector<U8> w;
  Put32(w, 1);
  PutText(w, (mask & 1) != 0);
  // The null-terminated and the dynamic array each send a count of 3; the fixed array written
  // after them has none, since its length is in the descriptor.
  Put32(w, 3);
  PutTexts(w, mask >> 1);
  Put32(w, 3);
  PutTexts(w, mask >> 1);
  PutTexts(w, mask >> 1);
  Put32(w, 2);
  w.insert(w.end(), {7, 8});
  Put32(w, (mask & 1) != 0 ? 0 : 0x87654321u);
  if ((mask & 1) == 0) Put32(w, 42);
  Put32(w, (mask & 2) != 0 ? 0 : 0x87654321u);
  if ((mask & 2) == 0) {
    Put32(w, 'W');
    Put32(w, 0);
  }
  return w;
}

// The free blocks of every partition of the program allocator, counted by
// taking them all and giving them back.
std::vector<size_t> FreeBlocks() {
  H_MEMORY_vFree(H_MEMORY_pvMalloc(1));  // the partitions exist
  std::vector<size_t> counts;
  // Each partition is drained until the allocator returns null, and its blocks are held until then
  // so that none is counted twice. The count is only meaningful while nothing else allocates from
  // the pool.
  for (MAP m = 1; m <= 8; ++m) {
    std::vector<void *> taken;
    while (void *p = L_MEM_Allocate(m)) taken.push_back(p);
    counts.push_back(taken.size());
    for (void *p : taken) L_MEM_Free(m, p);
  }
  return counts;
}

// Whatever the bytes, a decode followed by the release of what it gave leaves
// every block of the pool free again. A null-terminated array cannot hold a
// NULL entry, so a body that has one is refused whole; a negative count is
// refused as no encoder writes one. Everywhere else NULLs travel and come back.
TEST(DataTypeTest, EveryKindDecodedAndReleasedWithNullsAnywhereLeavesThePoolWhole) {
  struct ROW {
    std::string what;
    const G_DATA_TYPE *t;
    std::vector<U8> wire;
    // Whether the body is to be accepted; a refused one must answer -4 and give no value.
    bool bDecodes;
  };
  std::vector<ROW> rows;
  for (unsigned mask = 0; mask < 8; ++mask) {
    const std::string m = std::to_string(mask);
    std::vector<U8> w;
    Put32(w, 3);
    PutTexts(w, mask);
    // Only mask 0 is without a NULL entry, so only that one decodes; the dynamic and fixed arrays
    // take all eight masks.
    rows.push_back({"null-terminated, NULLs " + m, &DT_TEXTS, w, mask == 0});
    rows.push_back({"dynamic, NULLs " + m, &DT_TEXT_DYN, w, true});
    std::vector<U8> fixed;
    PutTexts(fixed, mask);
    rows.push_back({"fixed, NULLs " + m, &DT_TEXT_X3, fixed, true});
    std::vector<U8> pointed;
    Put32(pointed, 0x87654321u);
    pointed.insert(pointed.end(), w.begin(), w.end());
    rows.push_back({"pointer to null-terminated, NULLs " + m, &DT_PTR_TO_TEXTS, pointed, mask == 0});
  }
  for (unsigned mask = 0; mask < 16; ++mask) {
    // Bits 1 to 3 put NULLs into the null-terminated member, so only masks 0 and 1 decode. With
    // the others the refusal comes after the holder's first text has been read.
    rows.push_back({"holder " + std::to_string(mask), &DT_HOLDER, Holder(mask), (mask >> 1) == 0});
    std::vector<U8> two;
    Put32(two, 2);
    const std::vector<U8> a = Holder(0), b = Holder(mask);
    two.insert(two.end(), a.begin(), a.end());
    two.insert(two.end(), b.begin(), b.end());
    // The first holder is complete, so when the second is refused the decoder must also release
    // everything the first one had allocated.
    rows.push_back({"two holders, the second " + std::to_string(mask), &DT_HOLDER_DYN, two, (mask >> 1) == 0});
  }
  std::vector<U8> negative;
  // All bits set reads as -1 in a signed count. One good text follows, and the expected code is
  // the -4 of a malformed body, not the -10 of a short one.
  Put32(negative, 0xFFFFFFFFu);
  PutText(negative, false);
  rows.push_back({"null-terminated, count -1", &DT_TEXTS, negative, false});
  rows.push_back({"dynamic, count -1", &DT_TEXT_DYN, negative, false});
  std::vector<U8> empty;
  Put32(empty, 0);
  rows.push_back({"null-terminated, empty", &DT_TEXTS, empty, true});
  rows.push_back({"dynamic, empty", &DT_TEXT_DYN, empty, true});

  // The baseline is taken before the first decode, and each row is measured against it.
  const std::vector<size_t> whole = FreeBlocks();
  for (const ROW &row : rows) {
    SCOPED_TRACE(row.what);
    void *decoded = nullptr;
    const int r = Decode(row.wire, row.t, &decoded);
    if (row.bDecodes) {
      EXPECT_EQ(r, static_cast<int>(row.wire.size()));
      ASSERT_NE(decoded, nullptr);
      // Encoding the decoded value again shows that the NULLs came back in their places. Encode
      // releases its own buffer, so it does not disturb the block count below.
      EXPECT_EQ(Encode(decoded, row.t), row.wire);
    } else {
      EXPECT_EQ(r, -4);
      EXPECT_EQ(decoded, nullptr);
    }
    if (decoded != nullptr) {
      EXPECT_EQ(row.t->pfDeallocate(decoded, TRUE, row.t), 0);
    }
    // Checked after each row, refused ones included, so that a lost block is reported under the
    // name of the body that lost it.
    EXPECT_EQ(FreeBlocks(), whole);
  }
}

}  // namespace
