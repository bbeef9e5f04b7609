// The handle: Start's argument checks and failures, properties, precincts,
// memory balance with every allocation failing in turn, the main header's
// reading cost.
#include <gtest/gtest.h>

#include "jp2_internal.h"
#include "jp2_streams.h"

TEST(Jp2Start, ArgumentChecksComeFirst) {
  MemInput in;
  JP2_Decomp_Handle h = nullptr;
  // All arguments are null here and the handle pointer is the one reported; the next call supplies
  // it, and then the missing read callback is named although the allocator callbacks are null too.
  EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_Start(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(JP2_ERR_NO_READ, JP2_Decompress_Start(&h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  EXPECT_EQ(nullptr, h);
}

TEST(Jp2Start, FailuresLeaveNoHandleAndNoMemory) {
  Geometry g;
  Bytes bad_lsiz = simple_codestream(g);
  bad_lsiz[5] += 1;  // Lsiz one more than 38 + 3 x Csiz
  Bytes no_csiz = simple_codestream(g);
  // Csiz sits at bytes 40 and 41: the SOC and SIZ markers take 4 bytes, Lsiz and Rsiz 4 more, and
  // eight 32-bit size fields fill bytes 8 to 39.
  no_csiz[40] = no_csiz[41] = 0;
  const std::pair<Bytes, S32> rows[] = {
      {bad_lsiz, JP2_ERR_CODESTREAM}, {no_csiz, JP2_ERR_COMPONENTS}, {Bytes{0xFF, 0x4F}, JP2_ERR_SHORT_READ}};
  for (const auto &[data, code] : rows) {
    Opened o(data);
    EXPECT_EQ(code, o.rc);
    EXPECT_EQ(nullptr, o.h);
    EXPECT_EQ(0, o.alloc.live);
  }
}

TEST(Jp2Start, EveryFailingAllocationBalances) {
  Geometry g{.xsiz = 100, .ysiz = 90, .xtsiz = 32, .ytsiz = 32, .csiz = 3};
  Bytes file = jp2_file(ihdr(100, 90, 3) + colr_enum(16), codestream(g, cod(0, 0, 1, 1) + qcd() + seg(0xFF64, {0, 1, 'h', 'i'})),
                        box("xml ", {'<', 'a', '/', '>'}));
  long total = 0;
  {
    Opened o(file);
    ASSERT_EQ(0, o.rc);
    // Taken while the handle is still open, so the loop below has one failure point for each
    // allocation counted in this clean run.
    total = o.alloc.made;
  }
  for (long k = 0; k < total; ++k) {
    MemInput in;
    in.data = file;
    CountingAlloc a;
    a.fail_at = k;
    JP2_Decomp_Handle h = nullptr;
    S32 rc = JP2_Decompress_Start(&h, count_malloc, &a, count_free, &a, mem_read, &in);
    EXPECT_EQ(JP2_ERR_MEMORY, rc) << k;
    // Start may report the error and still hand out a handle; closing it first lets the balance
    // check below hold for both outcomes.
    if (h) {
      EXPECT_EQ(0, JP2_Decompress_End(h));
    }
    EXPECT_EQ(0, a.live) << k;
  }
}

TEST(Jp2Start, MainHeaderCostsAtMostTwoBlockReads) {
  Opened o(simple_codestream());
  ASSERT_EQ(0, o.rc);
  EXPECT_LE(o.in.calls, 2);
  for (auto [off, len] : o.in.requests) EXPECT_EQ(0u, off % JP2_CACHE_BLOCK);
}

TEST(Jp2Props, ChecksAndValues) {
  // Tiles of 512 on a 1000 x 1000 image give 2 x 2 = 4 tiles, so tile 3 is the last valid index
  // and 4 is refused. Ssiz 0x8B means signed, 11 + 1 = 12 bits.
  Geometry g{.xsiz = 1000, .ysiz = 1000, .xtsiz = 512, .ytsiz = 512, .csiz = 2, .ssiz = 0x8B};
  Opened o(codestream(g, cod(6, 3, 5) + qcd()));
  ASSERT_EQ(0, o.rc);
  intptr_t v = 7;
  EXPECT_EQ(JP2_ERR_NULL_POINTER, JP2_Decompress_GetProp(o.h, 1, nullptr, 0, 0));
  // A zeroed struct is not null, so refusing it takes a check of the handle's contents.
  JP2_Decomp fake{};
  EXPECT_EQ(JP2_ERR_HANDLE, JP2_Decompress_GetProp(&fake, 1, &v, 0, 0));
  EXPECT_EQ(JP2_ERR_HANDLE, JP2_Decompress_GetProp(nullptr, 1, &v, 0, 0));
  struct Row {
    S32 id, tile, channel;
    intptr_t expected;
  };
  // The expected column holds values and error codes alike. Property 4 gives 0xF4, which is -12 in
  // one byte, for the signed 12-bit components; property 3 ignores the out-of-range tile and
  // channel.
  const Row rows[] = {
      {1, 0, -1, JP2_ERR_CHANNEL}, {1, 0, 2, JP2_ERR_CHANNEL}, {72, 4, 0, JP2_ERR_TILE}, {72, -1, 0, JP2_ERR_TILE},
      {3, 99, 99, 2},             {8, 0, 0, 4},               {4, 0, 1, 0xF4},         {5, 0, 0, 0},
      {1, 0, 1, 1000},            {60, 3, 1, 3},              {61, 3, 0, 3},           {62, 0, 0, 5},
      {9, 0, 0, 0},               {20, 0, 0, 10},             {40, 0, 0, JP2_ERR_ENCODER_ONLY},
      {64, 0, 0, JP2_ERR_ENCODER_ONLY}, {76, 0, 0, JP2_ERR_PROPERTY}, {17, 0, 0, JP2_ERR_PROPERTY},
      {74, 0, 0, 64},             {73, 1, 1, 64},
  };
  for (const Row &r : rows) EXPECT_EQ(r.expected, o.prop(r.id, r.tile, r.channel)) << r.id;
  struct Set {
    S32 id;
    intptr_t value;
    S32 expected;
  };
  const Set sets[] = {{8, 1, JP2_ERR_PROPERTY},   {76, 1, JP2_ERR_READ_ONLY}, {1, 1, JP2_ERR_READ_ONLY},
                      {41, 1, JP2_ERR_ENCODER_ONLY}, {20, 10, 0},             {20, 20, JP2_ERR_COLOUR_SPACE},
                      {20, 21, JP2_ERR_VALUE},     {21, 2, JP2_ERR_VALUE},    {21, 1, 0},
                      {16, 5, 0},                  {25, 0, 0},                {25, 1, 0}};
  for (const Set &s : sets) EXPECT_EQ(s.expected, JP2_Decompress_SetProp(o.h, s.id, s.value)) << s.id;
  // Property 16 was set to 5 above but reads back as 1.
  EXPECT_EQ(1, o.prop(16));
  EXPECT_EQ(1, o.prop(21));
  // The 9 is a marker value: ppx must be 0 after the refused call, so a failure does not leave the
  // old number behind.
  S32 ppx = 9, ppy = 9;
  EXPECT_EQ(JP2_ERR_CHANNEL, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 0x8000, 0));
  EXPECT_EQ(0, ppx);
  EXPECT_EQ(JP2_ERR_TILE, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 4, 0, 0));
  EXPECT_EQ(JP2_ERR_RESOLUTION, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 0, 3));
  EXPECT_EQ(0, JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 1, 2));
  EXPECT_EQ(15, ppx);
  EXPECT_EQ(15, ppy);
}

