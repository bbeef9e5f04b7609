// A menu task driven step by step: a fresh data store, the menu task's start,
// and stand-in mailboxes for the view and keyboard tasks, whose requests
// (layers and keys) are collected instead of served.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "t_menu_private.h"

namespace menutest {

// Mailboxes published as 'TVUE' and 'TKBD' during a test.
constexpr MBOX VIEW_STAND_IN = 5;
constexpr MBOX KEYBOARD_STAND_IN = 10;

// A 22-language text table whose every language reads text; its address is
// its identity, like the catalogue's tables.
struct TextTable {
  explicit TextTable(const char *text) {
    for (auto &p : texts) p = text;
  }
  const char *texts[NUMBER_OF_LANGUAGES];
  MENU_TEXT_TABLE table() { return &texts; }
};

// A key change for the menu task's mailbox, in mail memory (the receiver frees it).
MSG_KEY_CHANGE *NewKeyChange(U32 key, KEY_STATE state = KEY_DOWN, U32 count = 1, CURSOR_POSITION cursor = CURSOR_UP);

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:
  // Handles every message waiting for the menu task.
  static void Serve() { T_MENU_vServeMailbox(); }
  // Publishes the stand-in view and keyboard mailboxes.
  static void PublishViewAndKeyboard();
  // Sets the current view and active side.
  static void SetView(LAYER_ID view, SPLIT_WINDOW_TYPE side);
  static void SetUserLevel(U32 level);
  // The usual start of a keyed menu test: the stand-ins published, the system
  // running (the menu task subscribes to 'CUSR'), the advanced user level, and
  // view on the full window.
  static void RunAdvancedWithView(LAYER_ID view);
  static U32 Cmnu();

  // The titles of a container's items, in order.
  static std::vector<MENU_TEXT_TABLE> Titles(const MENU_ITEM *pHead);
  // The titles of the active list, in order.
  static std::vector<MENU_TEXT_TABLE> ActiveTitles();

  // Layer requests seen by the view stand-in since the last call: "+273", "-274".
  static std::vector<std::string> LayerRequests();
  // The layers registered and not removed since the test began.
  std::set<int> layersUp_;
  void UpdateLayers();
  // Key requests seen by the keyboard stand-in: register (+) or unregister (-) masks.
  static std::vector<std::pair<bool, U32>> KeyRequests();
};

}  // namespace menutest
