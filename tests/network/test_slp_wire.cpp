// SLP messages and the agent's matching rules: every message the unit and
// its agent exchange survives encoding and decoding, a message cut anywhere
// or lying about a length or count is refused, and types, scopes, URLs,
// attribute lists and search filters match as an agent must.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "network/slp.h"
#include "network/slp_wire.h"

namespace {

// Checks the SLP message encoder and decoder and the matching rules of the agent. AllKinds builds
// sample messages that go through an encode and decode round trip, are cut at each length, and are
// finally written to a capture file for tshark to read. Damaged bytes are tried on one small
// reply. The matching tests are tables that run types, URLs, attribute lists and filters through
// the parsing functions.
SLP_MESSAGE Message(U8 fn) {
  SLP_MESSAGE m;
  m.u8Function = fn;
  // The two bytes differ, so a swapped byte order would show.
  m.u16Xid = 0x1234;
  return m;
}

// Nine functions in ten messages, as the type request comes in two forms. Each starts from a fresh
// Message, so fields that a kind does not use keep their defaults.
std::vector<SLP_MESSAGE> AllKinds() {
  std::vector<SLP_MESSAGE> all;
  SLP_MESSAGE m = Message(SLP_FN_SRVRQST);
  m.u16Flags = SLP_FLAG_MCAST;
  // The previous responders: agents that already answered a multicast request and should stay
  // silent when it is repeated.
  m.prList = "10.0.0.1,10.0.0.2";
  m.serviceType = "service:gpsStream.quorvalen";
  m.scopes = "DEFAULT";
  m.predicate = "(&(instance=base))";
  all.push_back(m);
  m = Message(SLP_FN_SRVRPLY);
  // Two entries with different lifetimes and lengths show that the decoder steps correctly from
  // one to the next.
  m.urls = {{65535, "service:gpsStream.quorvalen://10.0.0.7:50560/base"}, {17, "service:x.quorvalen://1.2.3.4:0/q"}};
  all.push_back(m);
  m = Message(SLP_FN_SRVREG);
  m.u16Flags = SLP_FLAG_FRESH;
  m.entry = {65535, "service:client.quorvalen://10.0.0.7:49152/base"};
  m.serviceType = "service:client.quorvalen";
  m.scopes = "DEFAULT";
  m.attrList =
      "(service=client),(instance=base),(address=10.0.0.7),(port=49152),(unitname=BOW), (unitmodel=12), "
      "(macaddress=00:11:22:33:44:55)";
  all.push_back(m);
  m = Message(SLP_FN_SRVDEREG);
  m.scopes = "DEFAULT";
  m.entry = {0, "service:client.quorvalen://10.0.0.7:49152/base"};
  all.push_back(m);
  m = Message(SLP_FN_SRVACK);
  m.u16Error = SLP_E_INVALID_REGISTRATION;
  all.push_back(m);
  m = Message(SLP_FN_ATTRRQST);
  // An attribute request carries its full URL in the serviceType field.
  m.serviceType = "service:x.quorvalen://1.2.3.4:0/q";
  m.scopes = "DEFAULT";
  m.tags = "queue";
  all.push_back(m);
  m = Message(SLP_FN_ATTRRPLY);
  m.attrList = "(queue=abc)";
  all.push_back(m);
  m = Message(SLP_FN_SRVTYPERQST);
  m.namingAuthority = "quorvalen";
  m.scopes = "DEFAULT";
  all.push_back(m);
  m = Message(SLP_FN_SRVTYPERQST);
  // All authorities is a different request from an empty authority name, so it has its own flag
  // and its own sample.
  m.bAllAuthorities = true;
  all.push_back(m);
  m = Message(SLP_FN_SRVTYPERPLY);
  m.typeList = "service:a.quorvalen,service:b.quorvalen";
  all.push_back(m);
  return all;
}

TEST(SlpWire, EveryMessageComesBackAsItWasAndAnyCutOfItIsRefused) {
  for (const SLP_MESSAGE &m : AllKinds()) {
    const std::vector<U8> bytes = SLP_WIRE_Encode(m);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(SLP_WIRE_MessageLength(bytes.data(), bytes.size()), bytes.size());
    SLP_MESSAGE back;
    std::string why;
    ASSERT_TRUE(SLP_WIRE_bDecode(bytes.data(), bytes.size(), &back, &why)) << why;
    // Encoding the decoded message again and comparing the bytes covers the encoded fields at
    // once, without a field-by-field comparison.
    EXPECT_EQ(SLP_WIRE_Encode(back), bytes) << int(m.u8Function);
    EXPECT_EQ(back.u16Xid, 0x1234);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      std::vector<U8> shorter(bytes.begin(), bytes.begin() + static_cast<long>(cut));
      // The length field says the whole message: a cut message never decodes,
      // nor does one whose length field is made to fit the cut.
      EXPECT_FALSE(SLP_WIRE_bDecode(shorter.data(), shorter.size(), &back, &why)) << cut;
      // Bytes 2 to 4 hold the message length, high byte first, so a cut of 40 writes 0, 0, 40.
      // With a matching length the decoder has to notice the missing part from the inner lengths.
      // Shorter cuts do not contain the whole field.
      if (cut >= 5) {
        shorter[2] = static_cast<U8>(cut >> 16);
        shorter[3] = static_cast<U8>(cut >> 8);
        shorter[4] = static_cast<U8>(cut);
        EXPECT_FALSE(SLP_WIRE_bDecode(shorter.data(), shorter.size(), &back, &why)) << cut;
      }
    }
  }
}

