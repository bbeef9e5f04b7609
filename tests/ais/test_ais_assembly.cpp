// The sentence layer: fields and their checks, the assembly of messages in
// several sentences per port, channel and sequence id, the merge into the
// pool by message kind, and the library's own sentence check.
#include <cstring>

#include "ais_encoder.h"
#include "ais_test_support.h"

namespace {

// Checks how VDM sentences become pool targets: the splitting into fields, the joining of
// fragments, the refusals and the merging of message kinds. Messages are encoded from structs with
// known values, cut into sentences, fed through AisFeed and then looked up in the pool by MMSI.
// Half-assembled messages live in a manager shared by the whole process, not in the pool, so a
// test or table case starts with its own AisFreshPool, which resets both. The last test leaves the
// pool aside and checks ais_MsgCheck on complete lines with '!' and line end.
AisPosition Position(uint32_t mmsi, int heading = 44) {
  AisPosition m;
  m.mmsi = mmsi;
  m.heading = heading;
  return m;
}

// The limit of 200 characters is far above the longest message used here (71), so the list has one
// element. An empty writer would give an empty list and make the index invalid.
std::string OneSentence(const AisBitWriter &w, const std::string &channel = "A") {
  return AisSentences(w, "", channel, 200)[0];
}

// The fields as the sentence layer splits them.
std::vector<std::string> Fields(const std::string &sentence) {
  char fields[ais_manager::AIS_FIELD_COUNT][ais_manager::AIS_FIELD_SIZE];
  ais_manager::AISManager::ais_MsgBreak(sentence.c_str(), fields);
  // Each row is read as a C string up to its NUL, so an unused field has to come back terminated
  // to appear as "".
  return std::vector<std::string>(fields, fields + ais_manager::AIS_FIELD_COUNT);
}

}  // namespace

TEST(AisAssembly, OneSentenceInsertsThenUpdatesAndRefreshesTheTime) {
  AisFreshPool p;
  const std::string s = OneSentence(AisEncode(Position(211000001)));
  EXPECT_EQ(AisFeed(p.pool, {s}, 100)[0], AIS_OK);
  ASSERT_EQ(p.pool.NumOfTargets, 1u);
  EXPECT_EQ(p.pool.TargetStruct[0].ReceiveLastTime, 100);
  EXPECT_TRUE(p.pool.TargetStruct[0].aisInfo.validTarget);
  // The same sentence again, 60 later: the MMSI is matched to the existing entry, so the count
  // stays at 1 and only the reception time moves on.
  EXPECT_EQ(AisFeed(p.pool, {s}, 160)[0], AIS_OK);
  ASSERT_EQ(p.pool.NumOfTargets, 1u);
  EXPECT_EQ(p.pool.TargetStruct[0].ReceiveLastTime, 160);
}

TEST(AisAssembly, TwoFragmentsDecodeOnTheSecond) {
  AisFreshPool p;
  const auto s = AisSentences(AisEncode(AisStatic{}), "1");
  // 71 characters at the default 60 per fragment make two, of 60 and 11.
  ASSERT_EQ(s.size(), 2u);
  // AIS_OK here means the fragment was accepted, not that a message was decoded; the pool is still
  // empty. The fragment has to survive until the next, separate AisFeed call.
  EXPECT_EQ(AisFeed(p.pool, {s[0]})[0], AIS_OK);
  EXPECT_EQ(p.pool.NumOfTargets, 0u);
  EXPECT_EQ(AisFeed(p.pool, {s[1]})[0], AIS_OK);
  ASSERT_NE(p.Find(AisStatic{}.mmsi), nullptr);
  EXPECT_STREQ(p.Find(AisStatic{}.mmsi)->Name, "OCEAN TRADER");
}

