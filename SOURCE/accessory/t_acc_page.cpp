// The accessory page of the system status: every accessory the unit supports,
// in name order, and whether it is connected now.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "LSVC/l_sema.h"
#include "database/h_database.h"
#include "dialog/u_dialog.h"
#include "gfx_assets/g_fonts.h"
#include "graphics/g_bitmap.h"
#include "graphics/g_box.h"
#include "graphics/g_line.h"
#include "runtime/h_memory.h"
#include "sema_id.h"
#include "system_state.h"
#include "t_acc_private.h"

namespace {

// Keeps the list behind the accessory page, one heap node per accessory linked from
// accmgr::s_pSupported, and draws it. Rows come from a fixed table and from named database items
// beginning with 'X'; both go in through bInsert, which keeps name order and refuses a second row
// of the same name. Building frees the old list first, so the database walk has to follow it. The
// order depends on the current language, so the list needs sorting again after a language change.
// Drawing recomputes each row's connection just before the row is drawn.
const char *const kTemperature[NUMBER_OF_LANGUAGES] = ACC_EN22("Temperature");
const char *const kSpeed[NUMBER_OF_LANGUAGES] = ACC_EN22("Speed");
const char *const kGateway[NUMBER_OF_LANGUAGES] = ACC_EN22("NMEA2K Gateway");
const char *const kGps[NUMBER_OF_LANGUAGES] = ACC_EN22("GPS");
const char *const kGpsHeading[NUMBER_OF_LANGUAGES] = ACC_EN22("GPS + Heading Sensor");
const char *const kAuxTemperature[NUMBER_OF_LANGUAGES] = ACC_EN22("Aux. Temperature");
const char *const kRadar[NUMBER_OF_LANGUAGES] = ACC_EN22("Radar");
const char *const kOrbvue[NUMBER_OF_LANGUAGES] = ACC_EN22("Orbvue");
const char *const kKorvel[NUMBER_OF_LANGUAGES] = ACC_EN22("Korvel");
const char *const kRemote[NUMBER_OF_LANGUAGES] = ACC_EN22("Remote");
const char *const kRemoteDongle[NUMBER_OF_LANGUAGES] = ACC_EN22("Remote Dongle");

struct FIXED_ROW {
  const char *const *name;
  FOURCHARID id;
  BOOLEAN bShowVer;
};
// The order here does not matter, as bInsert places each row by name. The combined GPS and heading
// name is absent because the GPS row takes it on in T_ACC_vUpdateConnectionStatus.
const FIXED_ROW kFixedRows[] = {
    {kTemperature, FCID("ITMP"), FALSE}, {kSpeed, FCID("ISTW"), FALSE},   {kGateway, FCID("SNID"), TRUE},
    {kGps, FCID("IPFI"), FALSE},         {kAuxTemperature, FCID("ITMS"), FALSE}, {kRadar, FCID("IRDR"), FALSE},
    {kOrbvue, FCID("IMSS"), TRUE},       {kKorvel, FCID("IPUF"), TRUE},   {kRemote, FCID("IBTR"), FALSE},
    {kRemoteDongle, FCID("IBTD"), FALSE},
};

constexpr int COL_PAGE = 196, COL_PANEL = 197, COL_OUTLINE = 198, COL_TEXT = 199;
constexpr S32 VIEW_X = 160, VIEW_W = 640, TITLE_H = 34, ROW_H = 18, NAME_X = 174, STATE_END_X = 634;
// Names that agree in their first 30 characters count as the same name.
constexpr U32 NAME_CHARS = 30;

const char *pcName(const SUPPORTED_ACCESSORY *p) {
  // A language number outside the table falls back to entry 0 instead of reading past the texts.
  const int n = nCurrentLanguage();
  return p->pAccessoryName[n >= 0 && n < static_cast<int>(NUMBER_OF_LANGUAGES) ? n : 0];
}

COLOR Col(int index) { return gCOLOR_pcolColorTable[index]; }
const BYTE *Bytes(const char *text) { return reinterpret_cast<const BYTE *>(text); }
S32 Width(const FONT_DEF *f, const char *text) { return static_cast<S32>(G_STRING_u32GetWidth(f, Bytes(text))); }
void Text(BITMAP *b, int colour, const FONT_DEF *f, S32 x, S32 y, const char *text) {
  POINT p{x, y};
  G_STRING_vPut(b, Col(colour), &p, f, Bytes(text));
}

// Inserts a node before the first whose name sorts after it; FALSE (nothing
// inserted) when a node of the same name is there.
bool bInsert(SUPPORTED_ACCESSORY *node) {
  // pp points at the link to be changed, so inserting at the head needs no special case. With GPS
  // and Radar listed, Orbvue passes GPS, stops at Radar and is linked between them.
  SUPPORTED_ACCESSORY **pp = &accmgr::s_pSupported;
  while (*pp != nullptr) {
    const int n = T_ACC_nNameCompare(pcName(*pp), pcName(node));
    // The node stays the caller's here, and the caller has to free it.
    if (n == 0) return false;
    if (n > 0) break;
    pp = &(*pp)->next;
  }
  node->next = *pp;
  *pp = node;
  return true;
}

// Merges two sorted lists by relinking their nodes; either may be empty. The head on the stack
// only lends its next pointer.
SUPPORTED_ACCESSORY *pMerge(SUPPORTED_ACCESSORY *a, SUPPORTED_ACCESSORY *b) {
  SUPPORTED_ACCESSORY head{};
  SUPPORTED_ACCESSORY *tail = &head;
  while (a != nullptr && b != nullptr) {
    // take points at the variable a or b itself, so moving it on advances the right list. A tie
    // takes from a, which keeps equal names in their former order.
    SUPPORTED_ACCESSORY **take = T_ACC_nNameCompare(pcName(a), pcName(b)) <= 0 ? &a : &b;
    tail->next = *take;
    tail = *take;
    *take = (*take)->next;
  }
  tail->next = a != nullptr ? a : b;
  return head.next;
}

SUPPORTED_ACCESSORY *pSort(SUPPORTED_ACCESSORY *list) {
  if (list == nullptr || list->next == nullptr) return list;
  // fast starts one node ahead so that two nodes split into one and one; starting level would
  // leave the second half empty and the recursion would not end. Five nodes split into three and
  // two.
  SUPPORTED_ACCESSORY *slow = list, *fast = list->next;
  while (fast != nullptr && fast->next != nullptr) {
    slow = slow->next;
    fast = fast->next->next;
  }
  SUPPORTED_ACCESSORY *second = slow->next;
  // Cuts the list in two; without this the first half would still run on into the second.
  slow->next = nullptr;
  return pMerge(pSort(list), pSort(second));
}

// For items where zero means absent. The value is handed out even when it is zero, but *pu32 stays
// untouched when the item is missing or invalid, so callers preset it.
bool bValidNonZero(FOURCHARID id, U32 *pu32 = nullptr) {
  DB_DATA_TYPE v;
  BOOLEAN bValid = FALSE;
  if (!H_DATABASE_bFetch(id, &v, &bValid, nullptr) || !bValid) return false;
  if (pu32 != nullptr) *pu32 = v.u32Val;
  return v.u32Val != 0;
}

// For items where zero is a real reading: only validity counts.
bool bValid(FOURCHARID id) {
  DB_DATA_TYPE v;
  BOOLEAN b = FALSE;
  return H_DATABASE_bFetch(id, &v, &b, nullptr) && b;
}

}  // namespace