TEST(SlpWire, LengthsCountsAndTextsFromTheNetworkAreChecked) {
  SLP_MESSAGE m = Message(SLP_FN_SRVRPLY);
  m.urls = {{1, "service:a://b"}};
  std::vector<U8> bytes = SLP_WIRE_Encode(m);
  SLP_MESSAGE back;
  std::string why;
  // The offsets belong to this one reply, whose body starts at 16: error at 16, URL count at 18,
  // then the entry with a reserved byte at 20, lifetime at 21, URL length at 23 and the URL from
  // 25. Setting byte 23 to 0xFF turns the length 13 into 65293. The last byte is the
  // authentication count, and byte 9 is the low byte of the extension offset, which becomes 240 in
  // a message of 39 bytes.
  struct CASE {
    const char *what;
    size_t at;
    U8 value;
  } cases[] = {
      {"version 1", 0, 1},
      {"URL count far beyond the bytes", 19, 0xFF},
      {"URL length beyond the bytes", 23, 0xFF},
      {"a zero byte in the URL", 25, 0},
      {"an authentication count with no blocks", static_cast<size_t>(bytes.size() - 1), 3},
      {"extension offset beyond the end", 9, 0xF0},
  };
  for (const CASE &c : cases) {
    // A fresh copy for each case, so that only one byte is wrong at a time.
    std::vector<U8> bad = bytes;
    bad[c.at] = c.value;
    EXPECT_FALSE(SLP_WIRE_bDecode(bad.data(), bad.size(), &back, &why)) << c.what;
  }
  std::vector<U8> longer = bytes;
  longer.push_back(0);
  EXPECT_FALSE(SLP_WIRE_bDecode(longer.data(), longer.size(), &back, &why))
      << "a length field shorter than the datagram";
  // A text longer than its length field can say is not encoded at all.
  m.urls[0].url.assign(70000, 'x');
  // The length field of a URL has 16 bits and ends at 65535. The encoder returns no bytes at all
  // instead of a shortened text.
  EXPECT_TRUE(SLP_WIRE_Encode(m).empty());
}

