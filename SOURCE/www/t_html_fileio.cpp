// Page files on a card: opened through the board root, read block by block.
#include "www/t_html_fileio.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>

#include "LSVC/l_path.h"
#include "LSVC/linux_fs.h"

namespace {
// The entry of a folder whose name matches name but for case; "" for none.
std::string folded(const std::string &folder, const std::string &name) {
  std::string found;
  if (DIR *d = opendir(folder.c_str())) {
    while (const dirent *e = readdir(d)) {
      if (strcasecmp(e->d_name, name.c_str()) == 0) {
        found = e->d_name;
        if (found == name) break;
      }
    }
    closedir(d);
  }
  return found;
}

void updateState(HT_FILE *pFile) {
  pFile->start = pFile->offset == 0 ? 1u : 0u;
  pFile->end = LS_feof(pFile->fileid) ? 1u : 0u;
}
}  // namespace

std::string pb_boardpath(const char *pcFileName) {
  std::string exact = L_PATH_Board(pcFileName);
  struct stat st {};
  if (pcFileName == nullptr || stat(exact.c_str(), &st) == 0) return exact;
  // Part by part below the board root, each by the name its folder has.
  std::string path = L_PATH_Board(nullptr);
  const std::string rest = pcFileName;
  size_t at = 0;
  while (at < rest.size()) {
    const size_t slash = rest.find('/', at);
    const std::string part = rest.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    at = slash == std::string::npos ? rest.size() : slash + 1;
    if (part.empty()) continue;
    const std::string name = part == "." || part == ".." ? "" : folded(path.empty() ? "/" : path, part);
    if (name.empty()) return exact;
    path += "/" + name;
  }
  return path;
}

int pb_fileopen(const char *pcFileName, HT_FILE *pFile) {
  if (pFile == nullptr) return -1;
  *pFile = HT_FILE{};
  if (pcFileName == nullptr) return -1;
  FILE *f = std::fopen(pb_boardpath(pcFileName).c_str(), "rb");
  if (f == nullptr) return -1;
  long pos = std::ftell(f);
  pFile->fileid = f;
  pFile->offset = pos < 0 ? 0 : static_cast<unsigned long>(pos);
  updateState(pFile);
  return 0;
}

void pb_readblock(U8 *pu8Buffer, unsigned long *pSize, HT_FILE *pFile) {
  if (pSize == nullptr) return;
  if (pu8Buffer == nullptr || pFile == nullptr || pFile->fileid == nullptr ||
      std::fseek(pFile->fileid, static_cast<long>(pFile->offset), SEEK_SET) != 0) {
    // Nothing can be read: the load ends as at the end of the file.
    *pSize = 0;
    if (pFile != nullptr) pFile->end = 1;
    return;
  }
  size_t got = std::fread(pu8Buffer, 1, *pSize, pFile->fileid);
  // A read failure leaves nothing more to read either.
  bool failed = got < *pSize && std::ferror(pFile->fileid) != 0;
  *pSize = got;
  pFile->offset += got;
  updateState(pFile);
  if (failed) pFile->end = 1;
}

int pb_fileclose(HT_FILE *pFile) {
  if (pFile == nullptr || pFile->fileid == nullptr) return -1;
  int result = LS_fclose(pFile->fileid);
  pFile->fileid = nullptr;
  return result == 0 ? 0 : -1;
}
