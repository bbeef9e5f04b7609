// Items, writes and reads: priority arbitration, time-outs, validity,
// deletion, attributes and iteration order.
#include <algorithm>
#include <atomic>
#include <thread>

#include "database/h_database_position.h"
#include "db_test_support.h"

using dbtest::g_tNow;
using DatabaseStore = dbtest::StoreTest;

namespace {

// Exercises the data store through its public calls: typed writes and reads, deletion, defaults,
// iteration by first letter and the paired position. The fixture empties the store before each
// test and supplies a clock that moves only when a test changes g_tNow, so expiry is exact and
// needs no waiting. The bUpdateValue and bUpdateEverything calls return TRUE when the offered
// value was turned down and FALSE when the store holds it, so EXPECT_FALSE around a write means
// success. A smaller priority number is the more important one.
const FOURCHARID ILAT = FCID("ILAT");

}  // namespace

TEST_F(DatabaseStore, MissingItemFetchesFalseAndWritesNothing) {
  U32 u32Value = 77;
  BOOLEAN bValid = TRUE;
  // Filled with recognisable contents, so that a miss which overwrites the caller's attributes
  // would show.
  DB_ATTRIBUTES extra = {D_SPEED, nullptr, 5};
  EXPECT_FALSE(H_DATABASE_bFetchU32(ILAT, &u32Value, &bValid, &extra));
  EXPECT_EQ(u32Value, 77u);
  // The validity flag is the one output a miss does write: it drops from TRUE to FALSE, while
  // value and attributes keep what the caller put there.
  EXPECT_FALSE(bValid);
  EXPECT_EQ(extra.DataType, D_SPEED);
  // Every out-pointer may be null.
  EXPECT_FALSE(H_DATABASE_bFetch(ILAT, nullptr, nullptr, nullptr));
}

TEST_F(DatabaseStore, GpsSourcesArbitrateByPriorityAndTimeOut) {
  // Priority 6 with a 4 s time-out holds the item against priority 7 ...
  EXPECT_FALSE(H_DATABASE_bUpdateEverythingS32(ILAT, 600, P_EXTERNAL_GPS, D_POSITION_LAT_MM, nullptr, 4));
  // TRUE is the refusal: 700 differs from the held 600 and priority 7 is weaker than 6.
  EXPECT_TRUE(H_DATABASE_bUpdateValueS32(ILAT, 700, P_INTERNAL_GPS));
  S32 s32Value = 0;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchS32(ILAT, &s32Value, &bValid, nullptr));
  EXPECT_EQ(s32Value, 600);
  EXPECT_TRUE(bValid);

  // ... still 1 s before it expires ...
  g_tNow += 3;
  // Three seconds after the write the 4 s time-out still protects the value.
  EXPECT_TRUE(H_DATABASE_bUpdateValueS32(ILAT, 701, P_INTERNAL_GPS));

  // ... and not once it has expired.
  g_tNow += 2;
  // Five seconds after the write it has expired. Expiry alone removes nothing: the old 600 stays
  // readable until some writer replaces it.
  ASSERT_TRUE(H_DATABASE_bFetchS32(ILAT, &s32Value, &bValid, nullptr));
  EXPECT_EQ(s32Value, 600);
  EXPECT_FALSE(bValid) << "an expired value is still fetched, marked invalid";
  EXPECT_FALSE(H_DATABASE_bUpdateValueS32(ILAT, 702, P_INTERNAL_GPS));
  ASSERT_TRUE(H_DATABASE_bFetchS32(ILAT, &s32Value, &bValid, nullptr));
  EXPECT_EQ(s32Value, 702);
  EXPECT_TRUE(bValid);

  // Now priority 7 owns it: an equal priority is accepted, a lower one (8) is not.
  EXPECT_FALSE(H_DATABASE_bUpdateValueS32(ILAT, 703, P_INTERNAL_GPS));
  // Refused without any time passing: the successful writes at priority 7 made that the level to
  // beat, no longer the original 6.
  EXPECT_TRUE(H_DATABASE_bUpdateValueS32(ILAT, 800, P_REMOTE_EXTERNAL_GPS));
  // A more important source always wins.
  EXPECT_FALSE(H_DATABASE_bUpdateValueS32(ILAT, 600, P_EXTERNAL_GPS));
}