TEST(SlpMatch, TypesScopesAndUrls) {
  EXPECT_TRUE(SLP_WIRE_bTypeMatches("service:gpsStream.quorvalen", "service:GPSSTREAM.quorvalen"));
  // A type asked for without its last part also finds types that go on after a colon. The next
  // line shows that any other continuation is a different type.
  EXPECT_TRUE(SLP_WIRE_bTypeMatches("service:ethacc.quorvalen", "service:ethacc.quorvalen:0123:00001234:0000abcd"));
  EXPECT_FALSE(SLP_WIRE_bTypeMatches("service:ethacc.quorvalen", "service:ethacc.quorvalenx"));
  EXPECT_FALSE(SLP_WIRE_bTypeMatches("service:gps", "service:gpsStream.quorvalen"));
  EXPECT_EQ(SLP_WIRE_NamingAuthority("service:gpsStream.quorvalen"), "quorvalen");
  // The authority is the text after the dot up to the next colon; a type without a dot has an
  // empty one.
  EXPECT_EQ(SLP_WIRE_NamingAuthority("service:ethacc.quorvalen:0123:1"), "quorvalen");
  EXPECT_EQ(SLP_WIRE_NamingAuthority("service:printer:lpr"), "");
  // List items are compared without regard to case and to the blanks around them.
  EXPECT_TRUE(SLP_WIRE_bListHas("a, Default ,b", "DEFAULT"));
  EXPECT_FALSE(SLP_WIRE_bListHas("a,b", "DEFAULT"));

  struct URL {
    const char *url;
    bool ok;
    const char *type, *host;
    int port;
    const char *part;
  } urls[] = {
      {"service:gpsStream.quorvalen://10.0.0.7:50560/base", true, "service:gpsStream.quorvalen", "10.0.0.7", 50560,
       "/base"},
      {"service:x.quorvalen://10.0.0.7:0/NULL", true, "service:x.quorvalen", "10.0.0.7", 0, "/NULL"},
      {"service:ethacc.quorvalen:0123:1://10.0.0.7,50001", true, "service:ethacc.quorvalen:0123:1", "10.0.0.7,50001", 0,
       ""},
      {"service:a://host", true, "service:a", "host", 0, ""},
      {"service:a://h:65536/x", false, "", "", 0, ""},
      {"service:a://h:5x/x", false, "", "", 0, ""},
      {"service:a://h:/x", false, "", "", 0, ""},
      {"no type here", false, "", "", 0, ""},
      {"://h:1/x", false, "", "", 0, ""},
  };
  for (const URL &u : urls) {
    SLPSrvURL *p = nullptr;
    const SLPError e = SLPParseSrvURL(u.url, &p);
    EXPECT_EQ(e == SLP_OK, u.ok) << u.url;
    if (e != SLP_OK) {
      // After a failure there is nothing to free, which is why the loop goes on before SLPFree.
      EXPECT_EQ(p, nullptr);
      continue;
    }
    EXPECT_STREQ(p->s_pcSrvType, u.type);
    EXPECT_STREQ(p->s_pcHost, u.host);
    EXPECT_EQ(p->s_iPort, u.port);
    EXPECT_STREQ(p->s_pcSrvPart, u.part);
    EXPECT_STREQ(p->s_pcNetFamily, "");
    SLPFree(p);
  }
}

TEST(SlpMatch, AttributeValuesComeAsWritten) {
  const char *list =
      "(service=temperatureStream),(instance=base),(address=10.0.0.7),(port=50624),(unitname=BOW ), (unitmodel=12), "
      "(macaddress=00:11:22:33:44:55), (source=0),keyword,(multi=1,2)";
  // Tags match whole and without regard to case, so "unit" does not find unitname. Blanks inside a
  // value stay, as in "BOW ". A keyword without a value is present with an empty text, which is
  // different from being absent.
  struct CASE {
    const char *tag;
    const char *value;  // nullptr: absent
  } cases[] = {{"unitname", "BOW "}, {"unitmodel", "12"}, {"MACADDRESS", "00:11:22:33:44:55"},
               {"source", "0"},      {"keyword", ""},     {"multi", "1,2"},
               {"port", "50624"},    {"queue", nullptr},  {"unit", nullptr}};
  for (const CASE &c : cases) {
    char *v = nullptr;
    const SLPError e = SLPParseAttrs(list, c.tag, &v);
    if (c.value == nullptr) {
      EXPECT_NE(e, SLP_OK) << c.tag;
      EXPECT_EQ(v, nullptr);
    } else {
      ASSERT_EQ(e, SLP_OK) << c.tag;
      EXPECT_STREQ(v, c.value);
      SLPFree(v);
    }
  }
  char *v = nullptr;
  // An unclosed pair, a nested parenthesis, an empty tag and a stray closing parenthesis each
  // spoil the list.
  for (const char *broken : {"(a=1", "(a=(1))", "(=1)", "a)"}) {
    EXPECT_NE(SLPParseAttrs(broken, "a", &v), SLP_OK) << broken;
  }
}

