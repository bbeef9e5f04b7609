// The steps the sonar's menu groups are made of, and the record of what they
// sent the menu task (s_menus_private.h says how a pass uses it). Kept apart
// from the groups themselves so that the functions called directly (jigging,
// the remote depth sensor) use them without the enable-table members.
#include <algorithm>

#include "LSVC/l_utils.h"
#include "database/h_database.h"
#include "fcid.h"
#include "s_menus_private.h"
#include "sonar/s_transducer.h"

namespace sonar_menus {

namespace {

struct SENT {
  SENT_PLACE place{};
  bool bHeld = false;  // the menu task was sent the registration `held`
  std::vector<unsigned char> held;
  bool bAsked = false;  // asked for in the open pass: registered (bWanted) or removed
  bool bWanted = false;
  std::vector<unsigned char> wanted;
  std::function<BOOLEAN()> send;
  U32 u32Order = 0;  // when last asked for, within the pass
};

std::vector<SENT> s_sent;
bool s_bPass = false;
U32 s_u32Asked = 0;

SENT *s_pFind(const SENT_PLACE &place) {
  for (SENT &e : s_sent)
    if (e.place == place) return &e;
  return nullptr;
}

BOOLEAN s_bSendRemoval(const SENT_PLACE &p) {
  switch (p.kind) {
    case SENT_KIND::TAB:
      return U_MENU_bUnregisterTab(p.pName);
    case SENT_KIND::MAIN:
      return U_MENU_bUnregisterMainMenuItem(p.pName, p.pTab);
    case SENT_KIND::HOT:
      return U_MENU_bUnregisterHotMenuItem(p.pName, p.view, p.split);
  }
  return FALSE;
}

// Brings the menu task to what was last asked for the item.
void s_vSettle(SENT &e) {
  if (e.bWanted) {
    if (e.bHeld && e.held == e.wanted) return;
    // A registration the menu task never got (no mailbox yet) is sent again next time.
    e.bHeld = e.send() != FALSE;
    if (e.bHeld) e.held = e.wanted;
  } else if (e.bHeld && s_bSendRemoval(e.place)) {
    e.bHeld = false;
    e.held.clear();
  }
}

void s_vAsk(const SENT_PLACE &place, bool bWanted, std::vector<unsigned char> &&args, std::function<BOOLEAN()> &&send) {
  SENT *e = s_pFind(place);
  if (e == nullptr) {
    // Nothing to remove that was never registered here.
    if (!bWanted) return;
    s_sent.emplace_back();
    e = &s_sent.back();
    e->place = place;
  }
  e->bWanted = bWanted;
  e->wanted = std::move(args);
  e->send = std::move(send);
  if (!s_bPass) {
    s_vSettle(*e);
    return;
  }
  e->bAsked = true;
  e->u32Order = ++s_u32Asked;
}

}  // namespace

void vSentPassBegin() {
  if (s_bPass) vSentPassEnd();
  s_bPass = true;
  s_u32Asked = 0;
}

void vSentPassEnd() {
  if (!s_bPass) return;
  s_bPass = false;
  // In the order last asked: a tab comes before its items and goes after them.
  std::vector<SENT *> asked;
  for (SENT &e : s_sent)
    if (e.bAsked) asked.push_back(&e);
  std::sort(asked.begin(), asked.end(), [](const SENT *a, const SENT *b) { return a->u32Order < b->u32Order; });
  U32 u32Sent = 0;
  for (SENT *e : asked) {
    const bool bHeld = e->bHeld;
    const std::vector<unsigned char> held = e->held;
    s_vSettle(*e);
    if (bHeld != e->bHeld || held != e->held) ++u32Sent;
    e->bAsked = false;
  }
  log_me("sonar menus: %u of %u items changed", static_cast<unsigned>(u32Sent), static_cast<unsigned>(asked.size()));
}

void vSentRegister(const SENT_PLACE &place, std::vector<unsigned char> &&args, std::function<BOOLEAN()> &&send) {
  s_vAsk(place, true, std::move(args), std::move(send));
}

void vSentUnregister(const SENT_PLACE &place) { s_vAsk(place, false, {}, {}); }

const MENU_LIMITS DepthAlarmLimits[4] = {
    {U_FEET, 0.0f, 100.0f, 1.0f}, {U_METRES, 0.0f, 30.0f, 0.5f}, {U_FATHOMS, 0.0f, 50.0f, 0.1f}, {U_NONE, 1, 10, 1}};

bool bSuperUser() {
  BOOLEAN bOn = FALSE;
  BOOLEAN bValid = FALSE;
  return H_DATABASE_bFetchBoolean(FCID("SMSU"), &bOn, &bValid, nullptr) && bValid && bOn;
}

bool bUnitBeamsHold(U32 u32Beams) { return (S_TRANSDUCER_u32GetBeamsSupportedByModel() & u32Beams) == u32Beams; }

void vMainSelector(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                   U32 n, MENU_TEXT_LIST pList, const U32 *pValues, MENU_USER_LEVEL level) {
  if (bEnable)
    vRegister(MainPlace(pName, pTab), U_MENU_bRegisterMainSelectorMenu, pName, pTab, prio, id, n, pList, pValues,
              level);
  else
    vSentUnregister(MainPlace(pName, pTab));
}

void vMainSlider(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                 const MENU_LIMITS *pLimits, MENU_TEXT_TABLE pLeft, MENU_USER_LEVEL level) {
  if (bEnable)
    vRegister(MainPlace(pName, pTab), U_MENU_bRegisterMainSliderMenu, pName, pTab, prio, id, pLimits, pLeft, nullptr,
              nullptr, level);
  else
    vSentUnregister(MainPlace(pName, pTab));
}

void vMainProgBar(BOOLEAN bEnable, MENU_TEXT_TABLE pName, MENU_TEXT_TABLE pTab, MENU_PRIORITY prio, FOURCHARID id,
                  const MENU_LIMITS *pLimits, MENU_USER_LEVEL level) {
  if (bEnable)
    vRegister(MainPlace(pName, pTab), U_MENU_bRegisterMainProgBarMenu, pName, pTab, prio, id, pLimits, nullptr,
              nullptr, nullptr, level);
  else
    vSentUnregister(MainPlace(pName, pTab));
}

}  // namespace sonar_menus
