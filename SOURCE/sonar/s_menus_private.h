// What the sonar's menu enable functions share: the choice lists and limits
// more than one group uses, and the small steps every group is made of (an
// item registered on TRUE, removed by its name and container on FALSE).
#pragma once

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

#include "menu/menu_priority.h"
#include "menu/u_menu.h"
#include "s_panes.h"
#include "texts/text_tables.h"
#include "types.h"

namespace sonar_menus {

inline const MENU_TEXT_TABLE OffOnList[2] = {&SMENU_Off, &SMENU_On};
inline constexpr U32 FalseTrue[2] = {0, 1};
// The depth alarm and the remote depth alarm.
extern const MENU_LIMITS DepthAlarmLimits[4];

// Registered only while the super-user flag 'SMSU' is fetched and set.
bool bSuperUser();
// The beams this unit drives hold every bit of u32Beams.
bool bUnitBeamsHold(U32 u32Beams);

// ---- What the groups have sent the menu task ----
//
// A pass over the enable tables turns every group off and then the groups of
// the transducers in use on again. Sent as asked, that is every item of every
// pane removed and registered again, some six hundred messages at once. The
// groups' requests go through the record below instead: within a pass only
// each item's last request counts, and at the pass's end the menu task is
// sent what changed (removals of what is no longer asked for, registrations
// of what is new or asked for otherwise). Outside a pass a request is sent at
// once unless it repeats what the menu task already holds. The history task's
// thread only: nothing here takes a lock.

// Where an item stands: a tab itself, an item of a tab, or an item of a pane.
enum class SENT_KIND : U8 { TAB, MAIN, HOT };
struct SENT_PLACE {
  SENT_KIND kind;
  MENU_TEXT_TABLE pName;
  MENU_TEXT_TABLE pTab;
  LAYER_ID view;
  SPLIT_WINDOW_TYPE split;
  bool operator==(const SENT_PLACE &) const = default;
};
inline SENT_PLACE TabPlace(MENU_TEXT_TABLE pTab) { return {SENT_KIND::TAB, pTab, nullptr, UNKNOWN_VIEW, SPLIT_FULL_WINDOW}; }
inline SENT_PLACE MainPlace(MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab) {
  return {SENT_KIND::MAIN, pName, pTab, UNKNOWN_VIEW, SPLIT_FULL_WINDOW};
}
inline SENT_PLACE HotPlace(MENU_TEXT_TABLE pName, LAYER_ID view, SPLIT_WINDOW_TYPE split) {
  return {SENT_KIND::HOT, pName, nullptr, view, split};
}

// A pass begins (an open one ends first) and ends.
void vSentPassBegin();
void vSentPassEnd();
// The item at place is to be registered as the bytes of args describe it, by send.
void vSentRegister(const SENT_PLACE &place, std::vector<unsigned char> &&args, std::function<BOOLEAN()> &&send);
// The item at place is to be removed.
void vSentUnregister(const SENT_PLACE &place);

// Registers through the record: pfn is the menu client function, args its
// arguments (plain values and pointers, compared byte for byte).
template <typename... P, typename... A>
void vRegister(const SENT_PLACE &place, BOOLEAN (*pfn)(P...), A... args) {
  static_assert(sizeof...(P) == sizeof...(A), "every argument of the client function");
  std::tuple<P...> t(static_cast<P>(args)...);
  std::vector<unsigned char> bytes;
  auto add = [&bytes](const auto &x) {
    unsigned char b[sizeof x];
    std::memcpy(b, &x, sizeof x);
    bytes.insert(bytes.end(), b, b + sizeof x);
  };
  add(pfn);
  std::apply([&add](const auto &...x) { (add(x), ...); }, t);
  vSentRegister(place, std::move(bytes), [pfn, t] { return std::apply(pfn, t); });
}

void vMainSelector(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                   U32 n, MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL level);
void vMainSlider(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                 const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pLeft, MENU_USER_LEVEL level);
void vMainProgBar(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                  const MENU_LIMITS *pLimits, MENU_USER_LEVEL level);

// A hot selector on every pane of a list, or removed from every pane.
template <size_t N>
void vHotSelector(BOOLEAN bEnable, const VIEW_AND_SPLIT (&panes)[N], MENU_TEXT_TABLE pName, const ICON *pIcon,
                  MENU_PRIORITY prio, FOURCHARID id, U32 n, MENU_TEXT_LIST pList, const U32 *pValues,
                  MENU_USER_LEVEL level) {
  for (const VIEW_AND_SPLIT &p : panes) {
    const SENT_PLACE place = HotPlace(pName, p.eView, p.eSplit);
    if (bEnable)
      vRegister(place, U_MENU_bRegisterHotSelectorMenu, pName, pIcon, prio, id, n, pList, pValues, level, p.eView,
                p.eSplit);
    else
      vSentUnregister(place);
  }
}

}  // namespace sonar_menus
