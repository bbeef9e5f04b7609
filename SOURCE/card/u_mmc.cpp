// Buffered card files: every transfer to and from the card is one whole block.
#include "card/u_mmc.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "LSVC/l_path.h"
#include "LSVC/linux_fs.h"
#include "runtime/h_memory.h"
#include "u_mmc_pictures.h"

namespace {

constexpr ACCESS_MODES s_AccessModes[] = {
    {"r", U_MMC_MODE_READ},
    {"rb", U_MMC_MODE_READ},
    {"w", U_MMC_MODE_WRITE},
    {"wb", U_MMC_MODE_WRITE},
    {"a", U_MMC_MODE_WRITE | U_MMC_MODE_APPEND},
    {"ab", U_MMC_MODE_WRITE | U_MMC_MODE_APPEND},
};

// The lent buffer, or a new one of the length (4,096 for 0).
void SetUpBuffer(BUFFERED_IO_CONTROL *p, char *pLent, int nLength) {
  p->numBufferSize = nLength > 0 ? nLength : U_MMC_DEFAULT_BUFFER;
  if (pLent != nullptr) {
    p->pcBuffer = pLent;
    p->bAllocated = FALSE;
  } else {
    p->pcBuffer = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(p->numBufferSize)));
    p->bAllocated = TRUE;
  }
  p->pcCurrentPointer = p->pcBuffer;
}

void ReleaseBuffer(BUFFERED_IO_CONTROL *p) {
  if (p->bAllocated && p->pcBuffer != nullptr) {
    H_MEMORY_vFree(p->pcBuffer);
  }
  p->pcBuffer = nullptr;
  p->pcCurrentPointer = nullptr;
}

// One read of a whole block from the stream into the buffer; the bytes obtained.
int FillBlock(BUFFERED_IO_CONTROL *p, FS_FILE *pFile) {
  const size_t got = std::fread(p->pcBuffer, 1, static_cast<size_t>(p->numBufferSize), pFile);
  p->pcCurrentPointer = p->pcBuffer;
  return static_cast<int>(got);
}

// Copies up to nWanted loaded bytes out of the buffer; the number copied.
int TakeLoaded(BUFFERED_IO_CONTROL *p, char *pDest, int nWanted) {
  const int n = std::min(p->numCount, nWanted);
  std::memcpy(pDest, p->pcCurrentPointer, static_cast<size_t>(n));
  p->pcCurrentPointer += n;
  p->numCount -= n;
  return n;
}

int ReadPicture(const U8 *pPicture, int nPictureSize, void *pBuffer, int nSize, int *nCurrentPos) {
  if (pBuffer == nullptr || nCurrentPos == nullptr || nSize <= 0 || *nCurrentPos < 0 ||
      *nCurrentPos > nPictureSize - 1) {
    return 0;
  }
  const int n = std::min(nSize, nPictureSize - *nCurrentPos);
  std::memcpy(pBuffer, pPicture + *nCurrentPos, static_cast<size_t>(n));
  *nCurrentPos += n;
  return n;
}

}  // namespace

BUFFERED_IO_CONTROL *U_MMC_psBufferedOpen(const char *pcName, const char *pcMode, char *pBuffer, int nBufferLength) {
  if (pcName == nullptr || pcMode == nullptr) {
    return nullptr;
  }
  const ACCESS_MODES *mode = nullptr;
  for (const auto &row : s_AccessModes) {
    if (std::strcmp(row.cMode, pcMode) == 0) {
      mode = &row;
      break;
    }
  }
  if (mode == nullptr) {
    return nullptr;
  }
  const std::string path = L_PATH_Board(pcName);
  auto *p = static_cast<BUFFERED_IO_CONTROL *>(H_MEMORY_pvMalloc(sizeof(BUFFERED_IO_CONTROL)));
  *p = BUFFERED_IO_CONTROL{};
  SetUpBuffer(p, pBuffer, nBufferLength);
  p->u8ModeFlags = mode->u8Flags;
  p->numCount = 0;
  if ((mode->u8Flags & U_MMC_MODE_APPEND) != 0) {
    // The partial last block comes back into the buffer and is written again
    // in place, so that every full block lands on a block boundary.
    if (FILE *old = std::fopen(path.c_str(), "rb"); old != nullptr) {
      const U32 size = FS_GetFileSize(old);
      if (size != 0xFFFFFFFFu) {
        const long tail = static_cast<long>(size % static_cast<U32>(p->numBufferSize));
        if (tail > 0 && std::fseek(old, -tail, SEEK_END) == 0) {
          p->numCount = static_cast<int>(std::fread(p->pcBuffer, 1, static_cast<size_t>(tail), old));
        }
      }
      LS_fclose(old);
      p->pcCurrentPointer = p->pcBuffer + p->numCount;
    }
  }
  if (p->numCount > 0) {
    // Rewrite the tail in place rather than cutting it off first, so that a
    // failure before the next block is written loses nothing of the file.
    p->pFile = std::fopen(path.c_str(), "r+b");
    if (p->pFile != nullptr && std::fseek(p->pFile, -static_cast<long>(p->numCount), SEEK_END) != 0) {
      LS_fclose(p->pFile);
      p->pFile = nullptr;
    }
  } else {
    p->pFile = std::fopen(path.c_str(), pcMode);
  }
  if (p->pFile == nullptr) {
    ReleaseBuffer(p);
    H_MEMORY_vFree(p);
    return nullptr;
  }
  return p;
}

