// Loading a page file: the profile's registrations, the "file" protocol over
// the page-file layer, requests, anchors, bindings, event list and memory.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "LSVC/l_path.h"
#include "temp_dir.h"
#include "www/htwww.h"
#include "www/t_html_fileio.h"
#include "www_private.h"

namespace {

// Loads page files end to end from a temporary directory that plays the card. The fixture points
// VELMAR_ROOT there, starts the no-cache profile and registers OnText, which appends each piece of
// page text to g_text. Tests write a file, load it by URL through LoadUrl, then compare the text,
// the request status and the number of open channels. Since g_text only grows, a test that loads
// more than once clears it in between. The tests outside the fixture exercise the block reader,
// the event list and the memory functions directly.
std::string g_text;
void OnText(HText *t, const char *b, int l) {
  // The piece is taken by its length, not up to a terminator.
  if (t != nullptr) g_text.append(b, static_cast<size_t>(l));
}

class FileLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = testsupport::MakeProcessTempDir("www");
    // With an empty root the directories below would be created under the host's own /mnt, so the
    // setup stops here.
    ASSERT_FALSE(root_.empty());
    setenv("VELMAR_ROOT", root_.c_str(), 1);
    // Reset after the variable is set, and again after it is unset in TearDown, so that no path
    // state passes from one root to the next.
    L_PATH_vReset();
    std::filesystem::create_directories(root_ + "/mnt/mmc0/pb");
    HTProfile_newHTMLNoCacheClient("ShowTags", "1.0");
    HText_registerTextCallback(OnText);
    g_text.clear();
  }
  void TearDown() override {
    HTProfile_delete();
    unsetenv("VELMAR_ROOT");
    L_PATH_vReset();
  }
  void Write(const std::string &path, const std::string &body) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // load opens it. Its folder must already exist.
    std::ofstream(root_ + path, std::ios::binary) << body;
  }

  // Loads a URL; returns the request's status.
  int LoadUrl(const char *url, const char **syscall = nullptr, int *err = nullptr) {
    HTRequest *request = HTRequest_new();
    int context = 0;
    // The context points to a local, so the request has to be deleted before this function
    // returns.
    HTRequest_setContext(request, &context);
    // Expected to be true for a missing file as well: the load is accepted, and the failure shows
    // in the request's status.
    EXPECT_TRUE(HTLoadAnchor(HTAnchor_findAddress(url), request));
    int status = HTRequest_status(request);
    const char *call = HTRequest_systemError(request, err);
    if (syscall != nullptr) *syscall = call;
    HTRequest_delete(request);
    return status;
  }

  std::string root_;
};

TEST_F(FileLoad, ThePageIsReadParsedAndClosedInsideTheCall) {
  std::string body;
  // The body comes to 10 * 13 + 90 * 14 + 200 * 15 = 4390 bytes, nearly nine blocks, so block ends
  // fall inside tags and words.
  for (int i = 0; i < 300; ++i) body += "<b>word" + std::to_string(i) + "</b> ";  // several 512-byte blocks
  Write("/mnt/mmc0/pb/p.pbp", body);
  EXPECT_EQ(LoadUrl("file:///mnt/mmc0/pb/p.pbp"), HT_LOADED);
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += "word" + std::to_string(i) + " ";
  EXPECT_EQ(g_text, expected);
  EXPECT_EQ(HTChannel_count(), 0);  // no file stays open
}

TEST_F(FileLoad, ParametersAndTheStoredFourSlashFormNameTheFile) {
  Write("/mnt/mmc0/pb/p.pbp", "text");
  // The last form combines an upper-case scheme, four slashes, a fragment and a folder q that does
  // not exist, so ".." has to be resolved in the name before the file is opened.
  for (const char *url : {"file:///mnt/mmc0/pb/p.pbp;x=1", "file:///mnt/mmc0/pb/p.pbp?x=1",
                          "file:////mnt/mmc0/pb/p.pbp", "FILE:////mnt/mmc0/pb/q/../p.pbp#a"}) {
    g_text.clear();
    EXPECT_EQ(LoadUrl(url), HT_LOADED) << url;
    EXPECT_EQ(g_text, "text") << url;
  }
}