namespace accmgr {
SUPPORTED_ACCESSORY *s_pSupported = nullptr;

void vFreeSupported(void) {
  while (s_pSupported != nullptr) {
    SUPPORTED_ACCESSORY *p = s_pSupported;
    // The head moves on before the node is freed, as the link lies inside the node. The name texts
    // are only pointed to and are not released.
    s_pSupported = p->next;
    H_MEMORY_vFree(p);
  }
}
}  // namespace accmgr

// Orders like strcmp, but ignores case in the first letter only: "radar" equals "Radar", while
// "GPS" comes before "Gateway" because 'P' has a lower code than 'a'.
int T_ACC_nNameCompare(const char *pcA, const char *pcB) {
  char a[NAME_CHARS + 1], b[NAME_CHARS + 1];
  std::snprintf(a, sizeof a, "%s", pcA);
  std::snprintf(b, sizeof b, "%s", pcB);
  // toupper is undefined for negative values, which a plain char can hold for bytes above 127.
  a[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(a[0])));
  b[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(b[0])));
  return std::strcmp(a, b);
}

void T_ACC_vBuildSupportedList(void) {
  accmgr::vFreeSupported();
  for (const FIXED_ROW &row : kFixedRows) {
    // Zeroed memory leaves unitID at 0, so the fixed rows are judged by their database item and
    // not by a bus address.
    auto *node = static_cast<SUPPORTED_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(SUPPORTED_ACCESSORY)));
    node->pAccessoryName = row.name;
    node->FourCharId = row.id;
    node->bShowVer = row.bShowVer;
    if (!bInsert(node)) H_MEMORY_vFree(node);
  }
}