int U_MMC_nBufferedRead(void *pBuffer, int nSize, BUFFERED_IO_CONTROL *pIoControl) {
  if (pIoControl == nullptr || (pIoControl->u8ModeFlags & U_MMC_MODE_READ) == 0 || pIoControl->pcBuffer == nullptr ||
      pBuffer == nullptr || nSize <= 0) {
    return 0;
  }
  auto *dest = static_cast<char *>(pBuffer);
  int delivered = 0;
  while (delivered < nSize) {
    if (pIoControl->numCount == 0) {
      pIoControl->numCount = FillBlock(pIoControl, pIoControl->pFile);
      if (pIoControl->numCount == 0) {
        break;
      }
    }
    delivered += TakeLoaded(pIoControl, dest + delivered, nSize - delivered);
  }
  return delivered;
}

int U_MMC_nBufferedWrite(const void *pBuffer, int nSize, BUFFERED_IO_CONTROL *pIoControl) {
  if (pIoControl == nullptr || (pIoControl->u8ModeFlags & U_MMC_MODE_WRITE) == 0 || pIoControl->pcBuffer == nullptr ||
      pBuffer == nullptr || nSize <= 0) {
    return 0;
  }
  const auto *src = static_cast<const char *>(pBuffer);
  int accepted = 0;
  while (accepted < nSize) {
    const int n = std::min(nSize - accepted, pIoControl->numBufferSize - pIoControl->numCount);
    std::memcpy(pIoControl->pcCurrentPointer, src + accepted, static_cast<size_t>(n));
    pIoControl->pcCurrentPointer += n;
    pIoControl->numCount += n;
    accepted += n;
    if (pIoControl->numCount == pIoControl->numBufferSize) {
      const size_t size = static_cast<size_t>(pIoControl->numBufferSize);
      if (std::fwrite(pIoControl->pcBuffer, 1, size, pIoControl->pFile) < size) {
        return accepted;
      }
      pIoControl->numCount = 0;
      pIoControl->pcCurrentPointer = pIoControl->pcBuffer;
    }
  }
  return accepted;
}

long U_MMC_nBufferedTell(BUFFERED_IO_CONTROL *pIoControl) {
  if (pIoControl == nullptr || pIoControl->pFile == nullptr) {
    return -1;
  }
  const long position = std::ftell(pIoControl->pFile);
  if (position < 0) {
    return -1;
  }
  return (pIoControl->u8ModeFlags & U_MMC_MODE_READ) != 0 ? position - pIoControl->numCount
                                                          : position + pIoControl->numCount;
}

int U_MMC_nBufferedSeek(BUFFERED_IO_CONTROL *pIoControl, long nOffset, int nOrigin) {
  if (pIoControl == nullptr || (pIoControl->u8ModeFlags & U_MMC_MODE_READ) == 0 || pIoControl->pcBuffer == nullptr) {
    return -1;
  }
  const long logical = U_MMC_nBufferedTell(pIoControl);
  if (logical < 0) {
    return -1;
  }
  long target;
  switch (nOrigin) {
    case 0:
      target = nOffset;
      break;
    case 1:
      target = nOffset + logical;
      break;
    case 2: {
      const U32 size = FS_GetFileSize(pIoControl->pFile);
      if (size == 0xFFFFFFFFu) {
        return -1;
      }
      target = nOffset + static_cast<long>(size);
      break;
    }
    default:
      return -1;
  }
  if (target < 0) {
    return -1;
  }
  const long blockSize = pIoControl->numBufferSize;
  const long blockStart = target - target % blockSize;
  const long within = target - blockStart;
  // The bytes the buffer holds: those delivered from it and those still to come.
  const long delivered = pIoControl->pcCurrentPointer - pIoControl->pcBuffer;
  const long held = delivered + pIoControl->numCount;
  if (held > 0 && logical - delivered == blockStart && within <= held) {
    pIoControl->pcCurrentPointer = pIoControl->pcBuffer + within;
    pIoControl->numCount = static_cast<int>(held - within);
    return 0;
  }
  if (std::fseek(pIoControl->pFile, blockStart, SEEK_SET) != 0) {
    return -1;
  }
  const int got = FillBlock(pIoControl, pIoControl->pFile);
  if (got == 0 || within > got) {
    // Nothing usable: the buffer is empty and the next read starts after what was loaded.
    pIoControl->numCount = 0;
    return -1;
  }
  pIoControl->pcCurrentPointer = pIoControl->pcBuffer + within;
  pIoControl->numCount = got - static_cast<int>(within);
  return 0;
}

