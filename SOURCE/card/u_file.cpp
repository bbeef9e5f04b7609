// Path names of the storage devices and helpers on file names.
#include "card/u_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "LSVC/l_utils.h"
#include "runtime/h_memory.h"

namespace {

// A new composed-name block holding text, or NULL when text does not fit.
char *NewName(const char *text, size_t length) {
  if (length >= U_FILE_NAME_BLOCK) {
    log_me("file name of %zu characters does not fit in %u: %.40s...\n", length, U_FILE_NAME_BLOCK - 1, text);
    return nullptr;
  }
  auto *name = static_cast<char *>(H_MEMORY_pvMalloc(U_FILE_NAME_BLOCK));
  std::memcpy(name, text, length);
  name[length] = '\0';
  return name;
}

}  // namespace

char *U_FILE_psCreateDeviceName(const char *psDevice, U32 unit) {
  // The unit is written as one character, '0' plus the unit, modulo 256.
  const char cUnit = static_cast<char>(static_cast<U8>('0' + unit));
  char text[U_FILE_NAME_BLOCK + 128];
  int n;
  if (std::strcmp(psDevice, "mmc") == 0) {
    n = std::snprintf(text, sizeof text, "/mnt/mmc%c/", cUnit);
  } else if (std::strcmp(psDevice, "mvn") == 0) {
    n = unit == 0 ? std::snprintf(text, sizeof text, "/usr/velmar/")
                  : std::snprintf(text, sizeof text, "/usr/velmar/data%c/", cUnit);
  } else {
    if (std::strlen(psDevice) > U_FILE_NAME_BLOCK) {
      log_me("device word too long: %.40s...\n", psDevice);
      return nullptr;
    }
    n = std::snprintf(text, sizeof text, "/usr/velmar/%s%c/", psDevice, cUnit);
  }
  return NewName(text, static_cast<size_t>(n));
}

char *U_FILE_psComposeFileName(const char *psDevice, const char *psFileName) {
  const size_t nDevice = std::strlen(psDevice);
  const size_t nFile = std::strlen(psFileName);
  if (nDevice + nFile >= U_FILE_NAME_BLOCK) {
    log_me("file name %s%.40s... is longer than %u characters; skipped\n", psDevice, psFileName, U_FILE_NAME_BLOCK - 1);
    return nullptr;
  }
  auto *name = static_cast<char *>(H_MEMORY_pvMalloc(U_FILE_NAME_BLOCK));
  std::memcpy(name, psDevice, nDevice);
  std::memcpy(name + nDevice, psFileName, nFile + 1);
  return name;
}

void U_FILE_vIsolateFileName(const char *pcFullName, char *pShortName) {
  const char *slash = std::strrchr(pcFullName, '/');
  std::strcpy(pShortName, slash != nullptr ? slash + 1 : pcFullName);
}

void U_FILE_vAddExtension(char *pcFileName, const char *pcExtension) {
  std::strcat(pcFileName, ".");
  std::strcat(pcFileName, pcExtension);
}

BOOLEAN U_FILE_bCheckExtension(const char *pcFileName, const char *pcExtension) {
  const size_t nExt = std::strlen(pcExtension);
  const size_t nName = std::strlen(pcFileName);
  if (nExt == 0 || nName < nExt + 1) {
    return FALSE;
  }
  for (size_t i = 1; i <= nExt; i++) {
    if (std::toupper(static_cast<unsigned char>(pcFileName[nName - i])) !=
        std::toupper(static_cast<unsigned char>(pcExtension[nExt - i]))) {
      return FALSE;
    }
  }
  return pcFileName[nName - nExt - 1] == '.' ? TRUE : FALSE;
}

void U_FILE_vMarkDeviceName(char *pFileName) {
  if (pFileName[0] != '/') {
    return;
  }
  if (std::strncmp(pFileName + 1, "mnt", 3) != 0) {
    pFileName[1] = '\0';
    return;
  }
  for (char *p = pFileName + 1; *p != '\0'; p++) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      p[1] = '\0';
      return;
    }
  }
}
