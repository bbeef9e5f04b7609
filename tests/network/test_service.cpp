// The service module over a recording stand-in of the SLP calls and of the
// interface addresses: the exact URL, attribute and filter texts it sends,
// how found URLs become entries with addresses, and that one unusable entry
// no longer hides the others.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "network/gsocket.h"
#include "network/service.h"
#include "runtime/h_memory.h"

namespace {

// Runs the SERVICE_ functions against replacements of the SLP calls and of the address lookup, so
// that a test sees the exact texts sent and chooses the answers. Each SLP replacement appends a
// CALL to g_calls, and answers go through the caller's callback before the replacement returns. A
// test fills g_found, g_attributes, g_typeLists, g_addresses or the two error globals, calls the
// service function, then compares its result and g_calls. SetUp resets these globals before each
// test, so the tests do not depend on their order.
struct CALL {
  // The fields change meaning with what: attrs holds the scopes of a find or types call and the
  // ids of an attrs call, while url holds the IP of an associate call and the naming authority of
  // a types call.
  std::string what, url, type, attrs, filter;
  unsigned short lifetime = 0;
  bool fresh = false;
};

std::vector<CALL> g_calls;
std::map<std::string, U32> g_addresses;           // interface -> IPv4
std::vector<std::string> g_found;                 // URLs a search finds
std::map<std::string, std::string> g_attributes;  // URL -> its list
std::vector<const char *> g_typeLists;            // lists a type request gets
// The first is what an SLP call returns, the second is what its callback is told. They are
// separate because a failure may arrive by either way and the service functions must notice both.
SLPError g_callError = SLP_OK, g_callbackError = SLP_OK;

// inet_pton writes network byte order, the same order the expected u32Address values are compared
// in.
U32 Ip(const char *text) {
  U32 a = 0;
  inet_pton(AF_INET, text, &a);
  return a;
}

class ServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_addresses.clear();
    g_found.clear();
    g_attributes.clear();
    g_typeLists.clear();
    g_callError = g_callbackError = SLP_OK;
  }
  // A non-null dummy: the replacements only hand it back to the callbacks and do not look behind
  // it.
  SERVICE_HANDLE h = reinterpret_cast<SERVICE_HANDLE>(0x1);
};

}  // namespace

// ---- The stand-ins (this file's definitions win at link time) ----

BOOLEAN GSOCKET_bGetLocalAddress(U32 *pu32Address, const char *pDevice) {
  // An interface missing from the map fails and leaves the output untouched, which is how a test
  // takes the unit's address away.
  auto it = g_addresses.find(pDevice);
  if (it == g_addresses.end()) return FALSE;
  *pu32Address = it->second;
  return TRUE;
}

SLPError SLPReg(SLPHandle h, const char *url, const unsigned short life, const char *type, const char *attrs,
                SLPBoolean fresh, SLPRegReport cb, void *cookie) {
  // A null type is recorded as "(null)" because a std::string cannot be built from a null pointer.
  // attrs has no such guard, so the caller must pass a text even when it has no extra attributes.
  g_calls.push_back({"reg", url, type != nullptr ? type : "(null)", attrs, "", life, fresh == SLP_TRUE});
  // The callback runs even when g_callError is set, so the caller may see a good report and still
  // get an error as the return value.
  cb(h, g_callbackError, cookie);
  return g_callError;
}

SLPError SLPDereg(SLPHandle h, const char *url, SLPRegReport cb, void *cookie) {
  g_calls.push_back({"dereg", url, "", "", "", 0, false});
  cb(h, g_callbackError, cookie);
  return g_callError;
}

SLPError SLPAssociateIP(SLPHandle, const char *ip) {
  g_calls.push_back({"associate", ip, "", "", "", 0, false});
  return SLP_OK;
}