TEST_F(FileLoad, AMissingFileRecordsTheOpenFailureAndReportsNothing) {
  const char *call = nullptr;
  int err = 0;
  EXPECT_EQ(LoadUrl("file:///mnt/mmc0/pb/none.pbp", &call, &err), HT_ERROR);
  ASSERT_NE(call, nullptr);
  EXPECT_STREQ(call, "fopen");
  EXPECT_EQ(err, ENOENT);
  EXPECT_EQ(g_text, "");
  EXPECT_EQ(HTChannel_count(), 0);
}

// A card's folders and files match whatever the case of the name asked for,
// as on its FAT file system: the pilot book in the charts' own upper-case
// folder is found by the lower-case path the viewer asks for.
TEST_F(FileLoad, CardNamesMatchWhateverTheirCase) {
  // Mixed case on disk against all lower case in the URL, for the folders as well as the file.
  std::filesystem::create_directories(root_ + "/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1");
  Write("/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/INDEX.PBP", "chapter");
  // A decoy that begins with the wanted name: the whole name has to match, not just its start.
  Write("/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/index.pbp.bak", "not this");
  EXPECT_EQ(LoadUrl("file:///mnt/mmc0/roduvidi/charts/pb/ch1/index.pbp"), HT_LOADED);
  EXPECT_EQ(g_text, "chapter");
  // The path comes back in the spelling found on disk, below the temporary root.
  EXPECT_EQ(pb_boardpath("/mnt/mmc0/roduvidi/charts/pb/ch1/index.pbp"),
            root_ + "/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/INDEX.PBP");
  // An exact name wins over one that differs in case only.
  Write("/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/index.pbp", "exact");
  EXPECT_EQ(pb_boardpath("/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/index.pbp"),
            root_ + "/mnt/mmc0/RODUVIDI/CHARTS/PB/Ch1/index.pbp");
  // A name that matches nothing stays a missing file, as asked.
  EXPECT_EQ(pb_boardpath("/mnt/mmc0/roduvidi/charts/pb/ch2/index.pbp"),
            root_ + "/mnt/mmc0/roduvidi/charts/pb/ch2/index.pbp");
  g_text.clear();
  EXPECT_EQ(LoadUrl("file:///mnt/mmc0/roduvidi/charts/pb/ch2/index.pbp"), HT_ERROR);
}

// Zero bytes still count as a successful load, unlike a missing file.
TEST_F(FileLoad, AnEmptyFileLoadsWithNothingInIt) {
  Write("/mnt/mmc0/pb/empty.pbp", "");
  EXPECT_EQ(LoadUrl("file:///mnt/mmc0/pb/empty.pbp"), HT_LOADED);
  EXPECT_EQ(g_text, "");
}

TEST_F(FileLoad, OnlyTheFileProtocolOnTheLocalTransportExists) {
  EXPECT_TRUE(HTProtocol_isRegistered("file"));
  EXPECT_FALSE(HTProtocol_isRegistered("http"));
  EXPECT_TRUE(HTTransport_isRegistered("local"));
  EXPECT_FALSE(HTTransport_isRegistered("tcp"));
  EXPECT_STREQ(HTLib_appName(), "ShowTags");
  EXPECT_STREQ(HTLib_appVersion(), "1.0");
  HTRequest *request = HTRequest_new();
  // An anchor can be made for any address; it is the load that is refused when no protocol serves
  // the scheme.
  EXPECT_FALSE(HTLoadAnchor(HTAnchor_findAddress("http://host/x.htm"), request));
  HTRequest_delete(request);
}