// Fragments that do not follow each other in order are never glued to the
// bytes of another message: the message is dropped.
TEST(AisAssembly, FragmentsOutOfOrderDropTheMessage) {
  AisStatic a;
  AisStatic b;
  b.mmsi = 211999999;
  b.name = "OTHER";
  // 71 characters at 24 give 24, 24 and 23. Both messages use the same sequence id, channel and
  // port on purpose, so only the fragment order can tell them apart.
  const auto sa = AisSentences(AisEncode(a), "1", "A", 24);  // three fragments
  const auto sb = AisSentences(AisEncode(b), "1", "A", 24);
  ASSERT_EQ(sa.size(), 3u);
  struct Case {
    const char *what;
    std::vector<std::string> feed;
    std::vector<ERRORCODE> status;
  } cases[] = {
      {"orphan second fragment after a completed message",
       {sa[0], sa[1], sa[2], sb[1]},
       {AIS_OK, AIS_OK, AIS_OK, AIS_REM_REFUSED}},
      {"a gap", {sb[0], sb[2]}, {AIS_OK, AIS_REM_REFUSED}},
      {"a repeat", {sb[0], sb[1], sb[1], sb[2]}, {AIS_OK, AIS_OK, AIS_REM_REFUSED, AIS_REM_REFUSED}},
      {"a new first fragment starts over",
       {sb[0], sb[1], sb[0], sb[1], sb[2]},
       {AIS_OK, AIS_OK, AIS_OK, AIS_OK, AIS_OK}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh pool per case also clears the shared assembly; otherwise an unfinished message of
    // one case could be continued by the next.
    AisFreshPool p;
    EXPECT_EQ(AisFeed(p.pool, c.feed), c.status);
    // The last sentence fed in a case belongs to b, so b is in the pool exactly when that sentence
    // was accepted. In the repeat case the second sb[1] drops the message, and sb[2] then has
    // nothing to follow.
    const bool bLast = c.status.back() == AIS_OK;
    EXPECT_EQ(p.Find(b.mmsi) != nullptr, bLast);
  }
}

TEST(AisAssembly, InterleavedMessagesOfPortsChannelsAndSequencesStayApart) {
  AisStatic a;
  AisStatic b;
  b.mmsi = 244000002;
  b.name = "SECOND";
  // The two messages of a case differ in just one part of the key, so a part that the assembly
  // ignored would fail its own case.
  struct Case {
    const char *what;
    std::string seqA, chA, seqB, chB;
    U32 portA, portB;
  } cases[] = {
      {"sequence ids", "1", "A", "2", "A", 0, 0},
      {"channels", "1", "A", "1", "B", 0, 0},
      {"ports", "1", "A", "1", "A", 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    AisFreshPool p;
    const auto sa = AisSentences(AisEncode(a), c.seqA, c.chA, 40);
    const auto sb = AisSentences(AisEncode(b), c.seqB, c.chB, 40);
    ASSERT_EQ(sa.size(), 2u);
    // The order is first a, first b, second a, second b. If the keys collided, b's first fragment
    // would replace a's. The MMSI and name lie within the first 240 bits, thus in the first
    // fragment of 40 characters, so a would then be missing from the pool.
    EXPECT_EQ(AisFeed(p.pool, {sa[0]}, 1, c.portA)[0], AIS_OK);
    EXPECT_EQ(AisFeed(p.pool, {sb[0]}, 1, c.portB)[0], AIS_OK);
    EXPECT_EQ(AisFeed(p.pool, {sa[1]}, 1, c.portA)[0], AIS_OK);
    EXPECT_EQ(AisFeed(p.pool, {sb[1]}, 1, c.portB)[0], AIS_OK);
    ASSERT_NE(p.Find(a.mmsi), nullptr);
    ASSERT_NE(p.Find(b.mmsi), nullptr);
    EXPECT_STREQ(p.Find(a.mmsi)->Name, "OCEAN TRADER");
    EXPECT_STREQ(p.Find(b.mmsi)->Name, "SECOND");
  }
}

TEST(AisAssembly, FieldChecks) {
  // A position report fills 28 characters exactly, so "0" is its true fill count and the rows vary
  // one thing against a sound sentence.
  const std::string payload = AisEncode(Position(211000003)).Payload(nullptr);
  // Status and target are separate because AIS_OK does not imply a target: fragment 2 of 1 is
  // passed over without an error and stores nothing.
  struct Case {
    const char *count, *number, *seq, *channel, *fill;
    ERRORCODE status;
    bool bTarget;
  } cases[] = {
      {"1", "1", "", "A", "0", AIS_OK, true},
      {"1", "1", "", "B", "0", AIS_OK, true},
      {"1", "1", "", "1", "0", AIS_OK, true},
      {"1", "1", "", "2", "0", AIS_OK, true},
      {"1", "1", "", "", "0", AIS_OK, true},
      {"1", "1", "7", "A", "0", AIS_OK, true},
      {"1", "2", "", "A", "0", AIS_OK, false},  // ignored
      {"0", "1", "", "A", "0", AIS_REM_REFUSED, false},
      {"10", "1", "", "A", "0", AIS_REM_REFUSED, false},
      {"1", "0", "", "A", "0", AIS_REM_REFUSED, false},
      {"1", "1", "12", "A", "0", AIS_REM_REFUSED, false},
      {"1", "1", "", "C", "0", AIS_REM_REFUSED, false},
      {"1", "1", "", "3", "0", AIS_REM_REFUSED, false},
      {"1", "1", "", "A", "6", AIS_REM_REFUSED, false},
      {"1", "1", "", "A", "", AIS_REM_REFUSED, false},
      {"1", "1", "", "A", "x", AIS_REM_REFUSED, false},
      {"2", "3", "", "A", "0", AIS_REM_REFUSED, false},
  };
  for (const Case &c : cases) {
    // The "*00" is not computed. Rows that differ only in channel A or B cannot both have that
    // checksum, yet both expect AIS_OK, so the statuses here come from the fields alone.
    const std::string s = std::string("AIVDM,") + c.count + "," + c.number + "," + c.seq + "," + c.channel + "," +
                          payload + "," + c.fill + "*00";
    SCOPED_TRACE(s);
    AisFreshPool p;
    EXPECT_EQ(AisFeed(p.pool, {s})[0], c.status);
    EXPECT_EQ(p.pool.NumOfTargets, c.bTarget ? 1u : 0u);
  }
}

// The fill bits are checked before a fragment is kept: the message's next
// fragment then finds nothing to follow.
TEST(AisAssembly, BadFillBitsOnAFirstFragmentKeepNothing) {
  AisFreshPool p;
  const auto s = AisSentences(AisEncode(AisStatic{}), "4");
  // The payload has no comma, so the first ",0*" is the fill field. It becomes 9, outside the 0 to
  // 5 that six-bit characters allow.
  std::string bad = s[0];
  bad.replace(bad.find(",0*"), 2, ",9");
  // s[1] is sound in itself; its refusal proves that the bad first fragment was not kept.
  EXPECT_EQ(AisFeed(p.pool, {bad, s[1]}), (std::vector<ERRORCODE>{AIS_REM_REFUSED, AIS_REM_REFUSED}));
  EXPECT_EQ(p.pool.NumOfTargets, 0u);
}

// A payload longer than 63 characters stays one field; the sentence's fields
// after it keep their places.
TEST(AisAssembly, LongPayloadIsOneField) {
  const std::string s = OneSentence(AisEncode(AisStatic{}));
  const auto f = Fields(s);
  // 424 bits give 71 characters and 2 fill bits. The payload sits at index 4, so the fields count
  // from the fragment count and leave out the "AIVDM" identifier; the fill "2" comes without the
  // checksum behind it.
  EXPECT_EQ(f[4].size(), 71u);
  EXPECT_EQ(f[5], "2");
  EXPECT_EQ(f[6], "");
  AisFreshPool p;
  EXPECT_EQ(AisFeed(p.pool, {s})[0], AIS_OK);
  ASSERT_NE(p.Find(AisStatic{}.mmsi), nullptr);
  EXPECT_STREQ(p.Find(AisStatic{}.mmsi)->Destination, "NEW YORK");
}

TEST(AisAssembly, SentencesBeyondTheLimitOrTooShortAreRefused) {
  AisFreshPool p;
  // 13 characters of header, 140 of payload and 2 of fill make 155 in all. The fields themselves
  // are well formed, so the length is what gets it refused.
  std::string longer = "AIVDM,1,1,,A," + std::string(140, '0') + ",0";
  EXPECT_EQ(AisFeed(p.pool, {longer})[0], AIS_REM_REFUSED);
  for (const char *s : {"", "AIVD", "AIVDM", "AIVDM,", "AIVDM,*00"}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(AisFeed(p.pool, {s})[0], AIS_REM_REFUSED);
  }
  EXPECT_EQ(p.pool.NumOfTargets, 0u);
  U32 count = 0, number = 0, t = 0;
  EXPECT_EQ(ais_DecodeVDM(&p.pool, &count, &number, nullptr, &t), AIS_ERR_NULL);
  // The fragment count and number come back only from sound first fields.
  char good[] = "AIVDM,2,1,3,A,55M:IfP2,0*00";
  EXPECT_EQ(ais_DecodeVDM(&p.pool, &count, &number, good, &t), AIS_OK);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(number, 1u);
  char bad[] = "AIVDM,0,1,3,A,55M:IfP2,0*00";
  // 7 is a marker that neither sentence contains: finding it afterwards shows that a refused
  // sentence leaves the caller's values untouched.
  count = number = 7;
  EXPECT_EQ(ais_DecodeVDM(&p.pool, &count, &number, bad, &t), AIS_REM_REFUSED);
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(number, 7u);
}

TEST(AisAssembly, TypesNotDecodedChangeNothing) {
  for (int type : {4, 6, 21, 27}) {
    SCOPED_TRACE(type);
    AisBitWriter w;
    // 6 + 2 + 30 + 130 = 168 bits, as long as a position report. The 130-bit field uses the part
    // of Put for bits beyond 64.
    w.Put(6, type).Put(2, 0).Put(30, 211000004).Put(130, 0);
    AisFreshPool p;
    EXPECT_EQ(AisFeed(p.pool, {OneSentence(w)})[0], AIS_OK);
    EXPECT_EQ(p.pool.NumOfTargets, 0u);
  }
}

TEST(AisAssembly, MergeKeepsWhatAKindDoesNotCarry) {
  AisFreshPool p;
  AisStatic voyage;
  voyage.mmsi = 211000005;
  AisFeed(p.pool, {OneSentence(AisEncode(Position(voyage.mmsi, 90)))});
  AisFeed(p.pool, {OneSentence(AisEncode(voyage))});
  // The pointer leads into the pool's own target array, so after the later feed it shows the
  // updated entry without a new search.
  const aisTargetINFO *t = p.Find(voyage.mmsi);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->validityFlag[SHIPPOS_FLAG_INDEX]);
  EXPECT_TRUE(t->validityFlag[SOG_FLAG_INDEX]);
  // The encoder's default speed of 123 is in tenths. It came with the position report and must
  // outlive the type 5 message, which carries no speed.
  EXPECT_DOUBLE_EQ(t->Sog, 12.3);
  EXPECT_STREQ(t->Name, "OCEAN TRADER");
  EXPECT_STREQ(t->CallSign, "WDC1234");
  EXPECT_EQ(t->ShipType, 70);
  EXPECT_EQ(t->LastMsg, 5);
  // A heading of 511 marks the heading invalid and keeps the old value.
  AisFeed(p.pool, {OneSentence(AisEncode(Position(voyage.mmsi, 511)))});
  // 511 is nine one bits, the largest value of the heading field. The 90 checked next dates from
  // the first position report.
  EXPECT_FALSE(t->validityFlag[TRUEHEAD_FLAG_INDEX]);
  EXPECT_EQ(t->TrueHeading, 90u);
  EXPECT_TRUE(t->validityFlag[NAME_FLAG_INDEX]);
}

TEST(AisAssembly, BinaryMessageSentencesEnterNothing) {
  AisFreshPool p;
  U32 count = 0, number = 0, t = 0;
  // Both sentences are well formed and return AIS_OK, so the empty pool shows that their content
  // is not taken as a target, even though this one names an MMSI.
  char abm[] = "AIABM,1,1,0,211000006,1,6,15@aA<tD,0*00";
  char bbm[] = "AIBBM,1,1,0,1,8,15@aA<tD,0*00";
  EXPECT_EQ(ais_DecodeABM(&p.pool, &count, &number, abm, &t), AIS_OK);
  EXPECT_EQ(ais_DecodeBBM(&p.pool, &count, &number, bbm, &t), AIS_OK);
  EXPECT_EQ(p.pool.NumOfTargets, 0u);
}

TEST(AisMsgCheck, ChecksumCodesAndTheQuestionMark) {
  const std::string good = "!" + AisSentence(1, 1, "", "A", "13u@etPv2;0n:dDPwUM1U1Cb069D<", 0) + "\r\n";
  struct Case {
    const char *what;
    std::string text;
    ERRORCODE status;
    ais_manager::enCode_ais code;
  };
  std::string question = good;
  // The checksum is still the one computed with '<'. Since '<' and '?' differ in their low two
  // bits, the line matches only once the character is put back.
  question[question.rfind('<')] = '?';  // the receiver wrote '<' as '?'
  std::string wrong = good;
  // Picks a digit that differs from the right one whatever it is, so the case stays wrong if the
  // payload above is changed.
  wrong[wrong.find('*') + 1] = wrong[wrong.find('*') + 1] == '0' ? '1' : '0';
  std::string notHex = good;
  notHex[notHex.find('*') + 1] = 'G';
  const Case cases[] = {
      {"good", good, AIS_OK, ais_manager::AIS_VDM},
      {"question mark read as '<'", question, AIS_OK, ais_manager::AIS_VDM},
      {"wrong checksum", wrong, AIS_REM_CHECKSUM, ais_manager::AIS_NO_CODE},
      {"digit not hexadecimal", notHex, AIS_REM_CHECKSUM, ais_manager::AIS_NO_CODE},
      {"no checksum", "!AIVDO,1,1,,A,13u?etPv2;0n,0\r\n", AIS_OK, ais_manager::AIS_VDO},
      {"no '!'", "AIVDM,1,1,,A,1,0*00\r\n", AIS_REM_UNRECOGNISED, ais_manager::AIS_NO_CODE},
      {"unknown code", "!AIXYZ,1*" + std::string("00") + "\r\n", AIS_REM_UNRECOGNISED, ais_manager::AIS_NO_CODE},
      {"no end", "!AIVDM,1,1,,A,1,0", AIS_REM_UNRECOGNISED, ais_manager::AIS_NO_CODE},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<char> text(c.text.begin(), c.text.end());
    text.push_back(0);
    // Preset to the value that the failing cases expect, so they prove that no code is reported,
    // not whether the call writes one.
    ais_manager::enCode_ais code = ais_manager::AIS_NO_CODE;
    EXPECT_EQ(ais_MsgCheck(text.data(), &code), c.status);
    EXPECT_EQ(code, c.code);
    // The check repairs the caller's buffer in place, which is why the text is copied into a
    // writable, terminated vector first.
    if (c.text == question) {
      EXPECT_EQ(std::string(text.data()), good);
    }
  }
  EXPECT_EQ(ais_MsgCheck(nullptr, nullptr), AIS_ERR_NULL);
}
