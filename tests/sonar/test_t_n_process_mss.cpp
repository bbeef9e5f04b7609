// The 360 head's polar store, which lives in memory mapped at its first use:
// columns kept whole and read back resampled, a clear emptying them, and the
// mapping beneath it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/u_store.h"
#include "sonar/t_n_process.h"
#include "sonar_test.h"

namespace {

class MssStore : public SonarTest {
 protected:
  void SetUp() override {
    SonarTest::SetUp();
    T_N_PROCESS_vClearMssBuffer();
  }
};

// Fills beam 0's newest ping with a pattern and returns what a column shows of
// it from offset 200, 100 samples into 100 (one to one).
std::vector<U8> StoreColumn(U32 u32Column, U8 u8Base, U32 u32Valid) {
  RETURN_ACCUMULATOR *a = T_N_PROCESS_pGetAccumulator(0);
  for (U32 i = 0; i < SONAR_MAX_SAMPLES; ++i) a->pu8RtsData[i] = static_cast<U8>(u8Base + i % 97);
  a->u32RtsSamples = u32Valid;
  std::vector<U8> shown(100, 0xEE);
  T_N_PROCESS_vRefreshMssRtsDataForDisplay(0, shown.data(), 200, 100, 100, u32Column);
  return shown;
}

std::vector<U8> Fetch(U32 u32Column) {
  std::vector<U8> out(100, 0xEE);
  T_N_PROCESS_vFetchMssRtsDataForDisplay(out.data(), 200, 100, 100, u32Column);
  return out;
}

TEST_F(MssStore, ColumnsReadBackTheirOwnPingAndAClearEmptiesThem) {
  const std::vector<U8> first = StoreColumn(0, 1, 1000);
  const std::vector<U8> last = StoreColumn(MSS_COLUMNS - 1, 50, 250);
  for (U32 i = 0; i < 50; ++i) EXPECT_EQ(first[i], static_cast<U8>(1 + (200 + i) % 97)) << i;
  // The last column's ping ends at sample 250: the rest shows as water.
  EXPECT_EQ(last[49], static_cast<U8>(50 + 249 % 97));
  EXPECT_EQ(last[50], 0);
  EXPECT_EQ(Fetch(0), first);
  EXPECT_EQ(Fetch(MSS_COLUMNS - 1), last);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(0), 1000u);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(MSS_COLUMNS - 1), 250u);
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(1), 0u);
  EXPECT_EQ(Fetch(1), std::vector<U8>(100, 0));

  T_N_PROCESS_vClearMssBuffer();
  EXPECT_EQ(T_N_PROCESS_u32MssSamples(0), 0u);
  EXPECT_EQ(Fetch(0), std::vector<U8>(100, 0));
  // A column beyond the turn is refused, the destination untouched.
  std::vector<U8> beyond(100, 0xEE);
  T_N_PROCESS_vFetchMssRtsDataForDisplay(beyond.data(), 0, 100, 100, MSS_COLUMNS);
  EXPECT_EQ(beyond, std::vector<U8>(100, 0xEE));
}

TEST(StoreMapping, GivesZeroedWritablePageAlignedMemoryEachTime) {
  constexpr size_t kBytes = 3 * 4096 + 100;
  U8 *a = static_cast<U8 *>(U_STORE_pvMap(kBytes, "a test store"));
  U8 *b = static_cast<U8 *>(U_STORE_pvMap(kBytes, "a second test store"));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 4096, 0u);
  for (size_t i = 0; i < kBytes; ++i) ASSERT_EQ(a[i], 0) << i;
  std::memset(a, 0x5A, kBytes);
  EXPECT_EQ(a[kBytes - 1], 0x5A);
  EXPECT_EQ(b[0], 0);
}

TEST_F(MssStore, AStoreThatCannotBeMappedIsFatal) {
  EXPECT_EXIT(U_STORE_pvMap(static_cast<size_t>(1) << 62, "an impossible store"), ::testing::ExitedWithCode(10),
              "");
}

}  // namespace