TEST_F(FileLoad, AnchorsAreOnePerDocumentUntilDeleted) {
  HTAnchor *a = HTAnchor_findAddress("file:///mnt/mmc0/pb/a.pbp");
  EXPECT_EQ(HTAnchor_findAddress("file:///mnt/mmc0/pb/a.pbp#x"), a);
  EXPECT_NE(HTAnchor_findAddress("file:///mnt/mmc0/pb/b.pbp"), a);
  // Three lookups, two documents: the fragment is no part of an anchor's identity. The count also
  // relies on no anchors being left from earlier tests.
  EXPECT_EQ(HTAnchor_count(), 2);
  // The address is a copy that the caller frees.
  char *address = HTAnchor_address(a);
  EXPECT_STREQ(address, "file:///mnt/mmc0/pb/a.pbp");
  HTMemory_free(address);
  EXPECT_TRUE(HTAnchor_deleteAll(nullptr));
  EXPECT_EQ(HTAnchor_count(), 0);
}

// Filled in call order, 1 for AfterA and 2 for AfterB. g_afterCalls is the next index, so it is
// set back to 0 before each load that is checked.
int g_afterOrder[4];
int g_afterCalls = 0;
int AfterA(HTRequest *, void *, void *, int) {
  g_afterOrder[g_afterCalls++] = 1;
  return HT_OK;
}
int AfterB(HTRequest *, void *, void *, int) {
  g_afterOrder[g_afterCalls++] = 2;
  return HT_OK;
}

TEST_F(FileLoad, AfterFiltersRunByOrderOnceTheRequestEnds) {
  g_afterCalls = 0;
  // AfterB is registered first but placed last, so the expected 1, 2 can only come from the order
  // argument and not from the order of registration.
  HTNet_addAfter(AfterB, nullptr, nullptr, HT_ALL, HT_FILTER_LAST);
  HTNet_addAfter(AfterA, nullptr, nullptr, HT_LOADED, HT_FILTER_FIRST);
  Write("/mnt/mmc0/pb/p.pbp", "x");
  LoadUrl("file:///mnt/mmc0/pb/p.pbp");
  ASSERT_EQ(g_afterCalls, 2);
  EXPECT_EQ(g_afterOrder[0], 1);
  EXPECT_EQ(g_afterOrder[1], 2);
  g_afterCalls = 0;
  LoadUrl("file:///mnt/mmc0/pb/none.pbp");  // not loaded: only the filter for every status
  EXPECT_EQ(g_afterCalls, 1);
}

// Suffixes match in either case. A name without a suffix gets 0.5 and one with an unknown suffix
// 0.1; the dot in "/a.b/readme" belongs to a folder, so that name counts as having none.
TEST_F(FileLoad, SuffixBindings) {
  struct Case {
    const char *file, *type;
    double quality;
  } cases[] = {
      {"/a/b.pbp", "text/html", 1.0}, {"/a/b.HTM", "text/html", 1.0}, {"b.html", "text/html", 1.0},
      {"p.jpg", "image/jpeg", 1.0},   {"p.jpeg", "image/jpeg", 1.0},  {"p.jpe", "image/jpeg", 1.0},
      {"r.txt", "text/plain", 0.5},   {"x.bin", "www/unknown", 0.1},  {"/a.b/readme", "www/unknown", 0.5},
  };
  for (const Case &c : cases) {
    double q = 0;
    const char *type = HTBind_getType(c.file, &q);
    ASSERT_NE(type, nullptr) << c.file;
    EXPECT_STREQ(type, c.type) << c.file;
    EXPECT_DOUBLE_EQ(q, c.quality) << c.file;
  }
}