// The result tells whether the store now holds the offered value, not whether this writer was
// accepted. Offering 5 at a weaker priority gives FALSE because 5 is already there; offering 6
// gives TRUE.
TEST_F(DatabaseStore, WriteOfTheHeldValueReportsAcceptance) {
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CVEW"), 5, P_NORMAL));
  // A refused offer of the value already held is not a refusal the caller can see.
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CVEW"), 5, P_DEFAULT_SETTING));
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("CVEW"), 6, P_DEFAULT_SETTING));
}

TEST_F(DatabaseStore, NeverExpiringValueIsKeptByTheMoreImportantWriterForGood) {
  H_DATABASE_bUpdateValueU32(FCID("SLNG"), 3, P_NORMAL);
  // Ten years of seconds. A plain bUpdateValue on a new item sets no time-out, so age never opens
  // it to a weaker writer.
  g_tNow += 10 * 365 * 24 * 3600;
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), 4, P_DEFAULT_SETTING));
  BOOLEAN bValid = FALSE;
  U32 u32Value = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("SLNG"), &u32Value, &bValid, nullptr));
  EXPECT_EQ(u32Value, 3u);
  EXPECT_TRUE(bValid);
}

TEST_F(DatabaseStore, SettingTheClockInvalidatesEveryFiniteValue) {
  H_DATABASE_bUpdateEverythingU32(FCID("ISPD"), 1, P_NORMAL, D_SPEED, nullptr, 10);
  H_DATABASE_bUpdateEverythingU32(FCID("SUSP"), 2, P_NORMAL, D_UNITS, nullptr, DB_TIMEOUT_NEVER);
  BOOLEAN bValid = FALSE;
  // Both jumps count from the starting time and do not add up. The second puts the clock at
  // 996,400, before the write at 1,000,000, and a value from the future must count as expired just
  // like one five years old.
  for (time_t tJump : {time_t{5} * 365 * 24 * 3600, time_t{-3600}}) {
    g_tNow = 1'000'000 + tJump;
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("ISPD"), nullptr, &bValid, nullptr));
    EXPECT_FALSE(bValid) << "clock moved by " << tJump;
    ASSERT_TRUE(H_DATABASE_bFetch(FCID("SUSP"), nullptr, &bValid, nullptr));
    EXPECT_TRUE(bValid) << "clock moved by " << tJump;
  }
  // Written again, it is valid again.
  H_DATABASE_bUpdateValueU32(FCID("ISPD"), 1, P_NORMAL);
  // The clock still stands an hour before the first write; the rewrite is valid because it is
  // stamped with the time as it is now.
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("ISPD"), nullptr, &bValid, nullptr));
  EXPECT_TRUE(bValid);
}

TEST_F(DatabaseStore, DeletedEntryHoldsNoValueAndTakesAnyWriter) {
  H_DATABASE_bUpdateEverythingU32(FCID("CABC"), 9, P_HIGHEST, D_PERCENT, nullptr, DB_TIMEOUT_NEVER);
  H_DATABASE_vDeleteEntry(FCID("CABC"));
  U32 u32Value = 0;
  EXPECT_FALSE(H_DATABASE_bFetchU32(FCID("CABC"), &u32Value, nullptr, nullptr));
  // The deletion also gives up ownership: P_UNOWNED gets in although the deleted value was written
  // with P_HIGHEST.
  EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("CABC"), 4, P_UNOWNED));
  DB_ATTRIBUTES extra{};
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("CABC"), &u32Value, nullptr, &extra));
  EXPECT_EQ(u32Value, 4u);
  EXPECT_EQ(extra.DataType, D_PERCENT) << "attributes survive the deletion";
  H_DATABASE_vDeleteEntry(FCID("NONE"));  // a missing id is no error
}

