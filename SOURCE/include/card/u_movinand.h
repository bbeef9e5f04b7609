// The internal map storage: the content state its signature file tells, and
// the service procedure a card's "movinand.inf" starts (copy map content from
// the card, compare it, or write an image of the storage to the card).
#pragma once

#include "types.h"
#include "view/u_view.h"

typedef enum tag_MOVINAND_STATE : U32 {
  MOVINAND_STATE_BLANK = 1,
  MOVINAND_STATE_INCOMPLETE = 2,
  MOVINAND_STATE_GRIDUM = 3,
  MOVINAND_STATE_NVB = 4,
  MOVINAND_STATE_BATHYVEIL = 5,
} MOVINAND_STATE;

typedef enum tag_MOVINAND_METHOD : U32 {
  MOVINAND_METHOD_UNDEFINED = 0,
  MOVINAND_METHOD_COPY = 1,
  MOVINAND_METHOD_COMPARE = 2,
  MOVINAND_METHOD_IMAGE = 3,
} MOVINAND_METHOD;

// A parsed instruction file; the strings come from the program allocator and
// belong to the caller.
typedef struct tag_MOVINAND_INF_DATA {
  char *pFileName;
  char *pSignature;
  MOVINAND_METHOD eMethod;
} MOVINAND_INF_DATA;

// The state of internal storage unit u32DeviceId, read once per run.
MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId);
const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState);
// Runs the procedure that the card in slot numID asks for; FALSE when there is
// nothing to do now. Once the procedure starts it does not return.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(int numID);
// Parses the instruction file at the platform path; TRUE with *pInfData filled.
BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf, MOVINAND_INF_DATA *pInfData);
// The trimmed value of pKey in one "KEY = VALUE" line as a new string, or NULL.
char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey);
// Compares two directory trees file by file, the card's first; appends "/" to
// both names in place (each buffer needs room for one more character). The
// second name "mvn:<n>:" is internal storage unit n's root directory.
BOOLEAN U_MOVINAND_bCompareDirectory(char *pDirName1, char *pDirName2, BOOLEAN bRecursive);
// The draw function of the procedure's progress view.
void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
