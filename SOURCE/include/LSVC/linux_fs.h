// Directory listing with FAT-style attributes, small file utilities, and the
// closing function after which the "sync" thread flushes the file systems.
#pragma once

#include <dirent.h>

#include <cstdio>

#include "types.h"

constexpr U8 FS_ATTR_DIRECTORY = 16;
constexpr U8 FS_ATTR_MISSING = 255;
constexpr size_t FS_PATH_MAX = 256;  // path bytes, NUL included

typedef struct tagVELMAR_DIRENT {
  S8 full_name[FS_PATH_MAX];  // directory path, "/", entry name
  struct dirent *pDirent;     // the operating system's entry
  U32 size;                   // bytes (0xFFFFFFFF when larger than 32 bits)
  U8 attr;                    // 16 directory, 0 anything else
} VELMAR_DIRENT;

typedef struct tagVELMAR_DIR {
  S8 name[FS_PATH_MAX];  // the path as opened
  DIR *pDir;
  VELMAR_DIRENT mdirent;  // the entry last read
} VELMAR_DIR;

typedef VELMAR_DIR FS_DIR;

// Null when the directory cannot be opened or the path is longer than 255 characters.
VELMAR_DIR *FS_OpenDir(const char *ps8Dirname);
// The next entry other than "." and ".."; null at the end or for a null handle.
// Entries whose status cannot be read are skipped.
VELMAR_DIRENT *FS_ReadDir(VELMAR_DIR *pMDir);
void FS_RewindDir(VELMAR_DIR *pMDir);
int FS_CloseDir(VELMAR_DIR *pMDir);
// Copies the bare entry name; ps8Buffer holds at least FS_PATH_MAX bytes.
void FS_DirEnt2Name(const VELMAR_DIRENT *pMDirent, char *ps8Buffer);
void FS_DirEnt2Attr(const VELMAR_DIRENT *pMDirent, U8 *pu8Attribute);
U32 FS_DirEnt2Size(const VELMAR_DIRENT *pMDirent);
// 16 directory, 0 any other file, 255 when the status cannot be read.
U8 FS_GetFileAttributes(const char *pFilename);
// The length of an open stream; its position is kept. 0xFFFFFFFF when seeking fails.
U32 FS_GetFileSize(FILE *pFile);
// Deletes the file and flushes the file systems; 0, or -1 when it could not be deleted.
int FS_Remove(const char *filename);
BOOLEAN LS_feof(FILE *fptr);
// Closes the stream and asks for a flush; the close's result. Every file the
// program writes is closed through it.
int LS_fclose(FILE *fptr);
// The last step of a save made whole or not at all: the temporary file, already
// written and synced, renamed over the old one, then its folder synced, since
// the new name is on the medium only once the folder is. FALSE (errno set) when
// the rename or the folder's sync failed.
BOOLEAN LS_bReplaceFile(const char *pcTemporary, const char *pcPath);
// Syncs the folder that holds the path; FALSE (errno set) on failure.
BOOLEAN LS_bSyncFolderOf(const char *pcPath);
void LS_sync();
void LS_sync_vInit();
int FS__MMC_Init();
int FS__MMC_CheckStatus();

// Takes a pending flush request (the sync thread's step): TRUE when one was pending.
BOOLEAN LS_sync_bTakeRequest();
