// Stand-ins for the view, dialog, menu and instrument-view services and the
// point-of-sale demonstration that the keyboard and button tasks call: each
// call is recorded, so that a test sees which layers were registered, what
// text was drawn and where the demonstration was called.
#pragma once

#include <string>
#include <vector>

#include "types.h"

struct FAKE_CALL {
  // "register", "unregister", "dialog", "block", "menu", "hotmenu", "gui-reg", "gui-unreg",
  // "pos-run", "pos-data", "pos-tick", "pos-keys", "pos-key"
  std::string what;
  S32 s32Arg = 0;               // layer, view, box width, menu priority or key bit
  std::string text;             // drawn text, or the id of a new-data message
  void *pvFunction = nullptr;   // draw or action function
  const void *pvTab = nullptr;  // the tab a menu item goes into
};

// Every call since the last clear, in order.
std::vector<FAKE_CALL> FAKE_vecCalls();
void FAKE_vClear();
// How many calls of the kind, and the last one of the kind.
int FAKE_nCount(const std::string &what);
FAKE_CALL FAKE_last(const std::string &what);
// Whether the layer is registered now, by the calls seen.
bool FAKE_bLayerUp(S32 s32Layer);