TEST(SlpMatch, SearchFilters) {
  std::vector<SLP_ATTRIBUTE> attrs;
  ASSERT_TRUE(SLP_WIRE_bParseAttributes(
      "(service=gpsStream),(instance=base),(address=10.0.0.7),(port=50560),(unitname=Bow Unit),(fix=5),flag", &attrs));
  // parsed tells a malformed filter from one that just does not match; a malformed one must not
  // match either. Values ignore case, and blanks are trimmed and squeezed, so "  bow   unit "
  // equals "Bow Unit". A lone * asks whether the attribute is there, and fix>=4 compares as
  // numbers with the 5 in the list.
  struct CASE {
    const char *filter;
    bool parsed, match;
  } cases[] = {
      {"", true, true},
      {"(instance=base)", true, true},
      {"(INSTANCE=BASE)", true, true},
      {"(&(instance=base)(address=10.0.0.7))", true, true},
      {"(&(instance=base)(address=10.0.0.8))", true, false},
      {"(|(instance=aux)(port=50560))", true, true},
      {"(!(instance=aux))", true, true},
      {"(unitname=bow*)", true, true},
      {"(unitname=*unit)", true, true},
      {"(unitname=  bow   unit )", true, true},
      {"(fix>=4)", true, true},
      {"(fix<=4)", true, false},
      {"(flag=*)", true, true},
      {"(queue=*)", true, false},
      {"(&(instance=base)", false, false},
      {"(instance=base))", false, false},
      {"instance=base", false, false},
      {"(&)", false, false},
      {"(=x)", false, false},
  };
  for (const CASE &c : cases) {
    // Starts as true, so a refused filter has to clear it actively.
    bool parsed = true;
    EXPECT_EQ(SLP_WIRE_bFilterMatches(c.filter, attrs, &parsed), c.match) << c.filter;
    EXPECT_EQ(parsed, c.parsed) << c.filter;
  }
  // Deep nesting from the network is refused, not recursed into.
  std::string deep(10000, '(');
  bool parsed = true;
  EXPECT_FALSE(SLP_WIRE_bFilterMatches(deep, attrs, &parsed));
  EXPECT_FALSE(parsed);
}

}  // namespace