TEST_F(DatabaseStore, UpdateEverythingSetsAttributesAndZeroTimeOutKeepsTheOldOne) {
  // Static because the store keeps the pointer to this table rather than the text; a table must
  // live as long as an item refers to it. Languages without an initialiser are null.
  static const char *const label[NUMBER_OF_LANGUAGES] = {"Speed"};
  const FOURCHARID id = FCID("IWSP");
  H_DATABASE_bUpdateEverythingFloat(id, 2.5f, P_NORMAL, D_SPEED, label, 30);
  // The zero time-out is the only argument that means "leave as it is". The null text is taken
  // literally and clears the label, and the data type is replaced too.
  H_DATABASE_bUpdateEverythingFloat(id, 3.5f, P_NORMAL, D_DEPTH, nullptr, 0);
  float fValue = 0;
  DB_ATTRIBUTES extra{};
  ASSERT_TRUE(H_DATABASE_bFetchFloat(id, &fValue, nullptr, &extra));
  EXPECT_EQ(fValue, 3.5f);
  EXPECT_EQ(extra.DataType, D_DEPTH);
  EXPECT_EQ(extra.ppcText, nullptr);
  EXPECT_EQ(extra.u32TimeOut, 30u);

  // An item first made with a zero time-out does not expire at once.
  H_DATABASE_bUpdateEverythingU32(FCID("INEW"), 1, P_NORMAL, D_UNKNOWN, nullptr, 0);
  g_tNow += 100;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("INEW"), nullptr, &bValid, &extra));
  EXPECT_TRUE(bValid);
  // A new item has no older time-out to keep, so zero turns into DB_TIMEOUT_NEVER and the value is
  // still valid 100 s later.
  EXPECT_EQ(extra.u32TimeOut, DB_TIMEOUT_NEVER);
}

TEST_F(DatabaseStore, RefusedWriterDescribesAnUndescribedItemOnly) {
  static const char *const label[NUMBER_OF_LANGUAGES] = {"Depth"};
  H_DATABASE_bUpdateValueU32(FCID("IDPT"), 1, P_HIGHEST);  // no data type, no text, never
  // The value 2 is refused, yet type, text and time-out are taken over, because the more important
  // writer gave none of them. A description can thus come from a different writer than the value.
  EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(FCID("IDPT"), 2, P_NORMAL, D_DEPTH, label, 8));
  DB_ATTRIBUTES extra{};
  U32 u32Value = 0;
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IDPT"), &u32Value, nullptr, &extra));
  EXPECT_EQ(u32Value, 1u);
  EXPECT_EQ(extra.DataType, D_DEPTH);
  // Compares addresses, not text: the store hands back the very table it was given.
  EXPECT_EQ(extra.ppcText, label);
  EXPECT_EQ(extra.u32TimeOut, 8u);
  // Once described, a refused writer changes nothing.
  EXPECT_TRUE(H_DATABASE_bUpdateEverythingU32(FCID("IDPT"), 2, P_NORMAL, D_SPEED, nullptr, 9));
  // The held value is still 1, and the second refused writer finds a described item, so D_SPEED
  // and 9 are dropped along with its value.
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IDPT"), &u32Value, nullptr, &extra));
  EXPECT_EQ(extra.DataType, D_DEPTH);
  EXPECT_EQ(extra.u32TimeOut, 8u);
}