TEST(PageFile, BlocksAdvanceTheOffsetAndTheEndIsSeen) {
  std::string root = testsupport::MakeProcessTempDir("pbfile");
  setenv("VELMAR_ROOT", root.c_str(), 1);
  L_PATH_vReset();
  std::filesystem::create_directories(root + "/mnt/mmc0");
  // 700 bytes make one full block of 512 and a rest of 188.
  std::ofstream(root + "/mnt/mmc0/f.pbp", std::ios::binary) << std::string(700, 'a');
  HT_FILE f{};
  ASSERT_EQ(pb_fileopen("/mnt/mmc0/f.pbp", &f), 0);
  EXPECT_EQ(f.offset, 0u);
  EXPECT_EQ(f.start, 1u);
  EXPECT_EQ(f.end, 0u);
  U8 buf[512];
  // The count goes in as the buffer size and comes out as the bytes read, so it is set again
  // before each call.
  unsigned long n = sizeof(buf);
  pb_readblock(buf, &n, &f);
  EXPECT_EQ(n, 512u);
  EXPECT_EQ(f.offset, 512u);
  EXPECT_EQ(f.start, 0u);
  EXPECT_EQ(f.end, 0u);
  n = sizeof(buf);
  pb_readblock(buf, &n, &f);
  EXPECT_EQ(n, 188u);
  // The short read already marks the end; the next read then gives 0 bytes.
  EXPECT_EQ(f.end, 1u);
  n = sizeof(buf);
  pb_readblock(buf, &n, &f);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(pb_fileclose(&f), 0);
  // A second close of the same file reports -1.
  EXPECT_EQ(pb_fileclose(&f), -1);

  HT_FILE missing{};
  // A leftover offset shows that a failed open resets the structure too.
  missing.offset = 7;
  EXPECT_EQ(pb_fileopen("/mnt/mmc0/none.pbp", &missing), -1);
  EXPECT_EQ(missing.fileid, nullptr);
  EXPECT_EQ(missing.offset, 0u);
  unsetenv("VELMAR_ROOT");
  L_PATH_vReset();
}

TEST(EventList, RegistrationsAreKeptAndTheLoopNeverWaits) {
  // The sum reveals whether socket, parameter and type all reach the callback: 7 + 100 + the type.
  auto cb = [](int s, void *param, int type) -> int { return s + *static_cast<int *>(param) + type; };
  int param = 100;
  EXPECT_EQ(HTEventList_register(7, HTEvent_WRITE, cb, &param), HT_OK);
  EXPECT_EQ(HTEventList_register(-1, HTEvent_READ, cb, &param), HT_ERROR);
  // HTEvent_TYPES is not accepted as an event type, just as a negative socket is refused.
  EXPECT_EQ(HTEventList_register(7, HTEvent_TYPES, cb, &param), HT_ERROR);
  void *got = nullptr;
  EXPECT_EQ(HTEventList_lookup(7, HTEvent_WRITE, &got), cb);
  EXPECT_EQ(got, &param);
  EXPECT_EQ(HTEventList_dispatch(7, HTEvent_WRITE), 7 + 100 + HTEvent_WRITE);
  EXPECT_EQ(HTEventList_lookup(12, HTEvent_WRITE, nullptr), nullptr);  // same list, other socket
  EXPECT_EQ(HTEventList_unregister(7, HTEvent_WRITE), HT_OK);
  EXPECT_EQ(HTEventList_lookup(7, HTEvent_WRITE, nullptr), nullptr);
  EXPECT_EQ(HTEventList_loop(nullptr), HT_ERROR);
  HTEventList_stopLoop();
  EXPECT_EQ(HTEventList_newLoop(), HT_OK);
  EXPECT_EQ(HTEventList_newLoop(), HT_ERROR);  // the stop request was taken
  HTEventList_unregisterAll();
}

TEST(Memory, ReallocKeepsTheContentsAndFreeTakesNull) {
  char *p = static_cast<char *>(HTMemory_calloc(4, 8));
  for (int i = 0; i < 32; ++i) EXPECT_EQ(p[i], 0);
  // Eight bytes: seven letters and the terminator.
  std::memcpy(p, "harbour", 8);
  p = static_cast<char *>(HTMemory_realloc(p, 5000));
  EXPECT_STREQ(p, "harbour");
  p = static_cast<char *>(HTMemory_realloc(p, 4));
  // Cut to four bytes the block has no terminator left, so it is compared by length.
  EXPECT_EQ(std::memcmp(p, "harb", 4), 0);
  HTMemory_free(p);
  HTMemory_free(nullptr);
  EXPECT_EQ(HTMemory_exit(), nullptr);
  HTMemory_outofmem("x", __FILE__, __LINE__);  // no hook: returns
}

}  // namespace
