// Directory listing, file helpers and the sync requests.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "LSVC/linux_fs.h"

// Every fsync of this test program, by the path of what was synced, then done.
namespace {
// Guards g_synced, since fsync may be called from any thread.
std::mutex g_syncedLock;
std::vector<std::string> g_synced;
}  // namespace
// Defined in the program with C linkage, this takes the place of the C library's fsync, so the
// runtime's calls land here. The path comes from the descriptor's link in /proc. If that cannot be
// read, an empty string is recorded.
extern "C" int fsync(int fd) {
  char link[64], target[PATH_MAX] = "";
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n > 0) target[n] = '\0';
  {
    std::lock_guard<std::mutex> g(g_syncedLock);
    g_synced.emplace_back(target);
  }
  // The system call is made directly, because calling fsync here would call this function again.
  return static_cast<int>(syscall(SYS_fsync, fd));
}

namespace {

// Owns a fresh folder under /tmp and deletes it with all its contents at the end of the test.
struct TempDir {
  std::string path;
  TempDir() {
    // mkdtemp overwrites the X's in place, so the template must be a writable array.
    char tmpl[] = "/tmp/velmar_fs_XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf " + path).c_str()); }
  std::string file(const std::string &name, const std::string &content = "") const {
    std::string p = path + "/" + name;
    FILE *f = std::fopen(p.c_str(), "w");
    std::fputs(content.c_str(), f);
    // Closing through LS_fclose is what raises the sync request that the FsSync test counts on.
    LS_fclose(f);
    return p;
  }
};

struct Entry {
  std::string full;
  U8 attr;
  U32 size;
};

// Reads to the end of the directory, so a second call needs FS_RewindDir first. The map makes the
// result independent of the order in which the entries come.
std::map<std::string, Entry> list(VELMAR_DIR *dir) {
  std::map<std::string, Entry> out;
  while (VELMAR_DIRENT *e = FS_ReadDir(dir)) {
    char name[FS_PATH_MAX];
    FS_DirEnt2Name(e, name);
    // Starts at a value no test expects, so an attribute that was never written is not mistaken
    // for 0, a plain file.
    U8 attr = 0xEE;
    FS_DirEnt2Attr(e, &attr);
    out[name] = {reinterpret_cast<const char *>(e->full_name), attr, FS_DirEnt2Size(e)};
  }
  return out;
}

}  // namespace

TEST(FsDirectory, EmptyDirectoryEndsAtOnce) {
  TempDir d;
  VELMAR_DIR *dir = FS_OpenDir(d.path.c_str());
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(FS_ReadDir(dir), nullptr);
  EXPECT_EQ(FS_CloseDir(dir), 0);
  EXPECT_EQ(FS_CloseDir(nullptr), 0);
  EXPECT_EQ(FS_ReadDir(nullptr), nullptr);
}

TEST(FsDirectory, ListsEntriesWithAttributesAndSkipsUnreadableOnes) {
  TempDir d;
  d.file("a.txt", "12345");
  d.file(".hidden", "x");
  mkdir((d.path + "/sub").c_str(), 0755);
  // A dangling link: its status cannot be read; the entries after it must still come.
  ASSERT_EQ(symlink("/nonexistent/target", (d.path + "/broken").c_str()), 0);
  d.file("z.dat", "");
  VELMAR_DIR *dir = FS_OpenDir(d.path.c_str());
  ASSERT_NE(dir, nullptr);
  auto got = list(dir);
  // Five entries were made and the dangling link is left out. The count also shows that "." and
  // ".." are not listed.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got.count("broken"), 0u);
  EXPECT_EQ(got["a.txt"].full, d.path + "/a.txt");
  EXPECT_EQ(got["a.txt"].attr, 0);
  EXPECT_EQ(got["a.txt"].size, 5u);
  EXPECT_EQ(got[".hidden"].size, 1u);
  EXPECT_EQ(got["sub"].attr, FS_ATTR_DIRECTORY);
  EXPECT_EQ(got["z.dat"].size, 0u);
  FS_RewindDir(dir);
  EXPECT_EQ(list(dir).size(), 4u);
  FS_CloseDir(dir);
}

TEST(FsDirectory, RefusesMissingAndOverlongPaths) {
  EXPECT_EQ(FS_OpenDir("/nonexistent/dir"), nullptr);
  EXPECT_EQ(FS_OpenDir(nullptr), nullptr);
  std::string longPath = "/tmp/" + std::string(300, 'p');
  EXPECT_EQ(FS_OpenDir(longPath.c_str()), nullptr);
}