TEST_F(DatabaseStore, TypedFormsKeepTheirBits) {
  H_DATABASE_bUpdateValueFloat(FCID("IFLT"), -1.25f, P_NORMAL);
  H_DATABASE_bUpdateValueS32(FCID("IS32"), -5, P_NORMAL);
  // Only the lowest byte, 0x01, comes back through the Boolean read; the higher bits are cut off
  // rather than folded into a truth value.
  H_DATABASE_bUpdateValueU32(FCID("IBOO"), 0x1234501u, P_NORMAL);
  int anchor = 0;
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("DSFB"), &anchor, P_NORMAL, D_POINTER, nullptr, DB_TIMEOUT_NEVER);

  float fValue = 0;
  S32 s32Value = 0;
  U32 u32Value = 0;
  BOOLEAN bValue = FALSE;
  void *pvValue = nullptr;
  ASSERT_TRUE(H_DATABASE_bFetchFloat(FCID("IFLT"), &fValue, nullptr, nullptr));
  EXPECT_EQ(fValue, -1.25f);
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("IS32"), &s32Value, nullptr, nullptr));
  EXPECT_EQ(s32Value, -5);
  // The typed reads do not convert: -5 read as unsigned gives its two's complement pattern.
  ASSERT_TRUE(H_DATABASE_bFetchU32(FCID("IS32"), &u32Value, nullptr, nullptr));
  EXPECT_EQ(u32Value, 0xFFFFFFFBu);
  ASSERT_TRUE(H_DATABASE_bFetchBoolean(FCID("IBOO"), &bValue, nullptr, nullptr));
  EXPECT_EQ(bValue, 1) << "the low byte";
  ASSERT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("DSFB"), &pvValue, nullptr, nullptr));
  EXPECT_EQ(pvValue, &anchor) << "the whole 64-bit pointer";
  EXPECT_TRUE(H_DATABASE_bFetchVoidPointer(FCID("DSFB"), nullptr, nullptr, nullptr));
}

TEST_F(DatabaseStore, PointerItemsCompareTheWholePointer) {
  // Two pointers equal in their low 32 bits are different values.
  void *pvLow = reinterpret_cast<void *>(uintptr_t{0x0000000100001000});
  // Both addresses end in 0x00001000 and differ only in the upper half, 1 against 2. They are
  // compared and never dereferenced.
  void *pvHigh = reinterpret_cast<void *>(uintptr_t{0x0000000200001000});
  H_DATABASE_bUpdateEverythingVoidPointer(FCID("DSFB"), pvLow, P_HIGHEST, D_POINTER, nullptr, DB_TIMEOUT_NEVER);
  // TRUE needs both a weaker writer and a different value. A comparison of the low 32 bits would
  // find the two equal and return FALSE.
  EXPECT_TRUE(H_DATABASE_bUpdateValueVoidPointer(FCID("DSFB"), pvHigh, P_NORMAL));
}

TEST_F(DatabaseStore, ReadOrSetDefaultStoresOnceThenReads) {
  const DB_ATTRIBUTES attributes = {D_UNITS, nullptr, DB_TIMEOUT_NEVER};
  DB_DATA_TYPE dbValue{};
  dbValue.u32Val = 3;
  // The value parameter works both ways: it brings the default in and carries the held value out.
  // Here nothing is held, so 3 is stored and comes back unchanged.
  H_DATABASE_vReadOrSetDefault(FCID("SVEW"), &dbValue, P_NORMAL, &attributes);
  EXPECT_EQ(dbValue.u32Val, 3u);

  // The held value wins over a second default; the attributes are replaced.
  const DB_ATTRIBUTES other = {D_PERCENT, nullptr, 50};
  dbValue.u32Val = 9;
  // Even P_HIGHEST does not replace a held value through this call; the caller's 9 is overwritten
  // with 3. Only the attributes are taken from the caller.
  H_DATABASE_vReadOrSetDefault(FCID("SVEW"), &dbValue, P_HIGHEST, &other);
  EXPECT_EQ(dbValue.u32Val, 3u);
  DB_ATTRIBUTES extra{};
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetch(FCID("SVEW"), nullptr, &bValid, &extra));
  EXPECT_EQ(extra.DataType, D_PERCENT);
  EXPECT_EQ(extra.u32TimeOut, 50u);

  // The default was stored with priority 2: priority 14 cannot replace it.
  EXPECT_TRUE(H_DATABASE_bUpdateValueU32(FCID("SVEW"), 4, P_DEFAULT_SETTING));
}