SLPError SLPFindSrvs(SLPHandle h, const char *type, const char *scopes, const char *filter, SLPSrvURLCallback cb,
                     void *cookie) {
  g_calls.push_back({"find", "", type, scopes == nullptr ? "(null)" : scopes, filter, 0, false});
  // Unlike a registration, a search with a call error returns before its callback has run at all.
  if (g_callError != SLP_OK) return g_callError;
  for (const std::string &u : g_found) {
    // SLP_FALSE from the callback means it wants no more, so the closing call below is skipped
    // too.
    if (cb(h, u.c_str(), 65535, SLP_OK, cookie) == SLP_FALSE) return SLP_OK;
  }
  // The closing call has a null URL. It carries SLP_LAST_CALL or the error, while the function
  // itself still returns SLP_OK, so a search error set in g_callbackError reaches the caller only
  // through the callback.
  cb(h, nullptr, 0, g_callbackError == SLP_OK ? SLP_LAST_CALL : g_callbackError, cookie);
  return SLP_OK;
}

SLPError SLPFindAttrs(SLPHandle h, const char *url, const char *, const char *ids, SLPAttrCallback cb, void *cookie) {
  g_calls.push_back({"attrs", url, "", ids, "", 0, false});
  auto it = g_attributes.find(url);
  // The URL must equal the map key exactly. One without an entry gets just the closing call, which
  // stands for a service without the wanted attribute.
  if (it != g_attributes.end() && cb(h, it->second.c_str(), SLP_OK, cookie) == SLP_FALSE) return SLP_OK;
  cb(h, nullptr, SLP_LAST_CALL, cookie);
  return SLP_OK;
}

SLPError SLPFindSrvTypes(SLPHandle h, const char *na, const char *scopes, SLPSrvTypeCallback cb, void *cookie) {
  g_calls.push_back({"types", na, "", scopes, "", 0, false});
  for (const char *l : g_typeLists) {
    if (cb(h, l, SLP_OK, cookie) == SLP_FALSE) return SLP_OK;
  }
  cb(h, nullptr, SLP_LAST_CALL, cookie);
  return SLP_OK;
}