int U_MMC_nBufferedClose(BUFFERED_IO_CONTROL *pIoControl) {
  if (pIoControl == nullptr || pIoControl->pcBuffer == nullptr) {
    return -1;
  }
  if ((pIoControl->u8ModeFlags & U_MMC_MODE_WRITE) != 0 && pIoControl->numCount > 0) {
    const size_t waiting = static_cast<size_t>(pIoControl->numCount);
    if (std::fwrite(pIoControl->pcBuffer, 1, waiting, pIoControl->pFile) < waiting) {
      return -1;
    }
  }
  ReleaseBuffer(pIoControl);
  const int result = LS_fclose(pIoControl->pFile);
  H_MEMORY_vFree(pIoControl);
  return result;
}

int U_MMC_nBufferedFlush(BUFFERED_IO_CONTROL * /*pIoControl*/) { return 0; }

BOOLEAN U_MMC_bBufferedIO(BUFFERED_IO_COMMAND eCommand, BUFFERED_IO_CONTROL *pIoControl, void *pData, int numByteCount,
                          FS_FILE *pFile) {
  if (pIoControl == nullptr) {
    return FALSE;
  }
  switch (eCommand) {
    case INITIALIZE_READ:
      SetUpBuffer(pIoControl, static_cast<char *>(pData), numByteCount);
      pIoControl->numCount = pFile != nullptr ? FillBlock(pIoControl, pFile) : 0;
      return pIoControl->numCount > 0 ? TRUE : FALSE;
    case INITIALIZE_WRITE:
      SetUpBuffer(pIoControl, static_cast<char *>(pData), numByteCount);
      pIoControl->numCount = pIoControl->numBufferSize;
      return TRUE;
    case BUFFERED_READ: {
      if (pIoControl->pcBuffer == nullptr) {
        return FALSE;
      }
      auto *dest = static_cast<char *>(pData);
      int delivered = 0;
      while (delivered < numByteCount) {
        if (pIoControl->numCount == 0) {
          pIoControl->numCount = pFile != nullptr ? FillBlock(pIoControl, pFile) : 0;
          if (pIoControl->numCount == 0) {
            return FALSE;
          }
        }
        delivered += TakeLoaded(pIoControl, dest + delivered, numByteCount - delivered);
      }
      return TRUE;
    }
    case BUFFERED_WRITE: {
      if (pIoControl->pcBuffer == nullptr) {
        return FALSE;
      }
      const auto *src = static_cast<const char *>(pData);
      int taken = 0;
      while (taken < numByteCount) {
        const int n = std::min(numByteCount - taken, pIoControl->numCount);
        std::memcpy(pIoControl->pcCurrentPointer, src + taken, static_cast<size_t>(n));
        pIoControl->pcCurrentPointer += n;
        pIoControl->numCount -= n;
        taken += n;
        if (pIoControl->numCount == 0) {
          const size_t size = static_cast<size_t>(pIoControl->numBufferSize);
          if (pFile == nullptr || std::fwrite(pIoControl->pcBuffer, 1, size, pFile) < size) {
            return FALSE;
          }
          pIoControl->numCount = pIoControl->numBufferSize;
          pIoControl->pcCurrentPointer = pIoControl->pcBuffer;
        }
      }
      return TRUE;
    }
    case CLOSE_READ:
      if (pFile != nullptr) {
        LS_fclose(pFile);
      }
      ReleaseBuffer(pIoControl);
      return TRUE;
    case CLOSE_WRITE: {
      BOOLEAN ok = TRUE;
      if (pIoControl->pcBuffer != nullptr) {
        const size_t waiting = static_cast<size_t>(pIoControl->numBufferSize - pIoControl->numCount);
        if (waiting > 0 && (pFile == nullptr || std::fwrite(pIoControl->pcBuffer, 1, waiting, pFile) < waiting)) {
          ok = FALSE;
        }
        ReleaseBuffer(pIoControl);
      }
      if (pFile != nullptr) {
        LS_fclose(pFile);
      }
      return ok;
    }
  }
  return TRUE;
}

int U_MMC_nWeatherImageRead(void *pBuffer, int nSize, int *nCurrentPos) {
  return ReadPicture(s_u8WeatherImage_code, s_u8WeatherImage_code_size, pBuffer, nSize, nCurrentPos);
}
int U_MMC_nShoalmapImageRead(void *pBuffer, int nSize, int *nCurrentPos) {
  return ReadPicture(s_u8ShoalmapImage_code, s_u8ShoalmapImage_code_size, pBuffer, nSize, nCurrentPos);
}
int U_MMC_nXMWeatherImageSize(void) { return s_u8WeatherImage_code_size; }
int U_MMC_nShoalmapImageSize(void) { return s_u8ShoalmapImage_code_size; }
