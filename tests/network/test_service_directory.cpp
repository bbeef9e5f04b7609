// Service directories: substring filters, set differences, growth, and the
// global directory with its lock.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "LSVC/l_mutex.h"
#include "network/u_service_directory.h"
#include "util/u_utils.h"

namespace {

// Checks service directories by turning vectors of strings into directories and back. Make fills a
// new directory with heap copies of the texts, and Items reads one out by index, so a comparison
// covers content, number and order. The filter and difference tests also free sources and results
// separately to show that neither leans on the other. The last test uses the one global directory
// and leaves it unset again.
ServiceDirectoryType *Make(const std::vector<std::string> &items) {
  ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pNew();
  // The directory takes over the duplicated text, as nothing here frees it afterwards.
  for (const std::string &s : items) EXPECT_TRUE(U_SERVICE_DIRECTORY_bAddElement(d, U_UTILS_strdup(s.c_str())));
  return d;
}

std::vector<std::string> Items(const ServiceDirectoryType *d) {
  std::vector<std::string> out;
  // A null directory counts zero items, so it looks like an empty one here. Where the difference
  // matters the tests check the pointer itself.
  for (U32 i = 0; i < U_SERVICE_DIRECTORY_u32GetNumberOfItems(d); ++i)
    out.push_back(U_SERVICE_DIRECTORY_u32GetItem(d, i));
  return out;
}

// The three items overlap on purpose: "client" is the start of "clients", kClient and kGps share
// an address, and kClient and kClients share the instance.
const std::string kClient = "(service=client),(instance=base),(address=10.0.0.7),(port=49152),";
const std::string kClients = "(service=clients),(instance=base),(address=10.0.0.8),(port=1),";
const std::string kGps = "(service=gpsStream),(instance=aux),(address=10.0.0.7),(port=50560),(fix=5)";

TEST(ServiceDirectory, FiltersBySubstrings) {
  ServiceDirectoryType *d = Make({kClient, kClients, kGps});
  ServiceDirectoryType *f = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(d, "(service=client)");
  EXPECT_EQ(Items(f), std::vector<std::string>{kClient});  // the closing parenthesis keeps "clients" out
  U_SERVICE_DIRECTORY_vFree(f);
  // Any fragment will do, not just a whole (name=value) pair.
  f = U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(d, "base");
  EXPECT_EQ(Items(f), (std::vector<std::string>{kClient, kClients}));
  // The result is a copy: freeing the source leaves it whole.
  ServiceDirectoryType *g =
      U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(d, "(address=10.0.0.7)", "(port=", nullptr);
  // An item must contain all the given texts; the nullptr ends the argument list and must not be
  // left out.
  EXPECT_EQ(Items(g), (std::vector<std::string>{kClient, kGps}));
  // One text that no item contains is enough to leave nothing, and nothing is reported as nullptr
  // instead of an empty directory.
  EXPECT_EQ(U_SERVICE_DIRECTORY_pcFindElementsMatchingAttributes(d, "(address=10.0.0.7)", "nothing", "base", nullptr),
            nullptr);
  EXPECT_EQ(U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(d, "(service=radarMaster)"), nullptr);
  EXPECT_TRUE(U_SERVICE_DIRECTORY_pcContainsItem(d, kGps.c_str()));
  // Containment compares the whole item, unlike the filters, so a part of kGps is not found.
  EXPECT_FALSE(U_SERVICE_DIRECTORY_pcContainsItem(d, "(service=gpsStream)"));
  EXPECT_FALSE(U_SERVICE_DIRECTORY_bRemoveElement(d, kGps.c_str()));
  U_SERVICE_DIRECTORY_vFree(d);
  EXPECT_EQ(Items(f), (std::vector<std::string>{kClient, kClients}));
  U_SERVICE_DIRECTORY_vFree(f);
  U_SERVICE_DIRECTORY_vFree(g);
  // NULL everywhere without harm.
  EXPECT_FALSE(U_SERVICE_DIRECTORY_vFree(nullptr));
  EXPECT_FALSE(U_SERVICE_DIRECTORY_bAddElement(nullptr, nullptr));
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetNumberOfItems(nullptr), 0u);
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetItem(nullptr, 0), nullptr);
  EXPECT_EQ(U_SERVICE_DIRECTORY_pcFindElementsMatchingAttribute(nullptr, "x"), nullptr);
  EXPECT_EQ(U_SERVICE_DIRECTORY_pcSetDifference(nullptr, nullptr), nullptr);
}