TEST(FsFiles, AttributesSizeEofAndRemove) {
  TempDir d;
  std::string f = d.file("data.bin", "abcdef");
  EXPECT_EQ(FS_GetFileAttributes(f.c_str()), 0);
  EXPECT_EQ(FS_GetFileAttributes(d.path.c_str()), FS_ATTR_DIRECTORY);
  EXPECT_EQ(FS_GetFileAttributes((d.path + "/missing").c_str()), FS_ATTR_MISSING);

  FILE *fp = std::fopen(f.c_str(), "r");
  ASSERT_NE(fp, nullptr);
  std::fseek(fp, 2, SEEK_SET);
  // The whole size, 6, is wanted and not the 4 bytes left after position 2.
  EXPECT_EQ(FS_GetFileSize(fp), 6u);
  EXPECT_EQ(std::ftell(fp), 2) << "position kept";
  EXPECT_FALSE(LS_feof(fp));
  EXPECT_EQ(std::fgetc(fp), 'c') << "the peeked character is still there";
  std::fseek(fp, 0, SEEK_END);
  // True straight after the seek, with no read before it, where the standard feof would still say
  // false.
  EXPECT_TRUE(LS_feof(fp));
  EXPECT_EQ(LS_fclose(fp), 0);

  EXPECT_EQ(FS_Remove(f.c_str()), 0);
  EXPECT_EQ(FS_GetFileAttributes(f.c_str()), FS_ATTR_MISSING);
  EXPECT_EQ(FS_Remove(f.c_str()), -1) << "a failed delete is reported";
}

TEST(FsSync, ClosesAndRequestsMergeIntoOneFlush) {
  TempDir d;
  // Drops a request left by earlier closes, so that the next one can only come from the ten files
  // below.
  LS_sync_bTakeRequest();
  for (int i = 0; i < 10; ++i) d.file("f" + std::to_string(i));
  EXPECT_TRUE(LS_sync_bTakeRequest());
  // Taking the request clears it, so ten closes leave one flush to do and not ten.
  EXPECT_FALSE(LS_sync_bTakeRequest());
  LS_sync();
  EXPECT_TRUE(LS_sync_bTakeRequest());
  EXPECT_EQ(FS__MMC_Init(), -1);
  EXPECT_EQ(FS__MMC_CheckStatus(), -1);
}

// A save renamed into place reaches the medium with its folder, whose entry
// holds the new name.
TEST(FsReplace, TheRenameIsFollowedByTheFoldersSync) {
  TempDir d;
  char real[PATH_MAX];
  // The recorded paths come from /proc with links resolved, so the expected path must be resolved
  // too, in case /tmp is itself a link.
  ASSERT_NE(realpath(d.path.c_str(), real), nullptr);
  const std::string target = d.file("settings", "old"), temporary = d.file("settings.tmp", "new");
  {
    // Clearing after the files are made leaves only the syncs of the replacement. The lock must be
    // released before LS_bReplaceFile, whose fsync takes the same non-recursive mutex and would
    // otherwise deadlock.
    std::lock_guard<std::mutex> g(g_syncedLock);
    g_synced.clear();
  }
  ASSERT_TRUE(LS_bReplaceFile(temporary.c_str(), target.c_str()));
  FILE *f = std::fopen(target.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[8] = "";
  ASSERT_NE(std::fgets(text, sizeof text, f), nullptr);
  std::fclose(f);
  EXPECT_STREQ(text, "new");
  EXPECT_EQ(FS_GetFileAttributes(temporary.c_str()), FS_ATTR_MISSING);
  std::lock_guard<std::mutex> g(g_syncedLock);
  // Exactly one sync is expected, that of the folder. Syncing the file's own content is not part
  // of the replacement.
  EXPECT_EQ(g_synced, std::vector<std::string>{real});
}

TEST(FsReplace, AFailedRenameSyncsNothingAndSaysWhy) {
  TempDir d;
  {
    std::lock_guard<std::mutex> g(g_syncedLock);
    g_synced.clear();
  }
  // Cleared first, so that the ENOENT below must come from this call.
  errno = 0;
  EXPECT_FALSE(LS_bReplaceFile((d.path + "/missing.tmp").c_str(), (d.path + "/file").c_str()));
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(LS_bReplaceFile(nullptr, (d.path + "/file").c_str()));
  EXPECT_EQ(errno, EINVAL);
  errno = 0;
  // The folder "no/such" does not exist, so there is nothing to sync and the list stays empty.
  EXPECT_FALSE(LS_bSyncFolderOf((d.path + "/no/such/file").c_str()));
  EXPECT_EQ(errno, ENOENT);
  std::lock_guard<std::mutex> g(g_syncedLock);
  EXPECT_TRUE(g_synced.empty());
}

TEST(FsReplace, ANameWithoutAFolderIsInTheWorkingFolder) {
  TempDir d;
  char real[PATH_MAX], here[PATH_MAX];
  ASSERT_NE(realpath(d.path.c_str(), real), nullptr);
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  // The working folder belongs to the whole process, so it is put back below. The replacement is
  // checked with EXPECT and not ASSERT, so a failure there still reaches the chdir back.
  ASSERT_EQ(chdir(d.path.c_str()), 0);
  d.file("a.tmp", "x");
  {
    std::lock_guard<std::mutex> g(g_syncedLock);
    g_synced.clear();
  }
  EXPECT_TRUE(LS_bReplaceFile("a.tmp", "a"));
  EXPECT_EQ(chdir(here), 0);
  std::lock_guard<std::mutex> g(g_syncedLock);
  // A bare name such as "a" has no folder part, yet the sync must resolve to the full path of the
  // working folder.
  EXPECT_EQ(g_synced, std::vector<std::string>{real});
}