namespace {

// The messages as UDP datagrams in a capture file of raw IPv4 packets
// (requests to port 427, answers from it).
void WriteCapture(const std::string &path, const std::vector<std::vector<U8>> &messages) {
  FILE *f = std::fopen(path.c_str(), "wb");
  // ASSERT_NE returns from the function it stands in, so this helper has to return void.
  ASSERT_NE(f, nullptr);
  // Both helpers write in the byte order of the host. A reader of the format recognises that order
  // from the first word of the file.
  auto put32 = [f](U32 v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [f](U16 v) { std::fwrite(&v, 2, 1, f); };
  put32(0xA1B2C3D4);
  // Format version 2.4, followed by time zone and accuracy, both 0, and the largest packet length.
  put16(2);
  put16(4);
  put32(0);
  put32(0);
  put32(65535);
  put32(101);  // raw IP
  U32 second = 0;
  for (const std::vector<U8> &m : messages) {
    // The function code is the second byte of a message. It decides the direction, because tshark
    // picks the SLP dissector by port 427.
    const bool request = m[1] == SLP_FN_SRVRQST || m[1] == SLP_FN_SRVREG || m[1] == SLP_FN_SRVDEREG ||
                         m[1] == SLP_FN_ATTRRQST || m[1] == SLP_FN_SRVTYPERQST;
    // 20 bytes of IPv4 header and 8 of UDP stand before the message.
    std::vector<U8> p(28 + m.size());
    const size_t total = 28 + m.size();
    // Network headers are high byte first, unlike the file's own fields: a message of 100 bytes
    // gives a total of 128, written as 0, 128. 17 is UDP.
    const U8 ip[20] = {
        0x45, 0, static_cast<U8>(total >> 8), static_cast<U8>(total), 0, 1, 0, 0, 64, 17, 0, 0, 10, 0, 0, 1, 10, 0,
        0,    2};
    std::memcpy(p.data(), ip, 20);
    const U16 sport = request ? 40000 : 427, dport = request ? 427 : 40000;
    const size_t udp = 8 + m.size();
    // The UDP length counts its own 8 bytes. A checksum of 0 means that none was computed.
    const U8 u[8] = {static_cast<U8>(sport >> 8),
                     static_cast<U8>(sport),
                     static_cast<U8>(dport >> 8),
                     static_cast<U8>(dport),
                     static_cast<U8>(udp >> 8),
                     static_cast<U8>(udp),
                     0,
                     0};
    std::memcpy(p.data() + 20, u, 8);
    std::memcpy(p.data() + 28, m.data(), m.size());
    // Each packet has a record header of seconds, microseconds, stored length and original length;
    // the two lengths agree because nothing is cut off.
    put32(++second);
    put32(0);
    put32(static_cast<U32>(p.size()));
    put32(static_cast<U32>(p.size()));
    std::fwrite(p.data(), 1, p.size(), f);
  }
  // Closing writes out what is still buffered, so tshark sees the complete file.
  std::fclose(f);
}

// Returns what the command printed, in pieces of up to 511 characters joined together. A command
// that cannot be started gives an empty text, and the exit status is not looked at.
std::string Shell(const std::string &cmd) {
  FILE *p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "";
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  pclose(p);
  return out;
}

}  // namespace

// An independent dissector reads every message as the function it is, with
// its texts where they belong and nothing malformed.
TEST(SlpWire, TsharkReadsEveryMessageWithoutFault) {
  if (std::system("command -v tshark > /dev/null 2>&1") != 0) GTEST_SKIP() << "tshark is not installed (scripts/deps)";
  std::vector<std::vector<U8>> messages;
  std::string expected;
  for (SLP_MESSAGE m : AllKinds()) {
    // m is a copy, so clearing the acknowledgement's error affects only this capture.
    if (m.u8Function == SLP_FN_SRVACK) m.u16Error = 0;
    messages.push_back(SLP_WIRE_Encode(m));
    // Frames count from 1, which is the size after the push. The two empty columns are the
    // malformed and expert fields, so the first line is 1, 1 and nothing more.
    expected += std::to_string(messages.size()) + "\t" + std::to_string(m.u8Function) + "\t\t\n";
  }
  const std::string path = testing::TempDir() + "slp_messages.pcap";
  WriteCapture(path, messages);
  const std::string out = Shell(
      "tshark -r " + path + " -T fields -e frame.number -e srvloc.function -e _ws.malformed -e _ws.expert 2>/dev/null");
  EXPECT_EQ(out, expected);
  const std::string texts = Shell("tshark -r " + path +
                                  " -T fields -e srvloc.url.url -e srvloc.srvreq.attrlist -e srvloc.attrrply.attrlist "
                                  "-e srvloc.srvreq.predicate 2>/dev/null");
  EXPECT_NE(texts.find("service:gpsStream.quorvalen://10.0.0.7:50560/base"), std::string::npos) << texts;
  // The blanks after the commas belong to the search text, so this also shows that they are sent
  // unchanged.
  EXPECT_NE(texts.find("(unitname=BOW), (unitmodel=12), (macaddress=00:11:22:33:44:55)"), std::string::npos) << texts;
  EXPECT_NE(texts.find("(queue=abc)"), std::string::npos) << texts;
  EXPECT_NE(texts.find("(&(instance=base))"), std::string::npos) << texts;
  std::remove(path.c_str());
}