TEST(ServiceDirectory, DifferencesCompareWholeItems) {
  // An item stays when b holds no equal one. Position does not count and duplicates are not
  // merged: x, x, y minus y leaves x, x.
  struct CASE {
    std::vector<std::string> a, b, aMinusB;
  } cases[] = {
      {{"x", "y"}, {"y", "x"}, {}},
      {{"x", "x", "y"}, {"y"}, {"x", "x"}},
      {{"x", "y"}, {}, {"x", "y"}},
      {{}, {"x"}, {}},
      {{"(fix=5)"}, {"(fix=4)"}, {"(fix=5)"}},
  };
  for (const CASE &c : cases) {
    ServiceDirectoryType *a = Make(c.a), *b = Make(c.b);
    ServiceDirectoryType *d = U_SERVICE_DIRECTORY_pcSetDifference(a, b);
    // Unlike a filter without matches, an empty difference is a real directory that must be freed.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Items(d), c.aMinusB);
    for (ServiceDirectoryType *p : {a, b, d}) U_SERVICE_DIRECTORY_vFree(p);
  }
}

TEST(ServiceDirectory, GrowsInStepsOfThirtyTwoKeepingTheOrder) {
  std::vector<std::string> items;
  // Item 33 is the first that does not fit into the initial 32 places.
  for (int i = 0; i < 33; ++i) items.push_back("item" + std::to_string(i));
  ServiceDirectoryType *d = Make(items);
  EXPECT_EQ(Items(d), items);
  EXPECT_EQ(U_SERVICE_DIRECTORY_u32GetItem(d, 33), nullptr);
  U_SERVICE_DIRECTORY_vPrint(d);
  U_SERVICE_DIRECTORY_vFree(d);
}

TEST(ServiceDirectory, TheGlobalDirectoryIsReadUnderItsLock) {
  // This needs the global directory unset at the start, so a test that sets one has to reset it to
  // nullptr.
  EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), nullptr);
  // Nothing is held after an empty obtain: another thread takes the lock at once.
  bool free = false;
  // The lock is recursive, so a try from this thread would succeed in either case. The join makes
  // free readable here.
  std::thread([&] {
    free = L_MUTEX_Lock(RES_GLOBAL_SERVICE_DIRECTORY) == 0;
    L_MUTEX_Unlock(RES_GLOBAL_SERVICE_DIRECTORY);
  }).join();
  EXPECT_TRUE(free);
  ASSERT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(Make({kClient})));
  ServiceDirectoryType *g = U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Items(g), std::vector<std::string>{kClient});
  // The lock attempt is expected to return an error while this thread holds the lock, so there is
  // nothing to unlock.
  std::thread([&] { free = L_MUTEX_Lock(RES_GLOBAL_SERVICE_DIRECTORY) == 0; }).join();
  EXPECT_FALSE(free);
  // The lock is recursive: its holder may obtain again.
  EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), g);
  // Two obtains need two releases.
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  U_SERVICE_DIRECTORY_vReleaseGobalServiceDirectory(g);
  ASSERT_TRUE(U_SERVICE_DIRECTORY_bSetGobalServiceDirectory(nullptr));
  EXPECT_EQ(U_SERVICE_DIRECTORY_pObtainGobalServiceDirectory(), nullptr);
}

}  // namespace
