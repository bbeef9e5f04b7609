/*
 * Wraps POSIX and stdio calls for walking folders, asking for file sizes and attributes, closing,
 * removing and replacing files, and getting written data onto the disk. A folder walk keeps its
 * state in one heap handle that goes from FS_OpenDir through FS_ReadDir to FS_CloseDir, and the
 * entry it hands out lives inside that handle. Flushing works in two ways: LS_fclose only raises a
 * flag for a background thread, which LS_sync_vInit must have started, while FS_Remove and
 * LS_bReplaceFile make the sync calls themselves.
 */
#include "LSVC/linux_fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>

#include "LSVC/l_utils.h"

namespace {

std::atomic<bool> s_bSync{false};
std::once_flag s_syncStarted;
pthread_t s_sync_thread{};

void *syncThread(void *) {
  pthread_detach(pthread_self());
  for (;;) {
    while (!LS_sync_bTakeRequest()) sleep(1);
    // The flag was cleared before this call, so a request raised while the flush runs sets it
    // again and gets a later flush of its own.
    sync();
    sleep(5);  // requests made meanwhile are merged into the next flush
  }
  return nullptr;
}

void fillStatus(VELMAR_DIRENT *pEnt, const struct stat &st) {
  pEnt->attr = S_ISDIR(st.st_mode) ? FS_ATTR_DIRECTORY : 0;
  // Sizes that do not fit 32 bits are held at 0xFFFFFFFF; a plain cast would show a 5 GiB file as
  // 1 GiB.
  pEnt->size = st.st_size > static_cast<off_t>(0xFFFFFFFF) ? 0xFFFFFFFFu : static_cast<U32>(st.st_size);
}

}  // namespace

VELMAR_DIR *FS_OpenDir(const char *ps8Dirname) {
  if (ps8Dirname == nullptr || std::strlen(ps8Dirname) >= FS_PATH_MAX) return nullptr;
  DIR *dir = opendir(ps8Dirname);
  if (dir == nullptr) return nullptr;
  VELMAR_DIR *handle = new VELMAR_DIR{};
  std::strcpy(reinterpret_cast<char *>(handle->name), ps8Dirname);
  handle->pDir = dir;
  return handle;
}

VELMAR_DIRENT *FS_ReadDir(VELMAR_DIR *pMDir) {
  if (pMDir == nullptr || pMDir->pDir == nullptr) return nullptr;
  // Each call reuses this one entry, and its pDirent points into the directory stream, so take the
  // name, attributes and size before the next FS_ReadDir or FS_CloseDir.
  VELMAR_DIRENT *ent = &pMDir->mdirent;
  for (;;) {
    struct dirent *d = readdir(pMDir->pDir);
    if (d == nullptr) return nullptr;
    if (std::strcmp(d->d_name, ".") == 0 || std::strcmp(d->d_name, "..") == 0) continue;
    char *full = reinterpret_cast<char *>(ent->full_name);
    int n = std::snprintf(full, FS_PATH_MAX, "%s/%s", reinterpret_cast<const char *>(pMDir->name), d->d_name);
    if (n < 0 || static_cast<size_t>(n) >= FS_PATH_MAX) {
      log_me("FS_ReadDir: path too long, skipped: %s/%s", reinterpret_cast<const char *>(pMDir->name), d->d_name);
      continue;
    }
    struct stat st {};
    if (stat(full, &st) != 0) {
      // A broken entry (dangling link, entry removed meanwhile) must not hide the rest.
      log_me("FS_ReadDir: cannot read status of %s: %s", full, std::strerror(errno));
      continue;
    }
    ent->pDirent = d;
    fillStatus(ent, st);
    return ent;
  }
}

void FS_RewindDir(VELMAR_DIR *pMDir) {
  if (pMDir != nullptr && pMDir->pDir != nullptr) rewinddir(pMDir->pDir);
}

int FS_CloseDir(VELMAR_DIR *pMDir) {
  if (pMDir == nullptr) return 0;
  if (pMDir->pDir != nullptr) closedir(pMDir->pDir);
  delete pMDir;
  return 0;
}

