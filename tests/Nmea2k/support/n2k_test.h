// A fixture for the NMEA 2000 data on a test clock: fresh lists and store,
// a fresh data store, and helpers that feed items as the gateway receiver does.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Nmea2k/data_mgr.h"
#include "Nmea2k/gui.h"
#include "Nmea2k/n2k_source.h"

namespace n2ktest {

// The GPS sources told to the network lists (recorded instead).
struct NetSource {
  std::string name;
  U32 col3;
  U32 id;
};
std::vector<NetSource> &NetSources();
extern int g_gpsSwitches;

}  // namespace n2ktest

class N2kTest : public ::testing::Test {
 protected:
  static U32 s_now;
  static U32 Now() { return s_now; }
  void SetUp() override;
  void TearDown() override;

  static U32 Bits(float f) {
    U32 u;
    std::memcpy(&u, &f, sizeof u);
    return u;
  }
  static float Float(U32 u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
  }
  // One item through the receiver's calls; the instance bits it got.
  static U8 Feed(DATA_ID id, const char *source, float value);
  static U8 FeedRaw(DATA_ID id, const char *source, U32 value);
  // The value read by data id (0xFFFFFFFF when none) and the call's result.
  static U32 Read(DATA_ID id, BOOLEAN *pFound = nullptr);
  static void SetFloat(const char *fcid, float v);
  // A data-store item as a U32, and its value (99 when it holds none).
  static void Item(const char *fcid, U32 v);
  static U32 Get(const char *fcid);
};