TEST_F(DatabaseStore, IterationVisitsEachMatchingItemOnceInStoreOrder) {
  // Ids that share a bucket come back in creation order.
  auto bucket = [](FOURCHARID id) { return (id ^ (id >> 10) ^ (id >> 5)) & 0x1FF; };
  // The bucket formula above has to agree with the store's own, since the expected order is
  // computed from it. It keeps nine bits, which gives 512 buckets.
  std::vector<FOURCHARID> sameBucket;
  const FOURCHARID first = FCID("TAAA");
  // The limit keeps the step within 24 bits, so the shift by 8 loses nothing.
  for (U32 u32Step = 1; sameBucket.size() < 2 && u32Step < 0x1000000; ++u32Step) {
    const FOURCHARID candidate = first + (u32Step << 8);  // keep the letter 'T'
    if (bucket(candidate) == bucket(first)) {
      sameBucket.push_back(candidate);
    }
  }
  // Must stop the test here, because both elements are indexed below.
  ASSERT_EQ(sameBucket.size(), 2u);

  // The ids that share a bucket are created as larger, smallest, middle, so neither ascending nor
  // descending id order could pass for creation order.
  const std::vector<FOURCHARID> tasks = {FCID("TNVR"), FCID("TMNU"),  FCID("TKBD"), FCID("TDSP"),
                                         FCID("TALR"), sameBucket[1], first,        sameBucket[0]};
  U32 u32Mailbox = 1;
  for (FOURCHARID id : tasks) {
    H_DATABASE_bUpdateEverythingU32(id, u32Mailbox++, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER);
  }
  // The next four lines add items the iteration must pass over: a wrong first letter, a
  // subscription that never got a value, and a value since deleted.
  H_DATABASE_bUpdateValueU32(FCID("SMDL"), 290, P_NORMAL);              // another letter
  H_DATABASE_bRegisterForDataWithConditions(FCID("TXXX"), 5, 1, 0, 0);  // 'T' item without value
  H_DATABASE_bUpdateValueU32(FCID("TDEL"), 99, P_NORMAL);
  H_DATABASE_vDeleteEntry(FCID("TDEL"));

  std::vector<std::pair<U32, FOURCHARID>> expected;  // (bucket, position in creation order)
  for (FOURCHARID id : tasks) expected.push_back({bucket(id), id});
  // Compares buckets alone. The stable sort then leaves ids of one bucket in the order they were
  // pushed, which is the order of creation; std::sort could swap them.
  std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = 'T';
  // FALSE marks a fresh iteration. The structure carries the position from call to call, so the
  // same one has to be passed each time and not cleared in between.
  control.__bNotFirst = FALSE;
  std::vector<FOURCHARID> seen;
  while (H_DATABASE_bFetchNextBeginningWith(&control)) {
    seen.push_back(control.id);
    EXPECT_TRUE(control.bValid);
    EXPECT_EQ(control.extras.DataType, D_MAILBOX);
    // Ends the loop if the iterator should return items twice or never finish.
    ASSERT_LE(seen.size(), tasks.size());
  }
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i], expected[i].second) << "position " << i;
  }
  // The same-bucket pair keeps its creation order.
  const auto pos = [&](FOURCHARID id) { return std::find(seen.begin(), seen.end(), id) - seen.begin(); };
  EXPECT_LT(pos(sameBucket[1]), pos(first));
  EXPECT_LT(pos(first), pos(sameBucket[0]));
  // An exhausted iterator stays exhausted.
  EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&control));
}