namespace {

GMSG_ADDRESS Socket(const char *ip, U32 port) {
  GMSG_ADDRESS a;
  GMSG_vMakeSocketAddress(&a, Ip(ip), port);
  return a;
}

TEST_F(ServiceTest, RegistrationsCarryTheirExactUrlAndAttributeTexts) {
  GMSG_ADDRESS gps = Socket("10.0.0.7", 50560);
  ASSERT_TRUE(SERVICE_bRegister(h, "gpsStream", nullptr, &gps, nullptr));
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0].url, "service:gpsStream.quorvalen://10.0.0.7:50560/NULL");
  // A null instance is written as NULL in both texts, and the built list ends in a comma so that
  // extra attributes can follow it directly.
  EXPECT_EQ(g_calls[0].attrs, "(service=gpsStream),(instance=NULL),(address=10.0.0.7),(port=50560),");
  EXPECT_EQ(g_calls[0].lifetime, 65535);
  EXPECT_EQ(g_calls[0].type, "(null)");
  EXPECT_TRUE(g_calls[0].fresh);

  GMSG_ADDRESS sonar = Socket("10.0.0.7", 50688);
  ASSERT_TRUE(SERVICE_bRegister(h, "sonar2DStream", "base", &sonar, "(unitname=BOW), (x=1)"));
  EXPECT_EQ(g_calls[1].url, "service:sonar2DStream.quorvalen://10.0.0.7:50688/base");
  EXPECT_EQ(g_calls[1].attrs,
            "(service=sonar2DStream),(instance=base),(address=10.0.0.7),(port=50688),(unitname=BOW), (x=1)");

  // An empty instance gives the same NULL as a null one. Only the URL is sent when unregistering.
  ASSERT_TRUE(SERVICE_bUnregister(h, "sonar2DStream", "", &sonar));
  EXPECT_EQ(g_calls[2].what, "dereg");
  EXPECT_EQ(g_calls[2].url, "service:sonar2DStream.quorvalen://10.0.0.7:50688/NULL");

  // A queue address goes out under this unit's own address with port 0.
  GMSG_ADDRESS queue{};
  queue.MsgAddressType = SERVICE_QUEUE_ADDRESS;
  std::memcpy(queue.uAddr.Queue, "0123456789abcdefXX", 16);  // no terminator: 15 characters are used
  // No interface has an address yet, so there is nothing to put into the URL and the registration
  // fails. With just the eth0:avahi entry added below, the same call succeeds.
  EXPECT_FALSE(SERVICE_bRegister(h, "q", "base", &queue, ""));
  g_addresses["eth0:avahi"] = Ip("169.254.3.4");
  ASSERT_TRUE(SERVICE_bRegister(h, "q", "base", &queue, ""));
  EXPECT_EQ(g_calls.back().url, "service:q.quorvalen://169.254.3.4:0/base");
  EXPECT_EQ(g_calls.back().attrs, "(service=q),(instance=base),(address=169.254.3.4),(queue=0123456789abcde),");

  GMSG_ADDRESS other = gps;
  // 7 is neither a socket nor a queue address. The call count is compared because the refusal must
  // come before anything is sent.
  other.MsgAddressType = 7;
  const size_t before = g_calls.size();
  EXPECT_FALSE(SERVICE_bRegister(h, "gpsStream", "base", &other, ""));
  EXPECT_EQ(g_calls.size(), before);

  // First the calls return SLP_OK and only the callback reports the error, then the two are
  // swapped; either one must make the function fail.
  g_callbackError = SLP_INVALID_REGISTRATION;
  EXPECT_FALSE(SERVICE_bRegister(h, "gpsStream", "base", &gps, ""));
  EXPECT_FALSE(SERVICE_bUnregister(h, "gpsStream", "base", &gps));
  g_callbackError = SLP_OK;
  g_callError = SLP_NETWORK_INIT_FAILED;
  EXPECT_FALSE(SERVICE_bRegister(h, "gpsStream", "base", &gps, ""));
}

TEST_F(ServiceTest, SearchesAskForTheFullTypeWithTheirFilter) {
  SERVICE_SEARCH_INFO info;
  struct CASE {
    const char *instance;
    SERVICE_SEARCH_SCOPE scope;
    const char *extra;
    const char *filter;
    const char *associated;  // "" = none
  } cases[] = {
      {nullptr, SERVICE_SEARCH_GLOBAL, nullptr, "", ""},
      {"", SERVICE_SEARCH_GLOBAL, "", "", ""},
      {"base", SERVICE_SEARCH_GLOBAL, nullptr, "(&(instance=base))", ""},
      {nullptr, SERVICE_SEARCH_ADDRESS, nullptr, "(&(address=10.0.0.9))", "10.0.0.9"},
      {"base", SERVICE_SEARCH_ADDRESS, "(x=1)", "(&(instance=base)(address=10.0.0.9)(x=1))", "10.0.0.9"},
      {"aux", SERVICE_SEARCH_LOCAL, nullptr, "(&(instance=aux)(address=10.0.0.7))", "10.0.0.7"},
  };
  // This differs from the address passed to the search, so the filter shows which of the two a
  // scope used: the local scope takes this one, the address scope the passed one, and the global
  // scope neither.
  g_addresses["eth0"] = Ip("10.0.0.7");
  for (const CASE &c : cases) {
    g_calls.clear();
    ASSERT_TRUE(SERVICE_bSearch(h, &info, "service:gpsStream", c.instance, Ip("10.0.0.9"), c.extra, c.scope));
    EXPECT_EQ(info.nCount, 0);
    EXPECT_EQ(info.ServiceInfoArray, nullptr);
    ASSERT_FALSE(g_calls.empty());
    const CALL &find = g_calls.back();
    EXPECT_EQ(find.type, "service:gpsStream.quorvalen");
    EXPECT_EQ(find.attrs, "(null)");  // the default scopes
    EXPECT_EQ(find.filter, c.filter);
    // The associate call comes before the find, so two recorded calls mean g_calls[0] is the
    // association and one call means there was none.
    EXPECT_EQ(g_calls.size() == 2 ? g_calls[0].url : "", c.associated);
  }
  // Without an address of its own the unit does not ask for its own services.
  g_addresses.clear();
  g_calls.clear();
  EXPECT_FALSE(SERVICE_bSearch(h, &info, "service:gpsStream", nullptr, 0, nullptr, SERVICE_SEARCH_LOCAL));
  EXPECT_TRUE(g_calls.empty());
  // A missing service type and a scope value outside the enumeration are refused as well.
  EXPECT_FALSE(SERVICE_bSearch(h, &info, nullptr, nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL));
  EXPECT_FALSE(SERVICE_bSearch(h, &info, "service:x", nullptr, 0, nullptr, static_cast<SERVICE_SEARCH_SCOPE>(3)));
}