void FS_DirEnt2Name(const VELMAR_DIRENT *pMDirent, char *ps8Buffer) {
  if (ps8Buffer == nullptr) return;
  ps8Buffer[0] = '\0';
  if (pMDirent == nullptr || pMDirent->pDirent == nullptr) return;
  std::snprintf(ps8Buffer, FS_PATH_MAX, "%s", pMDirent->pDirent->d_name);
}

void FS_DirEnt2Attr(const VELMAR_DIRENT *pMDirent, U8 *pu8Attribute) {
  if (pMDirent != nullptr && pu8Attribute != nullptr) *pu8Attribute = pMDirent->attr;
}

U32 FS_DirEnt2Size(const VELMAR_DIRENT *pMDirent) { return pMDirent ? pMDirent->size : 0; }

U8 FS_GetFileAttributes(const char *pFilename) {
  struct stat st {};
  if (pFilename == nullptr || stat(pFilename, &st) != 0) return FS_ATTR_MISSING;
  return S_ISDIR(st.st_mode) ? FS_ATTR_DIRECTORY : 0;
}

U32 FS_GetFileSize(FILE *pFile) {
  if (pFile == nullptr) return 0xFFFFFFFFu;
  long here = std::ftell(pFile);
  if (here < 0 || std::fseek(pFile, 0, SEEK_END) != 0) return 0xFFFFFFFFu;
  long end = std::ftell(pFile);
  std::fseek(pFile, here, SEEK_SET);
  if (end < 0 || end > static_cast<long>(0xFFFFFFFE)) return 0xFFFFFFFFu;
  return static_cast<U32>(end);
}

int FS_Remove(const char *filename) {
  int result = (filename != nullptr && std::remove(filename) == 0) ? 0 : -1;
  sync();
  return result;
}

BOOLEAN LS_feof(FILE *fptr) {
  if (fptr == nullptr) return TRUE;
  // Tries a read, because feof turns true only after a read has failed. The byte goes back, so the
  // next read still gets it; a read error counts as the end too.
  int c = std::fgetc(fptr);
  if (c == EOF) return TRUE;
  std::ungetc(c, fptr);
  return FALSE;
}

int LS_fclose(FILE *fptr) {
  if (fptr == nullptr) return EOF;
  int result = std::fclose(fptr);
  LS_sync();
  return result;
}

BOOLEAN LS_bReplaceFile(const char *pcTemporary, const char *pcPath) {
  if (pcTemporary == nullptr || pcPath == nullptr) {
    errno = EINVAL;
    return FALSE;
  }
  if (std::rename(pcTemporary, pcPath) != 0) return FALSE;
  // The new name is secured only once its folder is synced, so FALSE can also mean that the file
  // is already replaced. The contents of the temporary file are not synced here.
  return LS_bSyncFolderOf(pcPath);
}

BOOLEAN LS_bSyncFolderOf(const char *pcPath) {
  if (pcPath == nullptr) {
    errno = EINVAL;
    return FALSE;
  }
  const std::string path = pcPath;
  const size_t slash = path.rfind('/');
  // "data/a.txt" gives "data", "/a.txt" gives "/" and "a.txt" gives ".".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return FALSE;
  const int result = fsync(fd);
  // close may overwrite errno, so the error of fsync is kept for the caller.
  const int err = errno;
  close(fd);
  errno = err;
  return result == 0 ? TRUE : FALSE;
}

void LS_sync() { s_bSync.store(true); }

BOOLEAN LS_sync_bTakeRequest() { return s_bSync.exchange(false) ? TRUE : FALSE; }

void LS_sync_vInit() {
  std::call_once(s_syncStarted, [] { s_sync_thread = L_UTILS_threadCreateSimpleThread("sync", syncThread, nullptr); });
}

int FS__MMC_Init() { return -1; }
int FS__MMC_CheckStatus() { return -1; }