TEST_F(DatabaseStore, IterationRefusesALetterThatIsNoUpperCaseLetter) {
  // An item with the letter 's' does exist, so its refusal below is not just an empty result.
  H_DATABASE_bUpdateValueU32(FCID("sabc"), 1, P_NORMAL);
  // '@' and '[' are the direct neighbours of 'A' and 'Z' in ASCII, which tests both ends of the
  // range.
  for (BYTE cMatch : {BYTE{'s'}, BYTE{0}, BYTE{'@'}, BYTE{'['}}) {
    MULTI_FETCH_CONTROL_STRUCTURE control{};
    control.cMatch = cMatch;
    EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&control)) << int{cMatch};
  }
}

TEST_F(DatabaseStore, IterationSeesItemsCreatedAheadOfIt) {
  H_DATABASE_bUpdateValueU32(FCID("CAAA"), 1, P_NORMAL);
  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = 'C';
  ASSERT_TRUE(H_DATABASE_bFetchNextBeginningWith(&control));
  EXPECT_EQ(control.id, FCID("CAAA"));
  // Created meanwhile in the same chain, after the item returned.
  const FOURCHARID id = FCID("CAAA");
  FOURCHARID later = 0;
  // Looks for an id with the same first letter and bucket as CAAA. Adding multiples of 256 leaves
  // the low byte, the letter, untouched.
  for (U32 u32Step = 1; later == 0; ++u32Step) {
    const FOURCHARID candidate = id + (u32Step << 8);
    if (((candidate ^ (candidate >> 10) ^ (candidate >> 5)) & 0x1FF) == ((id ^ (id >> 10) ^ (id >> 5)) & 0x1FF)) {
      later = candidate;
    }
  }
  // New items go to the end of their chain, behind CAAA, where the iterator stands. The next call
  // must therefore look at the chain again instead of relying on what followed CAAA earlier.
  H_DATABASE_bUpdateValueU32(later, 2, P_NORMAL);
  ASSERT_TRUE(H_DATABASE_bFetchNextBeginningWith(&control));
  EXPECT_EQ(control.id, later);
  EXPECT_FALSE(H_DATABASE_bFetchNextBeginningWith(&control));
}

TEST_F(DatabaseStore, InitEmptiesTheStore) {
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 3, P_NORMAL);
  // Registered after the value was written, so the store holds both a value and a subscription
  // when it is emptied.
  H_DATABASE_bRegisterForDataWithConditions(FCID("CCST"), 20, TRUE, FALSE, FALSE);
  H_DATABASE_vInit();
  EXPECT_FALSE(H_DATABASE_bFetch(FCID("CCST"), nullptr, nullptr, nullptr));
  // The old subscription went with the store.
  H_DATABASE_bUpdateValueU32(FCID("CCST"), 4, P_NORMAL);
  EXPECT_TRUE(dbtest::drain(20).empty());
}

// Each thread writes 200 items of its own and also the shared WALL, so the threads compete both in
// adding items and in updating one. Only a thread's own item is read back, since WALL may have
// been changed by another thread meanwhile.
TEST_F(DatabaseStore, ConcurrentWritersLoseNothing) {
  // Threads that are no task still exclude each other in the store.
  constexpr int kThreads = 4;
  constexpr U32 kItems = 200;
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([t] {
      for (U32 u32Item = 0; u32Item < kItems; ++u32Item) {
        // The thread picks the second letter and the item number the third byte; 0 to 199 fits in
        // a byte, so no two ids coincide. The final 'x' keeps them apart from WALL.
        const FOURCHARID id = FCID('W', static_cast<char>('A' + t), static_cast<char>(u32Item & 0xFF), 'x');
        H_DATABASE_bUpdateValueU32(id, u32Item, P_NORMAL);
        H_DATABASE_bUpdateValueU32(FCID("WALL"), u32Item, P_NORMAL);
        U32 u32Back = 0;
        EXPECT_TRUE(H_DATABASE_bFetchU32(id, &u32Back, nullptr, nullptr));
        EXPECT_EQ(u32Back, u32Item);
      }
    });
  }
  // The count below is exact only after every writer has finished.
  for (std::thread &writer : writers) writer.join();

  MULTI_FETCH_CONTROL_STRUCTURE control{};
  control.cMatch = 'W';
  size_t count = 0;
  while (H_DATABASE_bFetchNextBeginningWith(&control)) ++count;
  // 4 * 200 own items plus the one shared WALL makes 801; a lost insertion or a duplicated WALL
  // would change it.
  EXPECT_EQ(count, kThreads * kItems + 1);
}

