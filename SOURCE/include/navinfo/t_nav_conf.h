// The navigation's yes/no questions: a queue of statements, the first shown on
// its own layer over every view until the user answers it, the answer's
// function then run in the navigation task. Asking never blocks the caller.
#pragma once

#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_icon.h"
#include "LSVC/l_svc.h"
#include "keyboard/u_keyboard.h"
#include "view/u_view.h"
#include "types.h"

// The question queue's lock (recursive: an answer may ask a new question).
constexpr MUTEX RES_NAV_CONF = 11;
// The most lines of a statement that a question keeps.
constexpr int NAV_CONF_MAX_LINES = 10;

typedef void NAV_CONF_ACTION(void);
typedef const char *(*NAV_CONF_TEXT)[NUMBER_OF_LANGUAGES];

// One queued question. Every text is the caller's and must stay valid while
// the question is queued.
typedef struct CONF_INFO_TAG {
  struct CONF_INFO_TAG *pNext;
  const char *pStatement;
  NAV_CONF_TEXT pStatementTable;  // the table pStatement came from, or none
  U32 nLang;                      // the language when it was queued
  int nLines;
  LINEOFTEXT lines[NAV_CONF_MAX_LINES];
  NAV_CONF_ACTION *pYes;  // the right choice
  NAV_CONF_ACTION *pNo;   // the left choice and EXIT
  const char *pTitle;
  const ICON *pTitleIcon;
  const char *pLeftChoice;
  const char *pRightChoice;
} CONF_INFO_NODE;

// "Confirm:" with the statement of the current language, No (pfnNo, may be
// null) on the left and Yes (pfnYes) on the right.
void T_NAV_CONF_vSetup(NAV_CONF_TEXT pStatement, NAV_CONF_ACTION *pfnYes, NAV_CONF_ACTION *pfnNo);
// A question with a title, icon and choice texts of the caller's own (title
// and icon may be null).
void T_NAV_CONF_vShowOptions(const char *pTitle, const ICON *pTitleIcon, const char *pStatement,
                             const char *pLeftChoice, const char *pRightChoice, NAV_CONF_ACTION *pfnLeftAction,
                             NAV_CONF_ACTION *pfnRightAction);
// Removes every queued question asked with that statement: the same table, or
// the same text (the same address; an equal text elsewhere does not match).
void T_NAV_CONF_vRemoveAllMatching(NAV_CONF_TEXT pStatement);
void T_NAV_CONF_vRemoveAllMatching(const char *pStatement);
// Empties the queue (the priority is not used).
void T_NAV_CONF_vReset(U32 u32Priority);
// The navigation task's key handler offers every key here first: TRUE when
// the question used or swallowed it.
BOOLEAN T_NAV_CONF_bHandleKeys(MSG_KEY_CHANGE *pMsg);
// The draw function of the question's layer (view task).
void T_NAV_CONF_vRender(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER psWindowSpec);