TEST_F(ServiceTest, FoundUrlsBecomeEntriesAndUnusableOnesAreLeftOutAlone) {
  g_found = {
      "service:gpsStream.quorvalen://10.0.0.7:50560/base", "service:gpsStream.quorvalen://10.0.0.8:50560/nUlL",
      "service:gpsStream.quorvalen://10.0.0.9:0/base",      // a queue, with its attribute
      "service:gpsStream.quorvalen://10.0.0.10:0/base",     // a queue without it
      "service:gpsStream.quorvalen//10.0.0.11:50560/base",  // broken URL
      "service:gpsStream.quorvalen://unit.local:50560/b",   // no IPv4 host
      "service:gpsStream.quorvalen://10.0.0.12:50688/aux",
  };
  // The key repeats the found URL to the letter. The .10 queue has no entry here, so its name
  // stays unknown and it is left out.
  g_attributes["service:gpsStream.quorvalen://10.0.0.9:0/base"] = "(queue=A_QUEUE_NAME_LONGER_THAN_15)";
  SERVICE_SEARCH_INFO info;
  ASSERT_TRUE(SERVICE_bSearch(h, &info, "service:gpsStream", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL));
  // Of the seven URLs the first three and the last remain, in the order found, so e[3] is the .12
  // one.
  ASSERT_EQ(info.nCount, 4);
  const SERVICE_ENTRY *e = info.ServiceInfoArray;
  EXPECT_STREQ(e[0].pcService, "gpsStream");
  EXPECT_STREQ(e[0].pcInstance, "base");
  EXPECT_EQ(e[0].MsgAddress.MsgAddressType, 0u);
  EXPECT_EQ(e[0].MsgAddress.uAddr.Socket.u32Address, Ip("10.0.0.7"));
  EXPECT_EQ(e[0].MsgAddress.uAddr.Socket.u32Port, 50560u);
  // The instance text nUlL is compared without regard to case and comes back as no instance.
  EXPECT_EQ(e[1].pcInstance, nullptr);
  EXPECT_EQ(e[2].MsgAddress.MsgAddressType, SERVICE_QUEUE_ADDRESS);
  // The name is cut to 15 characters, which leaves room for the terminator in a 16-byte field.
  EXPECT_STREQ(e[2].MsgAddress.uAddr.Queue, "A_QUEUE_NAME_LO");
  EXPECT_STREQ(e[3].pcURL, "service:gpsStream.quorvalen://10.0.0.12:50688/aux");
  EXPECT_EQ(e[3].MsgAddress.uAddr.Socket.u32Port, 50688u);
  // The queue attribute was asked for by its id.
  bool askedQueue = false;
  for (const CALL &c : g_calls) askedQueue = askedQueue || (c.what == "attrs" && c.attrs == "queue");
  EXPECT_TRUE(askedQueue);
  EXPECT_TRUE(SERVICE_bFreeSearchInfo(&info));
  EXPECT_EQ(info.nCount, 0);

  // An error reported by the search drops everything collected.
  g_callbackError = SLP_NETWORK_TIMED_OUT;
  // g_found still holds its URLs, so entries have been delivered before the closing call reports
  // the error.
  EXPECT_FALSE(SERVICE_bSearch(h, &info, "service:gpsStream", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL));
  EXPECT_EQ(info.nCount, 0);
  EXPECT_EQ(info.ServiceInfoArray, nullptr);
}

