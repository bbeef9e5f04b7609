// Page files on a card: opened through the board root, read block by block.
#include "www/t_html_fileio.h"

#include <cstdio>

#include "LSVC/l_path.h"
#include "LSVC/linux_fs.h"

namespace {
void updateState(HT_FILE *pFile) {
  pFile->start = pFile->offset == 0 ? 1u : 0u;
  pFile->end = LS_feof(pFile->fileid) ? 1u : 0u;
}
}  // namespace

int pb_fileopen(const char *pcFileName, HT_FILE *pFile) {
  if (pFile == nullptr) return -1;
  *pFile = HT_FILE{};
  if (pcFileName == nullptr) return -1;
  FILE *f = std::fopen(L_PATH_Board(pcFileName).c_str(), "rb");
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