// The result of bUpdatePosition runs the other way from the single-value writes: TRUE means both
// coordinates were stored, FALSE that they were refused.
TEST_F(DatabaseStore, ThePositionIsWrittenAndReadAsOne) {
  // Described and arbitrated as two typed writes would be.
  EXPECT_TRUE(H_DATABASE_bUpdatePosition(6094667, 1282080, P_EXTERNAL_GPS, 4));
  DB_ATTRIBUTES extra{};
  S32 s32Value = 0;
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILAT"), &s32Value, nullptr, &extra));
  EXPECT_EQ(s32Value, 6094667);
  EXPECT_EQ(extra.DataType, D_POSITION_LAT_MM);
  EXPECT_EQ(extra.u32TimeOut, 4u);
  ASSERT_TRUE(H_DATABASE_bFetchS32(FCID("ILON"), &s32Value, nullptr, &extra));
  EXPECT_EQ(s32Value, 1282080);
  EXPECT_EQ(extra.DataType, D_POSITION_LON_MM);
  // A worse source is refused for both while the position is fresh.
  EXPECT_FALSE(H_DATABASE_bUpdatePosition(1, 2, P_INTERNAL_GPS, 4));
  // Reading both back after the refusal shows that neither half of the worse position got in.
  S32 s32Lat = 0, s32Lon = 0;
  BOOLEAN bValid = FALSE;
  ASSERT_TRUE(H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, &bValid));
  EXPECT_EQ(s32Lat, 6094667);
  EXPECT_EQ(s32Lon, 1282080);
  EXPECT_TRUE(bValid);
  // Expired, it is read as invalid.
  dbtest::g_tNow += 10;
  // Ten seconds exceed the 4 s time-out. As with single items, the fetch still succeeds and only
  // the flag reports the expiry.
  ASSERT_TRUE(H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, &bValid));
  EXPECT_FALSE(bValid);
}

// A position exists only when both halves hold a value. With latitude alone the fetch fails and
// clears the flag, and the coordinate pointers may be null.
TEST_F(DatabaseStore, APositionWithoutLongitudeIsNone) {
  H_DATABASE_bUpdateValueS32(FCID("ILAT"), 5, P_NORMAL);
  BOOLEAN bValid = TRUE;
  EXPECT_FALSE(H_DATABASE_bFetchPosition(nullptr, nullptr, &bValid));
  EXPECT_FALSE(bValid);
}

TEST_F(DatabaseStore, AReaderNeverGetsOneWritesLatitudeWithAnothersLongitude) {
  constexpr S32 kWrites = 20000;
  std::atomic<bool> bDone{false};
  std::thread writer([&] {
    // Every write keeps longitude equal to minus latitude, so any pair that breaks this mixes two
    // writes, for example latitude 8 with longitude -7.
    for (S32 i = 1; i <= kWrites; ++i) H_DATABASE_bUpdatePosition(i, -i, P_NORMAL, DB_TIMEOUT_NEVER);
    bDone = true;
  });
  int torn = 0;
  while (!bDone) {
    S32 s32Lat = 0, s32Lon = 0;
    // Before the first write the fetch returns FALSE, and the && keeps the untouched zeros out of
    // the comparison.
    if (H_DATABASE_bFetchPosition(&s32Lat, &s32Lon, nullptr) && s32Lat != -s32Lon) ++torn;
  }
  writer.join();
  EXPECT_EQ(torn, 0);
}
