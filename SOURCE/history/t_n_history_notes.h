// The sweep's notes queue (lock 99): questions and notices of the 360 head's
// control, one at a time over every view.
#pragma once

#include "dialog/u_dialog.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"

constexpr MUTEX RES_HISTORY_CONF = 99;
constexpr U32 CONF_MAX_LINES = 10;

typedef struct tag_CONF_INFO_TAG {
  struct tag_CONF_INFO_TAG *pNext;
  const char *pStatement;  // one language's text; the pointer names the note
  U32 nLang;
  int nLines;
  LINEOFTEXT lines[CONF_MAX_LINES];
  void (*pYes)(void);
  void (*pNo)(void);
} CONF_INFO_NODE;

// Puts up a note: mode 0 a notice (any key closes it), 1 a question with
// "Yes" only, 2 with "Yes" and "No"; selfclose in seconds, 0 never. Nothing
// while a note is up and unanswered.
void T_N_HISTORY_CONF_vSetup(const char *pStatement, void (*pYes)(void), void (*pNo)(void), U8 mode, U32 selfclose);
// Removes every note.
void T_N_HISTORY_CONF_vReset(U32 u32Priority);
// Removes every note of this text.
void T_N_HISTORY_CONF_vRemoveAllMatching(const char *pStatement);
// The layer draw function of the note.
void T_N_HISTORY_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
// Removes the note on screen (lock 99 held).
void T_N_HISTORY_CONF_vResetState(void);
// Divides the note's text into its lines for the current view.
void T_N_HISTORY_CONF_vDivideStatement(CONF_INFO_NODE *p);
// The width of a line for the current view, pixels.
U32 T_N_HISTORY_CONF_u32LineWidth(void);
// A note is up.
BOOLEAN T_N_HISTORY_CONF_bNoteUp(void);
