// The menu model on its own: the order items keep in a container, replacement
// by title, deletion, and the limits of the sub-menu slots.
#include <deque>

#include "menu_fixture.h"

namespace {

using menutest::MenuTest;
using menutest::TextTable;

// Works on a private list through head_ and tail_ rather than on a live menu, so the list
// functions can be checked without drawing or input. Titles are told apart by the address of their
// text table, not by their wording.
class MenuModel : public MenuTest {
 protected:
  MENU_ITEM *head_ = nullptr;
  MENU_ITEM *tail_ = nullptr;
  // A deque leaves its elements in place when it grows at the end. The tables handed out by Name
  // therefore stay valid while more names are added, which a vector would not guarantee.
  std::deque<TextTable> names_;

  void TearDown() override {
    // T_MENU_vFreeList needs a counter to work on; the tests have no use for its value.
    S16 n = 0;
    T_MENU_vFreeList(&head_, &tail_, &n);
    MenuTest::TearDown();
  }

  // Makes a new table on each call, even for a wording used before. To refer to the same title
  // again, a test has to keep the returned table.
  MENU_TEXT_TABLE Name(const char *s) {
    names_.emplace_back(s);
    return names_.back().table();
  }
  MENU_ITEM *Item(MENU_TEXT_TABLE title, S32 priority, MENU_CONTROL control = M_ACTION) {
    MENU_ITEM *p = T_MENU_pNewItem();
    p->pMenuTitle = title;
    p->priority = static_cast<MENU_PRIORITY>(priority);
    p->control = control;
    return p;
  }
  // Returns TRUE when the item was added and FALSE when an item with the same title was replaced.
  // The new item is handed to the list, and the caller keeps no pointer to it.
  BOOLEAN Insert(MENU_TEXT_TABLE title, S32 priority, MENU_CONTROL control = M_ACTION) {
    return T_MENU_bInsertItem(&head_, &tail_, Item(title, priority, control));
  }
};

struct OrderCase {
  const char *what;
  std::vector<S32> priorities;  // registration order
  std::vector<int> expected;    // indexes into priorities, in list order
};

TEST_F(MenuModel, ItemsStandInAscendingPriorityWithUnprioritisedLast) {
  // Equal priorities are the subtle case. With 7, 7, 7 item B goes behind the head A; C also
  // passes the head but is put in front of B, giving A, C, B. Items without priority do keep their
  // order of arrival.
  const OrderCase cases[] = {
      {"12, 8, 30", {12, 8, 30}, {1, 0, 2}},
      {"unprioritised between", {12, NO_PRIORITY, 8, 30}, {2, 0, 3, 1}},
      {"unprioritised in arrival order", {NO_PRIORITY, 5, NO_PRIORITY, 3}, {3, 1, 0, 2}},
      {"equal priorities A, B, C", {7, 7, 7}, {0, 2, 1}},
      {"equal to a later item goes in front of it", {1, 9, 9}, {0, 2, 1}},
      {"lowest first", {40, 30, 20, 10}, {3, 2, 1, 0}},
  };
  for (const OrderCase &c : cases) {
    SCOPED_TRACE(c.what);
    S16 n = 0;
    // Empties the list left by the previous case.
    T_MENU_vFreeList(&head_, &tail_, &n);
    std::vector<MENU_TEXT_TABLE> titles;
    for (S32 p : c.priorities) {
      // The wording is the same for each item, but the tables differ, so nothing is replaced.
      titles.push_back(Name("x"));
      EXPECT_TRUE(Insert(titles.back(), p));
    }
    std::vector<MENU_TEXT_TABLE> want;
    for (int i : c.expected) want.push_back(titles[static_cast<size_t>(i)]);
    EXPECT_EQ(Titles(head_), want);
    // Titles starts from the head, so a wrong tail pointer would go unnoticed without this check.
    EXPECT_EQ(tail_->pMenuTitle, want.back());
  }
}

TEST_F(MenuModel, SameTitleReplacesInPlaceAndSameWordingDoesNot) {
  MENU_TEXT_TABLE a = Name("Gain");
  MENU_TEXT_TABLE b = Name("Range");
  MENU_TEXT_TABLE aTwin = Name("Gain");  // same wording, another table
  ASSERT_TRUE(Insert(a, 5));
  ASSERT_TRUE(Insert(b, 10));
  MENU_ITEM *pFirst = head_;
  // A new description with a priority that would sort it last keeps its place.
  EXPECT_FALSE(Insert(a, 50, M_CHECK_BOX));
  EXPECT_EQ(Titles(head_), (std::vector<MENU_TEXT_TABLE>{a, b}));
  // The node itself stays in the list and takes over the new contents. Its priority is now 50
  // although b with 10 follows, so a list need not be in ascending order after a replacement.
  EXPECT_EQ(head_, pFirst);
  EXPECT_EQ(head_->control, M_CHECK_BOX);
  EXPECT_EQ(head_->priority, 50);
  EXPECT_TRUE(Insert(aTwin, 60));
  EXPECT_EQ(Titles(head_), (std::vector<MENU_TEXT_TABLE>{a, b, aTwin}));
}

// Covers the positions where the end pointers change: the sole item, the tail and the head.
// Deleting from an empty list or deleting a title twice returns FALSE.
TEST_F(MenuModel, DeletionKeepsHeadAndTailRight) {
  MENU_TEXT_TABLE a = Name("a");
  MENU_TEXT_TABLE b = Name("b");
  MENU_TEXT_TABLE c = Name("c");
  EXPECT_FALSE(T_MENU_bDeleteItem(&head_, &tail_, a));  // empty list
  Insert(a, 1);
  EXPECT_TRUE(T_MENU_bDeleteItem(&head_, &tail_, a));
  EXPECT_EQ(head_, nullptr);
  EXPECT_EQ(tail_, nullptr);

  Insert(a, 1);
  Insert(b, 2);
  Insert(c, 3);
  EXPECT_TRUE(T_MENU_bDeleteItem(&head_, &tail_, c));
  EXPECT_EQ(tail_->pMenuTitle, b);
  // The new last item must not keep a link to the node just deleted.
  EXPECT_EQ(tail_->pNextMenu, nullptr);
  EXPECT_TRUE(T_MENU_bDeleteItem(&head_, &tail_, a));
  EXPECT_EQ(head_->pMenuTitle, b);
  EXPECT_FALSE(T_MENU_bDeleteItem(&head_, &tail_, a));
  // An item added after deletions still goes where its priority says.
  Insert(c, 3);
  Insert(a, 1);
  EXPECT_EQ(Titles(head_), (std::vector<MENU_TEXT_TABLE>{a, b, c}));
  EXPECT_EQ(tail_->pMenuTitle, c);
}

TEST_F(MenuModel, SeventyFirstSubMenuNameFailsTheItemAndKnownNamesReuseTheirSlot) {
  std::vector<MENU_TEXT_TABLE> names;
  // Fills the table completely. Slots are given out in order of registration, so the return value
  // equals i, and s_SubMenuIndex ends at the last slot in use, not at the count.
  for (int i = 0; i < NUM_SUB_MENUS; ++i) {
    names.push_back(Name("sub"));
    EXPECT_EQ(T_MENU_s32RegisterSubMenuName(names.back(), nullptr, FALSE), i);
  }
  EXPECT_EQ(s_SubMenuIndex, NUM_SUB_MENUS - 1);
  // A known table is found before a free slot is needed, so this works even though the table is
  // full.
  EXPECT_EQ(T_MENU_s32RegisterSubMenuName(names[12], nullptr, FALSE), 12);

  MENU_TEXT_TABLE extra = Name("one too many");
  // The first choice already has slot 3, and the second would need a new one. One failing name is
  // enough to refuse the whole item.
  const MENU_TEXT_TABLE choices[] = {names[3], extra};
  MSG_ADD_MENU_ITEM msg{};
  msg.descriptor.pMenuName = Name("More");
  msg.descriptor.control = M_SUB_MENU;
  msg.descriptor.parameters.submenu.pSubMenuChoices = choices;
  msg.descriptor.parameters.submenu.pSubMenuNames = choices;
  msg.descriptor.parameters.submenu.numberChoices = 2;
  EXPECT_EQ(T_MENU_pMenuItemInitEntry(&msg), nullptr);

  msg.descriptor.parameters.submenu.numberChoices = 1;  // only the known name
  MENU_ITEM *p = T_MENU_pMenuItemInitEntry(&msg);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->parameters.submenu.subMenuID, 3);
  // The item was never inserted into the list, so TearDown would not free it.
  T_MENU_vFreeItem(p);
}

}  // namespace