TEST(Jp2Props, DirectCacheReachesTheCallbackForEveryField) {
  Opened o(simple_codestream());
  ASSERT_EQ(0, o.rc);
  ASSERT_EQ(0, JP2_Decompress_SetProp(o.h, 25, 0));
  int before = o.in.calls;
  U16 v;
  // The same offset is read three times; a block kept in memory would answer the repeats without a
  // call, so three more calls prove the direct mode.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(0, JP2_Cache_Read_UShort(o.h->cache, 2, &v));
  EXPECT_EQ(before + 3, o.in.calls);
}

TEST(Jp2End, FreeFailureIsPassedUp) {
  struct Failing {
    CountingAlloc a;
    int frees = 0;
  } f;
  auto free_cb = [](void *p, void *param) -> S32 {
    auto *s = static_cast<Failing *>(param);
    // The block is released either way; the answer is what End must pass up.
    count_free(p, &s->a);
    return s->frees++ == 0 ? 77 : 0;
  };
  MemInput in;
  in.data = simple_codestream();
  JP2_Decomp_Handle h = nullptr;
  // The two callbacks get different parameters, &f.a and &f, yet both end in the same counter,
  // which is what makes the live count balance.
  ASSERT_EQ(0, JP2_Decompress_Start(&h, count_malloc, &f.a, free_cb, &f, mem_read, &in));
  // Start may already have freed blocks and moved the counter on.
  f.frees = 0;  // the first free of End answers 77
  EXPECT_EQ(77, JP2_Decompress_End(h));
  // The handle stays valid: a second End releases the rest.
  EXPECT_EQ(0, JP2_Decompress_End(h));
  EXPECT_EQ(0, f.a.live);
}
