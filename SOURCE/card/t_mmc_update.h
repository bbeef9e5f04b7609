// Software update from a card: an update file at a card's root ("*.BIN") whose
// last 512 bytes hold NUL-terminated name=value strings.
#pragma once

#include <cstddef>

#include "types.h"
#include "view/u_view.h"

constexpr size_t MMC_TRAILER_BYTES = 512;
constexpr size_t MMC_TRAILER_VALUE_CHARS = 63;

typedef enum tag_REFLASH_STATUS : U32 {
  REFLASH_WAIT_FOR_FIRST_ACKNOWLEDGE = 1,
  REFLASH_WAIT_FOR_SECOND_ACKNOWLEDGE = 2,
  REFLASH_ABORT = 3,
  REFLASH_PROCEED = 4,
  REFLASH_STARTING = 5,
  REFLASH_IN_PROGRESS = 6,
  REFLASH_COMPLETING = 7,
  REFLASH_MMC_READ_FAILURE = 8,
} REFLASH_STATUS;

// The value (at most 63 characters, up to the first white space) of the first
// trailer string that begins with the name and "="; outPtr holds 64 bytes.
// The scan stops at the first empty string and never leaves the 512 bytes.
BOOLEAN bGetUpdateString(const char *pBuffer, const char *strnamePtr, char *outPtr);
// Looks at slot numID's root for an update file for this unit (slot poll).
void T_MMC_vUpdateFlash(int numID);
// Waits once for the mailbox and handles what waits there during the questions.
void T_MMC_vReflashWait(void);
void T_MMC_vDrawConfirmMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
void T_MMC_vDrawReflashProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// The dialogue's state and the question's text (tests).
REFLASH_STATUS T_MMC_eGetReflashState(void);
void T_MMC_vGetQuestion(char *pcText, size_t size);
// A version text as its digits x 1000 ("2.010" -> 2010), never through a float.
int T_MMC_nVersionX1000(const char *pcText, size_t nLength);