void T_ACC_vFindAllSupportedAccessories(void) {
  MULTI_FETCH_CONTROL_STRUCTURE walk{};
  walk.cMatch = 'X';
  walk.__bNotFirst = FALSE;
  while (H_DATABASE_bFetchNextBeginningWith(&walk)) {
    // Skipping is enough to go on, since the loop condition itself fetches the next item.
    if (walk.extras.ppcText == nullptr) continue;
    auto *node = static_cast<SUPPORTED_ACCESSORY *>(H_MEMORY_pvCalloc(1, sizeof(SUPPORTED_ACCESSORY)));
    node->pAccessoryName = walk.extras.ppcText;
    node->FourCharId = walk.id;
    // The last two characters of the id sit in its upper bytes. An item XX01 gives '0' and '1', so
    // unitID becomes 1; without two digits it stays 0.
    const char c3 = static_cast<char>((walk.id >> 16) & 0xFF), c4 = static_cast<char>(walk.id >> 24);
    if (std::isdigit(static_cast<unsigned char>(c3)) && std::isdigit(static_cast<unsigned char>(c4)))
      node->unitID = static_cast<U8>((c3 - '0') * 10 + (c4 - '0'));
    if (!bInsert(node)) H_MEMORY_vFree(node);
  }
  L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// Sorting relinks the nodes, so the head has to be stored again.
void T_ACC_vSortAccessoryList(void) { accmgr::s_pSupported = pSort(accmgr::s_pSupported); }

// May also rename the row and change its id, so read the name after this call. The row's place in
// the list does not change.
void T_ACC_vUpdateConnectionStatus(SUPPORTED_ACCESSORY *p) {
  U32 u32 = 0;
  if (p->unitID != 0) {
    // Two digits can give up to 99, so the address is checked before it indexes the unit table.
    const UNIT_CONNECT c = p->unitID < ACC_NUM_ADDRESSES ? accmgr::s_aUnit[p->unitID].unitStatus : CONNECT_OFFLINE;
    U32 u32State = 0;
    H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
    // In point-of-sale mode each row with a bus address shows as connected.
    p->bConnected = u32State == STATE_POINT_OF_SALE || c == CONNECT_ONLINE || c == CONNECT_GATEWAY;
    return;
  }
  const FOURCHARID id = p->FourCharId;
  if (id == FCID("ISTW")) {
    float f = 0;
    BOOLEAN b = FALSE;
    // A speed of 0 could be a boat at rest or no sensor, so it counts only when 'ITMS' is valid
    // too.
    p->bConnected = H_DATABASE_bFetchFloat(id, &f, &b, nullptr) && b && (f != 0.0f || bValid(FCID("ITMS")));
  } else if (id == FCID("IRDR") || id == FCID("IBTD") || id == FCID("IBTR") || id == FCID("SNID") ||
             id == FCID("IPUF") || id == FCID("IMSS")) {
    p->bConnected = bValidNonZero(id);
  } else if (id == FCID("IPFI")) {
    U32 gpsc = 0;
    // Only the value 5 turns the GPS row into the combined one. From then on the 'GPSC' branch
    // handles the row, and there any nonzero value keeps it connected.
    if (bValidNonZero(FCID("GPSC"), &gpsc) && gpsc == 5) {
      p->pAccessoryName = kGpsHeading;
      p->FourCharId = FCID("GPSC");
      p->bConnected = TRUE;
    } else {
      p->bConnected = bValidNonZero(id);
    }
  } else if (id == FCID("GPSC")) {
    if (bValidNonZero(id)) {
      // Going back to plain GPS needs 'GPSC' gone and 'IPFI' at 1 or 2; otherwise the row keeps
      // its combined name and shows as unconnected.
      p->bConnected = TRUE;
    } else if (bValidNonZero(FCID("IPFI"), &u32) && (u32 == 1 || u32 == 2)) {
      p->pAccessoryName = kGps;
      p->FourCharId = FCID("IPFI");
      p->bConnected = TRUE;
    } else {
      p->bConnected = FALSE;
    }
  } else {
    p->bConnected = bValid(id);
  }
}

void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION_POINTER) {
  if (pBitmap == nullptr) return;
  const FONT_DEF *f11 = std_11x14_font_def_ptr, *f16 = std_16x17_font_def_ptr;
  const S32 H = pBitmap->pixels_high;
  POINT origin{0, 0};
  G_BOX_vDrawFilled(pBitmap, Col(COL_PAGE), &origin, static_cast<U32>(pBitmap->pixels_wide), static_cast<U32>(H));
  POINT panel{VIEW_X, 0};
  G_BOX_vDrawFilled(pBitmap, Col(COL_PANEL), &panel, VIEW_W, static_cast<U32>(H));
  // y counts upwards from the bottom edge, so the title bar lies at H - TITLE_H.
  POINT title{VIEW_X, H - TITLE_H};
  G_BOX_vDrawFilled(pBitmap, Col(COL_TEXT), &title, VIEW_W, TITLE_H);
  const char *heading = "SYSTEM STATUS";
  Text(pBitmap, COL_PAGE, f16, VIEW_X + (VIEW_W - Width(f16, heading)) / 2, H - TITLE_H + 8, heading);

  // The hints at the bottom.
  U32 u32State = 0;
  H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr);
  POINT footer{VIEW_X, 0};
  // The hints are drawn before the frame because their height sets where the frame begins.
  S32 s32Bottom = static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, "Press VIEW for Next Screen", f11, 4,
                                                                JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM, &footer,
                                                                VIEW_W, Col(COL_PANEL), Col(COL_TEXT)));
  if (u32State == STATE_DIAGNOSTIC) {
    POINT above{VIEW_X, s32Bottom};
    s32Bottom += static_cast<S32>(U_DIALOG_u32DrawMessageBlock(pBitmap, "Exit SYSTEM STATUS by powering the unit off",
                                                               f11, 4, JUSTIFICATION_CENTER, JUSTIFICATION_BOTTOM,
                                                               &above, VIEW_W, Col(COL_PANEL), Col(COL_TEXT)));
  }

  // The framed box: its heading, then one row per accessory.
  const S32 top = H - TITLE_H - 8;
  POINT frameAt{VIEW_X + 4, s32Bottom + 4};
  G_BOX_vDrawRounded(pBitmap, Col(COL_OUTLINE), &frameAt, VIEW_W - 8, static_cast<U32>(top - s32Bottom - 4), 6);
  const char *box = "ACCESSORY TEST";
  S32 y = top - ROW_H - 8;
  Text(pBitmap, COL_TEXT, f16, VIEW_X + (VIEW_W - Width(f16, box)) / 2, y, box);
  y -= 6;
  // Rows that would run into the bottom of the frame are left out. With H 480 and s32Bottom 30, y
  // starts at 406 and 20 rows of 18 fit above 34.
  for (SUPPORTED_ACCESSORY *p = accmgr::s_pSupported; p != nullptr && y - ROW_H > s32Bottom + 4; p = p->next) {
    T_ACC_vUpdateConnectionStatus(p);
    y -= ROW_H;
    Text(pBitmap, COL_TEXT, f11, NAME_X, y + 5, pcName(p));
    const char *state = p->bConnected ? "CONNECTED" : "UNCONNECTED";
    // Subtracting the text's width makes both states end at the same x.
    Text(pBitmap, COL_TEXT, f11, STATE_END_X - Width(f11, state), y + 5, state);
    POINT a{VIEW_X + 1, y}, b{799, y};
    G_LINE_vDraw(pBitmap, Col(COL_OUTLINE), &a, &b);
  }
}
