// Path names of the storage devices: the two card slots ("mmc") and the
// internal map storage ("mvn"), and small helpers on file names.
#pragma once

#include "types.h"

// Bytes of a composed name's block: at most 126 characters and the NUL.
constexpr U32 U_FILE_NAME_BLOCK = 127;

// The device's root directory, ending in '/', in a new block of the program
// allocator that the caller frees: "/mnt/mmc<n>/" for "mmc", "/usr/velmar/" for
// "mvn" unit 0, "/usr/velmar/data<n>/" for other "mvn" units, "/usr/velmar/<w><n>/"
// for any other word. NULL (logged) when the word is too long to fit.
char *U_FILE_psCreateDeviceName(const char *psDevice, U32 unit);
// psDevice immediately followed by psFileName in a new block; NULL (logged) when
// the two together do not fit in a composed name, so that callers skip the name.
char *U_FILE_psComposeFileName(const char *psDevice, const char *psFileName);
// Copies the part after the last '/' into pShortName ("" for a name ending in '/').
void U_FILE_vIsolateFileName(const char *pcFullName, char *pShortName);
// Appends "." and the extension (given without its dot) in place.
void U_FILE_vAddExtension(char *pcFileName, const char *pcExtension);
// TRUE when the name ends in "." and the extension, letters compared without case.
BOOLEAN U_FILE_bCheckExtension(const char *pcFileName, const char *pcExtension);
// Cuts a full path in place to its device part ("/mnt/mmc1/A/B" -> "/mnt/mmc1",
// "/usr/velmar/x" -> "/"); relative names stay as they are.
void U_FILE_vMarkDeviceName(char *pFileName);