TEST_F(ServiceTest, AttributesAndServiceTypes) {
  SERVICE_ENTRY e{};
  char url[] = "service:a.quorvalen://10.0.0.7:1/base";
  e.pcURL = url;
  char *list = nullptr;
  g_attributes[url] = "(service=a),(instance=base),(unitname=BOW), (unitmodel=12),";
  ASSERT_TRUE(SERVICE_bGetAttributes(h, &e, nullptr, &list));
  EXPECT_STREQ(list, "(service=a),(instance=base),(unitname=BOW), (unitmodel=12),");
  // A null id is sent as an empty text, which asks for the whole list.
  EXPECT_EQ(g_calls.back().attrs, "");
  char *value = nullptr;
  ASSERT_TRUE(SERVICE_bParseAttribute(list, "unitmodel", &value));
  EXPECT_STREQ(value, "12");
  // The value is a text of its own, released separately from the list it was taken from.
  SERVICE_bFreeAttribute(value);
  EXPECT_FALSE(SERVICE_bParseAttribute(list, "macaddress", &value));
  EXPECT_EQ(value, nullptr);
  SERVICE_bFreeAttribute(list);
  g_attributes.clear();
  // Having no attributes is a success with a null list, so callers must check the pointer as well
  // as the result.
  ASSERT_TRUE(SERVICE_bGetAttributes(h, &e, "", &list));
  EXPECT_EQ(list, nullptr);

  SERVICE_TYPE_INFO types;
  // Empty pieces and the piece without a dot are skipped, and the others are cut at the dot:
  // "service:a.quorvalen" becomes "service:a". Nothing from the second list is expected in the
  // result.
  g_typeLists = {",service:a.quorvalen,,service:b.quorvalen,nodot", "service:c.quorvalen"};
  ASSERT_TRUE(SERVICE_bGetServiceTypeInfo(h, &types));
  EXPECT_EQ(g_calls.back().url, "quorvalen");
  EXPECT_EQ(g_calls.back().attrs, "");
  ASSERT_EQ(types.nCount, 2);
  EXPECT_STREQ(types.pcServiceTypes[0], "service:a");
  EXPECT_STREQ(types.pcServiceTypes[1], "service:b");
  SERVICE_bFreeServiceTypeInfo(&types);
  g_typeLists.clear();
  ASSERT_TRUE(SERVICE_bGetServiceTypeInfo(h, &types));
  EXPECT_EQ(types.nCount, 0);

  // Nine entries: the array grows in steps of four and keeps them all.
  for (int i = 0; i < 9; ++i) g_found.push_back("service:a.quorvalen://10.0.0." + std::to_string(i + 1) + ":5/x");
  SERVICE_SEARCH_INFO info;
  ASSERT_TRUE(SERVICE_bSearch(h, &info, "service:a", nullptr, 0, nullptr, SERVICE_SEARCH_GLOBAL));
  ASSERT_EQ(info.nCount, 9);
  // The ninth entry lies beyond two growth steps, 4 to 8 and 8 to 12.
  EXPECT_EQ(info.ServiceInfoArray[8].MsgAddress.uAddr.Socket.u32Address, Ip("10.0.0.9"));
  SERVICE_bFreeSearchInfo(&info);
}

}  // namespace
