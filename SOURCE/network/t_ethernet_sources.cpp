// The network source lists: one list per tab of the source screen, with every
// source seen on the network and this unit's own, sorted by name. Adding a
// source matches it with what is listed (a duplicate refreshes, a changed one
// replaces, a new one is inserted); a source that goes away stays listed,
// grayed. Every function takes lock 82.
#include <cstdio>
#include <cstring>

#include "LSVC/l_mutex.h"
#include "LSVC/l_utils.h"
#include "Nmea2k/gui.h"
#include "database/h_database.h"
#include "network/t_slp_client.h"
#include "nmea/t_nmea.h"
#include "runtime/h_memory.h"
#include "startup/t_startup.h"
#include "t_ethernet_private.h"
#include "texts/text_tables.h"

// Keeps the network sources as heap items in doubly linked lists, beside a tab table and dialog
// flags under the same lock. An addition builds a candidate item, compares it with the lists whose
// tabs take its type, refreshes, overwrites or inserts, and then switches tabs by item count. A
// source that leaves or faults is only marked gray, so listed items stay allocated until the lists
// are emptied together. The tab table must be initialized before the first addition, because its
// types decide where an item goes. Functions holding the lock call others that take it, so it must
// be re-enterable by one task.
ETH_NET_SETUP_MENU_CTRL s_ethNetSetupCtrl{};
NETSOURCE_MENU s_sourceLists[ETH_TABS]{};
ETH_DIALOG_CTRL s_DialogCtrl[ETH_SOURCE_TABS]{};
// While an entry is TRUE, the next source arriving for that tab raises its not-found dialog again;
// T_ETHERNET_vRenewNoSourceDialog then clears the entry, so this happens once.
BOOLEAN s_bNoSourceActive[ETH_SOURCE_TABS]{};

namespace {

constexpr FOURCHARID SMAC = FCID("SMAC");
constexpr FOURCHARID SGPD = FCID("SGPD");
constexpr FOURCHARID SSFB = FCID("SSFB");
constexpr FOURCHARID ITMC = FCID("ITMC");
constexpr U32 ID_MASK = 0xFFFFFFu;
constexpr U32 ALL_ONES = 0xFFFFFFFFu;
constexpr U32 MAX_SOURCES_COUNTED = 4;
constexpr U32 TEMP_TABS = 4;
// The temperature tabs are 4 to 7. Each temperature source gets an item in all four lists, so that
// every tab can have its own choice.
constexpr U32 FIRST_TEMP_TAB = 4;
constexpr U32 GPS_TAB = 8;

// The gateway GPS's source text in the 16 settings of the chosen one.
const FOURCHARID kGatewayTextIds[16] = {
    FCID("SNN0"), FCID("SNN1"), FCID("SNN2"), FCID("SNN3"), FCID("SNN4"), FCID("SNN5"), FCID("SNN6"), FCID("SNN7"),
    FCID("SNN8"), FCID("SNN9"), FCID("SNNA"), FCID("SNNB"), FCID("SNNC"), FCID("SNND"), FCID("SNNF"), FCID("SNNG")};

// The models of the units, sonar modules and accessories on the network.
const char *const caNetworkDeviceNames[NET_NAME_ENUM_UNKNOWN] = {
    "Display 3",        "Display 3 DI",     "Display 4",       "Display 4 DI",    "Display 5",
    "Display 5 DI",     "Display 5 SI",     "Display 6",       "Display 6 DI",    "Display 6 SI",
    "Display 7",        "Display 7 SI",     "Velmar 12",       "Display 8",       "Display 8 SI",
    "Display 9",        "Display 9 SI",     "Display 10",      "Display 10 SI",   "Display 12",
    "Display 12 SI",    "Display 15",       "Display 15 SI",   "Sonar Module",    "360 Sonar Module",
    "Sonar Module DI",  "Sonar Module SI",  "Sonar Module 2",  "Black Box Sonar", "Radar 2 kW",
    "Radar 4 kW",       "Radar 6 kW",       "Radar Dome",      "Radar Array",     "Network Hub",
    "Network Switch",   "NMEA 2000 Bridge", "GPS Receiver",    "GPS Receiver HS", "Heading Sensor",
    "Weather Receiver", "Temp. Sensor",     "Speed Sensor",    "Depth Sensor",    "Autopilot Link",
    "Autopilot Remote", "Trolling Motor",   "Downrigger",      "Downrigger 2",    "Battery Monitor",
    "Remote Control",   "Camera Module",    "Video Module",    "Chart Server",    "Media Module",
    "Display 7 HD",     "Display 9 HD",     "Display 10 HD",   "Display 12 HD",   "Display 15 HD",
    "Display 16 HD",    "Display 19 HD",    "Sonar Module HD", "Imaging Module",  "Down Imaging Box",
    "Side Imaging Box", "360 Imaging Box",  "Ice Display",     "Ice Display DI",  "Kayak Display",
    "Kayak Display DI",
};

// Copies at most n bytes of a text and terminates it, never cutting a UTF-8 character in two.
void s_vCopyText(char *pcOut, const char *pcIn, size_t n) {
  // The output needs room for n + 1 bytes. A null input gives an empty text.
  size_t len = 0;
  while (pcIn != nullptr && len < n && pcIn[len] != '\0') ++len;
  // Only a text longer than n can be cut inside a character. With n = 3 and the bytes 'a', 'b',
  // C3, A9, byte 3 is a continuation byte, so len steps back to 2 and the lead byte C3 is dropped
  // as well.
  if (pcIn != nullptr && len == n && pcIn[len] != '\0') {
    while (len > 0 && (static_cast<U8>(pcIn[len]) & 0xC0) == 0x80) --len;
  }
  // Skipping a zero length also keeps a null pcIn away from memcpy.
  if (len > 0) std::memcpy(pcOut, pcIn, len);
  pcOut[len] = '\0';
}

// Compares the low 24 bits alone, because the top two bits of a temperature item's id carry its
// tab: 0x40123456 and 0x00123456 are the same unit.
bool s_bSameUnit(U32 a, U32 b) { return ((a ^ b) & ID_MASK) == 0; }

// Relies on the sonar types being the lowest values of the enum, with SONAR_SOURCE_360 as the last
// of them.
bool s_bIsSonar(U32 eType) { return eType <= SONAR_SOURCE_360; }

bool s_bIsGateway(const NETSOURCE_ITEM *p) { return p->eModel == NET_MODEL_NMEA2K_GATEWAY; }

// Rebuilds the text from 16 settings of four bytes each, 64 bytes in all, copied in the machine's
// own byte order. The ids skip from SNND to SNNF, so they are looked up in the table and not
// computed. On 0 the buffer may be partly filled and must not be used.
U8 s_u8SavedGatewayText(char acText[NMEA2K_SOURCE_INFO_BYTES]) {
  for (U32 i = 0; i < 16; ++i) {
    U32 w = 0;
    if (!H_DATABASE_bFetchU32(kGatewayTextIds[i], &w, nullptr, nullptr)) return 0;
    std::memcpy(acText + 4 * i, &w, 4);
  }
  return 1;
}

// A new item for any source but a gateway GPS.
NETSOURCE_ITEM *T_ETHERNET_psGetNewItem(const char *name, U32 modelName, U32 col3Val, U32 col4Val, U32 u32UniqueID,
                                        NET_SOURCE_TYPE eType, BOOLEAN bSaved) {
  auto *p = static_cast<NETSOURCE_ITEM *>(H_MEMORY_pvMalloc(sizeof(NETSOURCE_ITEM)));
  std::memset(p, 0, sizeof *p);
  U32 own = 0;
  // An item of this unit takes the configured unit name and ignores the name passed in. When the
  // own id can't be read, the passed name is used.
  if (T_ETHERNET_bOwnId(&own) && s_bSameUnit(u32UniqueID, own)) {
    T_ETHERNET_vGetUnitName(p->sourceName, THIS_UNIT_NAME);
  } else {
    s_vCopyText(p->sourceName, name, NETSOURCE_NAME_CHARS);
  }
  // A source restored from saved data starts gray; a later addition with bSaved FALSE that matches
  // it removes the gray.
  p->bGrayed = bSaved;
  // Larger values collapse to NET_NAME_ENUM_UNKNOWN, for which T_ETHERNET_vGetModelFromEnum
  // returns the translated "unknown" text instead of indexing past the name table.
  p->eModel = modelName >= NET_NAME_ENUM_UNKNOWN ? NET_NAME_ENUM_UNKNOWN : modelName;
  s_vCopyText(p->modelStr, T_ETHERNET_vGetModelFromEnum(p->eModel), NETSOURCE_COLUMN_CHARS);
  p->eCol3Val = col3Val;
  p->eCol4Val = col4Val;
  p->eType = eType;
  p->id = u32UniqueID;
  // Must come after the type, model and column values are set, since they select the texts.
  T_ETHERNET_vSetColumnStrings(p);
  return p;
}

// A new item for a gateway GPS; NULL when the whole addition is refused.
NETSOURCE_ITEM *T_ETHERNET_pCreateNMEA2kGPSSource(const char *pcSourceInfo, U32 col3Val, U32 col4Val, U32 u32UniqueID,
                                                  NET_SOURCE_TYPE eType, BOOLEAN *pbSelected) {
  *pbSelected = FALSE;
  if (col3Val == 0 || eType == INVALID_SOURCE || pcSourceInfo == nullptr) return nullptr;
  char model[NETSOURCE_NAME_CHARS + 1], name[NETSOURCE_NAME_CHARS + 1];
  U32 serial = 0;
  // The text is parsed before the allocation, so a malformed one leaves nothing to free.
  if (!T_ETHERNET_bDivideSourceInfo(pcSourceInfo, model, name, &serial)) return nullptr;
  auto *p = static_cast<NETSOURCE_ITEM *>(H_MEMORY_pvMalloc(sizeof(NETSOURCE_ITEM)));
  std::memset(p, 0, sizeof *p);
  std::memcpy(p->modelStr, model, sizeof model);
  std::memcpy(p->sourceName, name, sizeof name);
  // Copies the full NMEA2K_SOURCE_INFO_BYTES, so the caller must supply a buffer of that size even
  // for a short text.
  std::memcpy(p->nmea2kSourceInfo, pcSourceInfo, NMEA2K_SOURCE_INFO_BYTES);
  // The column value passed in serves just for the zero check above; the item stores the gateway
  // marker in its place.
  p->eCol3Val = NET_MODEL_NMEA2K_GATEWAY;
  p->eModel = NET_MODEL_NMEA2K_GATEWAY;
  p->eCol4Val = col4Val;
  p->id = u32UniqueID;
  p->eType = eType;
  T_ETHERNET_vSetColumnStrings(p);
  T_ETHBCAST_vAddGPSinfo(p->nmea2kSourceInfo, serial, static_cast<U8>(col4Val & 0xFF));
  U32 chosen = 0;
  BOOLEAN valid = FALSE;
  char saved[NMEA2K_SOURCE_INFO_BYTES];
  // The item counts as the chosen GPS when the low byte of SGPD is not zero and the saved text
  // equals the new one over the whole buffer, bytes after the terminator included.
  if (H_DATABASE_bFetchU32(SGPD, &chosen, &valid, nullptr) && valid && (chosen & 0xFF) != 0 &&
      s_u8SavedGatewayText(saved) && std::memcmp(saved, p->nmea2kSourceInfo, NMEA2K_SOURCE_INFO_BYTES) == 0) {
    p->bSelected = TRUE;
    *pbSelected = TRUE;
  }
  return p;
}

void s_vGrayItem(NETSOURCE_ITEM *p) { p->bGrayed = TRUE; }

// Inserts an item: ascending by name, among equal names by descending eCol3Val.
void s_vInsertSorted(NETSOURCE_MENU &list, NETSOURCE_ITEM *pNew) {
  // Stops at the first item that has to follow the new one. With A/1 and B/0 listed, a new A/2
  // stops at A/1 because 1 < 2 and becomes the head. An item equal in both name and eCol3Val goes
  // behind those already listed.
  NETSOURCE_ITEM *before = list.pHeadItem;
  while (before != nullptr) {
    const int c = std::strncmp(before->sourceName, pNew->sourceName, NETSOURCE_NAME_CHARS + 1);
    if (c > 0 || (c == 0 && before->eCol3Val < pNew->eCol3Val)) break;
    before = before->pNextItem;
  }
  pNew->pNextItem = before;
  // Without a successor the item is appended behind the tail. In an empty list both neighbours are
  // null, so the item becomes head and tail.
  pNew->pPrevItem = before != nullptr ? before->pPrevItem : list.pTailItem;
  if (pNew->pPrevItem != nullptr) {
    pNew->pPrevItem->pNextItem = pNew;
  } else {
    list.pHeadItem = pNew;
  }
  if (before != nullptr) {
    before->pPrevItem = pNew;
  } else {
    list.pTailItem = pNew;
  }
  ++list.numMenuItems;
}

// The dialog of the tab of a source type is raised again when it had nothing to offer.
void s_vRenewForType(U32 eType) {
  // Temperature types match neither branch, so their dialogs are not raised from here.
  if (eType == GPS_SOURCE) {
    T_ETHERNET_vRenewNoSourceDialog(GPS_TAB);
  } else if (s_bIsSonar(eType)) {
    T_ETHERNET_vRenewNoSourceDialog(T_ETHERNET_u8TabOfType(eType));
  }
}

U8 s_u8GatewayNumber = 0;  // the running number of the gateway GPS ids
// Starts as TRUE, so a first report of "connected" changes nothing and a first "disconnected"
// takes effect.
BOOLEAN s_bGatewayConnected = TRUE;

// Maps a type to its bit in SSFB. A set bit means that the next newly listed source of the type
// goes to T_ETHERNET_vHandleNetworkSource, after which the bit is cleared. The two imaging types
// have separate bits although they share a tab; 0 means the type has no such step.
U32 s_u32FirstBootBit(U32 eType) {
  switch (eType) {
    case SONAR_SOURCE_2D:
      return 0x1;
    case SONAR_SOURCE_PV:
      return 0x2;
    case SONAR_SOURCE_FV:
      return 0x4;
    case SONAR_SOURCE_360:
      return 0x8;
    case GPS_SOURCE:
      return 0x10;
    default:
      return 0;
  }
}

void s_vHideActiveTabIfGone(void) {
  const S8 a = s_ethNetSetupCtrl.activeTab;
  if (a >= 0 && a < ETH_STATUS_TAB && !s_ethNetSetupCtrl.tabCtrl[a].bActive) {
    s_ethNetSetupCtrl.activeTab = ETH_STATUS_TAB;
    // The active item moves along with the tab, otherwise it would still point into the list of a
    // tab that is no longer shown.
    s_ethNetSetupCtrl.pActiveItem = s_sourceLists[ETH_STATUS_TAB].pHeadItem;
  }
}

}  // namespace

// ---- Helpers of the source parts -------------------------------------------------------

const char *T_ETHERNET_pcText(const char *const *ppcTable) {
  const int lang = nCurrentLanguage();
  const char *p =
      (ppcTable != nullptr && lang >= 0 && lang < static_cast<int>(NUMBER_OF_LANGUAGES)) ? ppcTable[lang] : nullptr;
  // A language out of range, or one without a text, falls back to entry 0. The result is never
  // null, so callers can pass it on unchecked.
  if (p == nullptr && ppcTable != nullptr) p = ppcTable[0];
  return p != nullptr ? p : "";
}

// Folds the two imaging types into one, because they share tab 2. Code that picks lists works with
// this merged type, while items keep their original eType.
NET_SOURCE_TYPE T_ETHERNET_eMergedType(U32 eType) {
  return eType == SONAR_SOURCE_PV ? SONAR_SOURCE_FV : static_cast<NET_SOURCE_TYPE>(eType);
}

// Temperature sources yield the first of their four tabs. ETH_TABS means no tab, so the result
// must be checked before it is used as an index unless the type is known to have one.
U8 T_ETHERNET_u8TabOfType(U32 eType) {
  switch (T_ETHERNET_eMergedType(eType)) {
    case SONAR_SOURCE_2D:
      return 0;
    case SONAR_SOURCE_FV:
      return 2;
    case SONAR_SOURCE_360:
      return 3;
    case TEMP_SOURCE:
      return FIRST_TEMP_TAB;
    case GPS_SOURCE:
      return GPS_TAB;
    default:
      return ETH_TABS;
  }
}

// Tab 1 never lists a source: both imaging types go to tab 2, whose type
// follows the imaging source chosen.
BOOLEAN T_ETHERNET_bTabTakesType(U32 t, NET_SOURCE_TYPE m) {
  if (t == 1 || t >= ETH_SOURCE_TABS) return FALSE;
  // The tab's type is merged here, so tab 2 accepts sources whether it currently stands at PV or
  // FV. The argument m must already be merged: a plain SONAR_SOURCE_PV would match no tab.
  return T_ETHERNET_eMergedType(s_ethNetSetupCtrl.tabCtrl[t].typeData) == m ? TRUE : FALSE;
}

// The output is written on success alone, so a caller can preset it with a value that stands for
// "unknown".
BOOLEAN T_ETHERNET_bOwnId(U32 *pu32Id) {
  U32 mac = 0;
  BOOLEAN valid = FALSE;
  if (!H_DATABASE_bFetchU32(SMAC, &mac, &valid, nullptr) || !valid) return FALSE;
  *pu32Id = mac & ID_MASK;
  return TRUE;
}

BOOLEAN T_ETHERNET_bSavedSetting(FOURCHARID id, U32 *pu32Value) {
  BOOLEAN valid = FALSE;
  // All ones is the mark of a setting without a choice, so it counts as not saved even when the
  // database calls it valid.
  return (H_DATABASE_bFetchU32(id, pu32Value, &valid, nullptr) && valid && *pu32Value != ALL_ONES) ? TRUE : FALSE;
}

void T_ETHERNET_vWriteSetting(FOURCHARID id, U32 u32Value) {
  H_DATABASE_bUpdateEverythingU32(id, u32Value, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

const char *T_ETHERNET_vGetModelFromEnum(U32 eId) {
  return eId < NET_NAME_ENUM_UNKNOWN ? caNetworkDeviceNames[eId] : T_ETHERNET_pcText(Unknown);
}

void T_ETHERNET_vSetColumnStrings(NETSOURCE_ITEM *p) {
  const char *c3 = "", *c4 = "";
  // The gateway test has to come before the plain GPS branch, since both have type GPS_SOURCE and
  // the latter would read the gateway marker as internal or external.
  if (p->eType == GPS_SOURCE && s_bIsGateway(p)) {
    c3 = T_ETHERNET_pcText(ETH_Col_NMEA2K);
    c4 = T_ETHERNET_pcText(ETH_Col_Fix);
  } else if (s_bIsSonar(p->eType)) {
    c3 = T_ETHERNET_pcText(S_TRANSDUCER_pasGetTransducerName(p->eCol3Val & 0xFF));
    // For sonar, eCol4Val works as a flag: any value but zero shows the frequencies of the
    // transducer named by the low byte of eCol3Val.
    c4 = p->eCol4Val != 0 ? S_TRANSDUCER_pbyteGetFrequencyString(p->eCol3Val & 0xFF, p->eType)
                          : T_ETHERNET_pcText(ETH_Col_None);
  } else if (p->eType == TEMP_SOURCE) {
    c3 = p->eCol3Val == 0   ? T_ETHERNET_pcText(ETH_Col_Transducer)
         : p->eCol3Val == 1 ? T_ETHERNET_pcText(ETH_Col_Aux_Temperature)
                            : "";
  } else if (p->eType == GPS_SOURCE) {
    c3 = p->eCol3Val == 1 ? T_ETHERNET_pcText(ETH_Col_Internal) : T_ETHERNET_pcText(ETH_Col_External);
    c4 = T_ETHERNET_pcText(T_NMEA_pFixTypeFromEnum(p->eCol4Val));
  }
  s_vCopyText(p->col3Str, c3, NETSOURCE_COLUMN_CHARS);
  s_vCopyText(p->col4Str, c4, NETSOURCE_COLUMN_CHARS);
}

// Splits a text of three parts separated by newlines. In "X\nGPS 1\n123 Bow" the newlines are at 1
// and 7 and the end at 15, which gives the model "GPS 1", the name "123 Bow" and the serial 123.
BOOLEAN T_ETHERNET_bDivideSourceInfo(const char *pcSourceInfo, char acModel[NETSOURCE_NAME_CHARS + 1],
                                     char acName[NETSOURCE_NAME_CHARS + 1], U32 *pu32Serial) {
  int first = -1, second = -1, len = -1;
  for (int i = 0; i < static_cast<int>(NMEA2K_SOURCE_INFO_BYTES); ++i) {
    const char c = pcSourceInfo[i];
    if (c == '\0') {
      len = i;
      break;
    }
    if (c == '\n') {
      if (first < 0) {
        first = i;
      } else if (second < 0) {
        second = i;
      }
    }
  }
  // Both newlines and the terminator must lie within the buffer. This check is what allows the
  // copies below to run without bounds of their own.
  if (first < 0 || second < 0 || len < 0) {
    log_me("Wrong source: %d,%d,%d\n", first, second, len);
    return FALSE;
  }
  // The model ends at a newline, which s_vCopyText would copy like any character, so the part is
  // first cut out and terminated here.
  char model[NMEA2K_SOURCE_INFO_BYTES];
  const size_t modelLen = static_cast<size_t>(second - first - 1);
  std::memcpy(model, pcSourceInfo + first + 1, modelLen);
  model[modelLen] = '\0';
  s_vCopyText(acModel, model, NETSOURCE_NAME_CHARS);
  s_vCopyText(acName, pcSourceInfo + second + 1, NETSOURCE_NAME_CHARS);
  // The serial is the run of digits that opens the name, 0 if there is none. The 64-bit sum leaves
  // room for one more digit before the clamp, so long numbers stay at 0xFFFFFFFF instead of
  // wrapping.
  U64 serial = 0;
  for (const char *p = pcSourceInfo + second + 1; *p >= '0' && *p <= '9'; ++p) {
    serial = serial * 10 + static_cast<U64>(*p - '0');
    if (serial > 0xFFFFFFFFull) serial = 0xFFFFFFFFull;
  }
  *pu32Serial = static_cast<U32>(serial);
  return TRUE;
}

// Decides what an addition does with a listed item. Different means a separate source, a duplicate
// means nothing visible changed, and a replacement means the same source with new data.
ETH_ITEM_MATCH T_ETHERNET_eMatchRecords(const NETSOURCE_ITEM *pNew, const NETSOURCE_ITEM *pListed) {
  // A gateway GPS matches nothing, so each one added gets an item of its own.
  if (s_bIsGateway(pNew) && pNew->eType == GPS_SOURCE) return ETH_DIFFERENT;
  if (!s_bSameUnit(pNew->id, pListed->id)) return ETH_DIFFERENT;
  // For temperature and GPS, eCol3Val is part of the identity, so one unit can list an internal
  // and an external GPS side by side. An imaging item of the other type but with the same eCol3Val
  // continues to the text comparison below.
  if (pNew->eType == TEMP_SOURCE || pNew->eType == GPS_SOURCE || pNew->eType != pListed->eType) {
    if (pNew->eCol3Val != pListed->eCol3Val) return ETH_DIFFERENT;
  } else if (pNew->eCol3Val != pListed->eCol3Val) {
    return ETH_REPLACEMENT;  // the unit has another transducer now
  }
  // The fourth column is compared as displayed text; GPS items must also agree in its value.
  const bool same = std::strncmp(pNew->sourceName, pListed->sourceName, NETSOURCE_NAME_CHARS + 1) == 0 &&
                    std::strncmp(pNew->col4Str, pListed->col4Str, NETSOURCE_COLUMN_CHARS) == 0 &&
                    (pNew->eType != GPS_SOURCE || pNew->eCol4Val == pListed->eCol4Val);
  return same ? ETH_DUPLICATE : ETH_REPLACEMENT;
}

// Counts grayed items too, which keeps a tab open after its last source has gone away. The count
// stops at 4, the number of temperature tabs.
U8 T_ETHERNET_u8GetSourceNumber(NET_SOURCE_TYPE eType) {
  const U8 list = T_ETHERNET_u8TabOfType(eType);
  if (list >= ETH_TABS) return 0;
  U8 n = 0;
  for (const NETSOURCE_ITEM *p = s_sourceLists[list].pHeadItem; p != nullptr && n < MAX_SOURCES_COUNTED;
       p = p->pNextItem) {
    ++n;
  }
  return n;
}

// ---- Adding, graying and un-graying ----------------------------------------------------

void T_ETHERNET_vAddNetSource(const char *name, U32 modelName, U32 col3Val, U32 col4Val, U32 u32UniqueID,
                              NET_SOURCE_TYPE eType, BOOLEAN bSaved) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const NET_SOURCE_TYPE m = T_ETHERNET_eMergedType(eType);
  const bool gateway = modelName == NET_MODEL_NMEA2K_GATEWAY;
  NETSOURCE_ITEM *pAdded = nullptr;
  NETSOURCE_ITEM *pChosenGateway = nullptr;
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    if (!T_ETHERNET_bTabTakesType(t, m)) continue;
    NETSOURCE_ITEM *pNew;
    BOOLEAN bGatewaySelected = FALSE;
    if (gateway) {
      pNew = T_ETHERNET_pCreateNMEA2kGPSSource(name, col3Val, col4Val, u32UniqueID, eType, &bGatewaySelected);
      // Refusal depends on the arguments alone, so it happens at the first matching tab, before
      // anything was inserted.
      if (pNew == nullptr) return;  // refused: nothing is added to any tab
    } else {
      pNew = T_ETHERNET_psGetNewItem(name, modelName, col3Val, col4Val, u32UniqueID, eType, bSaved);
    }
    // The top two id bits record the temperature tab: for tab 6, (6 - 4) << 30 turns 0x00123456
    // into 0x80123456. s_bSameUnit ignores them.
    if (m == TEMP_SOURCE) pNew->id = (pNew->id & 0x3FFFFFFFu) | ((t - FIRST_TEMP_TAB) << 30);
    NETSOURCE_MENU &list = s_sourceLists[t];
    ETH_ITEM_MATCH match = ETH_DIFFERENT;
    NETSOURCE_ITEM *pListed = list.pHeadItem;
    for (; pListed != nullptr; pListed = pListed->pNextItem) {
      match = T_ETHERNET_eMatchRecords(pNew, pListed);
      if (match != ETH_DIFFERENT) break;
    }
    if (match == ETH_DUPLICATE) {
      if (!pNew->bGrayed && pListed->bGrayed) pListed->bGrayed = FALSE;  // the source is back
      s_vRenewForType(eType);
      if (!pListed->bGrayed && pListed->bSelected) T_ETHERNET_vClearDialogFlags(t);
      // The listed item stays and the candidate is dropped, so pointers to the listed item remain
      // valid.
      H_MEMORY_vFree(pNew);
    } else if (match == ETH_REPLACEMENT) {
      // The gray state, the links and the selection are read first, because the new data
      // overwrites the listed item in place. Reusing the item keeps pointers to it valid; its
      // links and selection are then put back.
      const bool wasGrayed = pListed->bGrayed != FALSE;
      NETSOURCE_ITEM *next = pListed->pNextItem, *prev = pListed->pPrevItem;
      const BOOLEAN selected = pListed->bSelected;
      *pListed = *pNew;
      pListed->pNextItem = next;
      pListed->pPrevItem = prev;
      pListed->bSelected = selected;
      const bool inUse = !pListed->bGrayed && pListed->bSelected;
      // Only a source that is both chosen and present is saved again with its new data; a grayed
      // one is left as stored.
      if (inUse) T_ETHERNET_vSaveNetSource(static_cast<U8>(t));
      // Preset for the case that the own id can't be read: the item then normally counts as
      // belonging to another unit.
      U32 own = ALL_ONES;
      T_ETHERNET_bOwnId(&own);
      // A chosen 2D or imaging source of another unit that was gray is logged without raising the
      // dialog. Other replacements, 360 sonar and GPS included, go to s_vRenewForType.
      if (eType <= SONAR_SOURCE_FV && wasGrayed && selected && !s_bSameUnit(pListed->id, own)) {
        log_me("[%d]%s: the chosen sonar source of another unit %X was replaced while grayed\n", __LINE__,
               "T_ETHERNET_vAddNetSource", pListed->id);
      } else {
        s_vRenewForType(eType);
      }
      if (inUse) T_ETHERNET_vClearDialogFlags(t);
      H_MEMORY_vFree(pNew);
    } else {
      // The caller's id is replaced by a running one. The 8-bit number gives 0xFF00 to 0xFFFF and
      // then starts over, and it advances only when an item is really inserted.
      if (gateway) pNew->id = 0xFF00u + s_u8GatewayNumber++;
      s_vInsertSorted(list, pNew);
      pAdded = pNew;
      if (bGatewaySelected) pChosenGateway = pNew;
    }
  }
  // Done after the loop, when the item is in the list. The walk clears the choice on all other GPS
  // items, so one remains selected before the save.
  if (pChosenGateway != nullptr) {
    // The gateway GPS saved as the chosen one is back: it is the chosen GPS again.
    for (NETSOURCE_ITEM *p = s_sourceLists[GPS_TAB].pHeadItem; p != nullptr; p = p->pNextItem) {
      p->bSelected = p == pChosenGateway ? TRUE : FALSE;
    }
    T_ETHERNET_vSaveNetSource(GPS_TAB);
  }
  // Reached for a new item alone, not for duplicates or replacements. For a temperature source,
  // pAdded is the item of the last tab it was inserted in.
  if (pAdded != nullptr) {
    U32 firstBoot = 0;
    BOOLEAN valid = FALSE;
    const U32 bit = s_u32FirstBootBit(eType);
    if (bit != 0 && H_DATABASE_bFetchU32(SSFB, &firstBoot, &valid, nullptr) && valid && (firstBoot & bit) != 0) {
      T_ETHERNET_vHandleNetworkSource(pAdded);
      H_DATABASE_bUpdateValueU32(SSFB, firstBoot & ~bit, P_NORMAL);
    }
    if (s_bIsSonar(eType)) {
      U32 own = 0;
      // This unit announces its sonar even with no transducer attached; such an item is listed but
      // shown as absent.
      if (T_ETHERNET_bOwnId(&own) && u32UniqueID == own && !T_STARTUP_bIsSonarTransducerDetected()) {
        s_vGrayItem(pAdded);
      }
      s_vRenewForType(eType);
    } else if (eType == GPS_SOURCE) {
      s_vRenewForType(eType);
    } else if (eType == TEMP_SOURCE) {
      T_ETHERNET_vUpdateTempCount();
    }
  }
  T_ETHERNET_vUpdateNetworkSourceTabs(m);
}

void T_ETHERNET_vDeleteNetSource(U32 uniqueId, U32 intExt, U32 eType) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const NET_SOURCE_TYPE m = T_ETHERNET_eMergedType(eType);
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    if (!T_ETHERNET_bTabTakesType(t, m)) continue;
    for (NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem; p != nullptr; p = p->pNextItem) {
      // The unmerged type is compared, so removing one imaging type leaves an item of the other in
      // tab 2 alone. Only the first match in each list is grayed.
      if (s_bSameUnit(p->id, uniqueId) && p->eCol3Val == intExt && p->eType == eType) {
        s_vGrayItem(p);
        break;
      }
    }
  }
  T_ETHERNET_vUpdateNetworkSourceTabs(m);
}

void T_ETHERNET_vNetsourceConnected(U32 u32fcid, U32 u32Mac) {
  // The position of a key is its tab number, so the order must follow the tab table in
  // T_ETHERNET_vInitializeControls.
  static const FOURCHARID keys[ETH_SOURCE_TABS] = {FCID("SN2D"), FCID("SNPV"), FCID("SNFV"), FCID("S360"), FCID("SNT1"),
                                                   FCID("SNT2"), FCID("SNT3"), FCID("SNT4"), FCID("SNGP")};
  U32 list = ETH_TABS;
  for (U32 k = 0; k < ETH_SOURCE_TABS; ++k) {
    if (keys[k] == u32fcid) list = k;
  }
  if (list >= ETH_TABS) return;
  if (list == 1) list = 2;  // down-looking imaging sources are listed in tab 2
  // All ones stands for this unit. If its id can't be read, nothing is changed.
  if (u32Mac == ALL_ONES && !T_ETHERNET_bOwnId(&u32Mac)) return;
  // Other tasks add and draw the same items: the list is walked under its lock.
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (NETSOURCE_ITEM *p = s_sourceLists[list].pHeadItem; p != nullptr; p = p->pNextItem) {
    // No break here: every item of the unit in this list returns, whatever its type or third
    // column.
    if (s_bSameUnit(p->id, u32Mac)) p->bGrayed = FALSE;
  }
}

void T_ETHERNET_vHandleNMEA2kNetSourceStatus(BOOLEAN bConnected, U8 u8col4) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const BOOLEAN connected = bConnected ? TRUE : FALSE;
  // Acts on a change of state only, so repeated reports neither touch the items nor register the
  // device again.
  if (connected == s_bGatewayConnected) return;
  s_bGatewayConnected = connected;
  U32 gpsTab = ETH_TABS;
  for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
    if (s_ethNetSetupCtrl.tabCtrl[t].typeData == GPS_SOURCE) gpsTab = t;
  }
  if (gpsTab >= ETH_TABS) return;
  for (NETSOURCE_ITEM *p = s_sourceLists[gpsTab].pHeadItem; p != nullptr; p = p->pNextItem) {
    // 0xFF addresses all gateway items; another value selects those with that eCol4Val.
    if (!s_bIsGateway(p) || (u8col4 != 0xFF && u8col4 != p->eCol4Val)) continue;
    p->bGrayed = connected ? FALSE : TRUE;
    // For the chosen gateway the NMEA 0183 GPS device is registered while the connection is down
    // and unregistered when it returns.
    if (!p->bSelected) continue;
    if (connected) {
      U_NMEA_Adaptor_vUnregisterToNMEA2kView(NMEA0183_GPS_DEVICE);
    } else {
      U_NMEA_Adaptor_vRegisterToNMEA2kView(NMEA0183_GPS_DEVICE, EXTERNAL_NMEA0183_DEVICE);
    }
  }
}

void T_ETHERNET_vFaultedEthernetSource(U8 u8Index, U32 u32FaultedId) {
  if (u8Index >= ETH_SOURCE_TABS) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  NET_SOURCE_TYPE kind = INVALID_SOURCE;
  for (NETSOURCE_ITEM *p = s_sourceLists[u8Index].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (p->bGrayed || !s_bSameUnit(p->id, u32FaultedId)) continue;
    kind = T_ETHERNET_eMergedType(p->eType);
    // The same source may be listed in several tabs, as temperatures are, so its identity is taken
    // from the faulted tab and grayed in each tab of its kind.
    const U32 id = p->id, col3 = p->eCol3Val, type = p->eType;
    for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
      if (!T_ETHERNET_bTabTakesType(t, kind)) continue;
      for (NETSOURCE_ITEM *q = s_sourceLists[t].pHeadItem; q != nullptr; q = q->pNextItem) {
        if (s_bSameUnit(q->id, id) && q->eCol3Val == col3 && q->eType == type) {
          s_vGrayItem(q);
          break;
        }
      }
    }
  }
  // Items of one list share a merged type, so a single update after the walk covers them.
  if (kind != INVALID_SOURCE) T_ETHERNET_vUpdateNetworkSourceTabs(kind);
}

// A sonar item is found by its unit alone, with eCol3Val ignored, because its transducer can
// change; other types need both. The pointer is valid until the lists are emptied, so hold the
// lock while using it.
NETSOURCE_ITEM *T_ETHERNET_psFindItem(U8 u8Index, U32 u32Id, U32 eCol3Val) {
  if (u8Index >= ETH_TABS) return nullptr;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (NETSOURCE_ITEM *p = s_sourceLists[u8Index].pHeadItem; p != nullptr; p = p->pNextItem) {
    if (s_bSameUnit(p->id, u32Id) && (s_bIsSonar(p->eType) || p->eCol3Val == eCol3Val)) return p;
  }
  return nullptr;
}

// ---- Tabs --------------------------------------------------------------------------------

void T_ETHERNET_vUpdateNetworkSourceTabs(NET_SOURCE_TYPE eType) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  const NET_SOURCE_TYPE m = T_ETHERNET_eMergedType(eType);
  const U8 n = T_ETHERNET_u8GetSourceNumber(m);
  ETH_TAB_MENU_CTRL *tabs = s_ethNetSetupCtrl.tabCtrl;
  switch (m) {
    case SONAR_SOURCE_2D:
    case SONAR_SOURCE_FV:
    case SONAR_SOURCE_360:
    case GPS_SOURCE:
      tabs[T_ETHERNET_u8TabOfType(m)].bActive = n > 0 ? TRUE : FALSE;
      break;
    case TEMP_SOURCE:
      // The number of sources decides how many temperature tabs open: with two sources, tabs 4 and
      // 5 become active and 6 and 7 inactive.
      for (U32 k = 0; k < TEMP_TABS; ++k) tabs[FIRST_TEMP_TAB + k].bActive = k < n ? TRUE : FALSE;
      break;
    default:
      return;
  }
  s_vHideActiveTabIfGone();
}

void T_ETHERNET_vUpdateTempCount(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  U32 n = 0;
  for (const NETSOURCE_ITEM *p = s_sourceLists[FIRST_TEMP_TAB].pHeadItem; p != nullptr; p = p->pNextItem) ++n;
  // A tab counts as saved only if both of its settings hold a choice.
  auto saved = [](U32 tab) {
    U32 v = 0;
    return T_ETHERNET_bSavedSetting(s_ethNetSetupCtrl.tabCtrl[tab].fcid, &v) &&
           T_ETHERNET_bSavedSetting(s_ethNetSetupCtrl.tabCtrl[tab].info, &v);
  };
  // This is the number of the highest saved tab, not a count of saved ones. If only tab 6 is
  // saved, s is 3; with one source listed, want becomes 3 as well.
  U32 s = 0;
  for (U32 k = 0; k < TEMP_TABS; ++k) {
    if (saved(FIRST_TEMP_TAB + k)) s = k + 1;
  }
  U32 want = n > s ? n : s;
  if (want > TEMP_TABS) want = TEMP_TABS;
  // The number grows but doesn't shrink here; T_ETHERNET_vRemoveAllNetSources and
  // T_ETHERNET_vInitializeControls set it back to 0.
  if (static_cast<U32>(s_ethNetSetupCtrl.numTempTabs) < want) s_ethNetSetupCtrl.numTempTabs = static_cast<S8>(want);
  for (S8 k = 0; k < s_ethNetSetupCtrl.numTempTabs; ++k) {
    ETH_TAB_MENU_CTRL &tab = s_ethNetSetupCtrl.tabCtrl[FIRST_TEMP_TAB + k];
    // An inactive tab without a saved choice is being opened now and gets a default. The test must
    // come before bActive is set below.
    if (!tab.bActive && !saved(FIRST_TEMP_TAB + k)) T_ETHERNET_vSetDefaultTemp(static_cast<U8>(FIRST_TEMP_TAB + k));
    tab.bActive = TRUE;
  }
  H_DATABASE_bUpdateEverythingU32(ITMC, static_cast<U32>(s_ethNetSetupCtrl.numTempTabs), P_NORMAL, D_UNKNOWN, nullptr,
                                  DB_TIMEOUT_NEVER);
}

void T_ETHERNET_vRemoveAllNetSources(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // An open network screen may still point to items, so the lists are freed only when none is
  // open. The temperature tab count is reset either way.
  if (s_ethNetSetupCtrl.eEthMenuState == ETH_MENU_NONE) {
    for (U32 t = 0; t < ETH_SOURCE_TABS; ++t) {
      NETSOURCE_ITEM *p = s_sourceLists[t].pHeadItem;
      while (p != nullptr) {
        NETSOURCE_ITEM *next = p->pNextItem;
        H_MEMORY_vFree(p);
        p = next;
      }
      s_sourceLists[t].pHeadItem = s_sourceLists[t].pTailItem = nullptr;
      // The tab's pointer and value are cleared with the list, otherwise pSavedItem would refer to
      // freed memory.
      s_ethNetSetupCtrl.tabCtrl[t].pSavedItem = nullptr;
      s_ethNetSetupCtrl.tabCtrl[t].u32SelectedValue = ALL_ONES;
    }
    s_ethNetSetupCtrl.pActiveItem = nullptr;
  }
  s_ethNetSetupCtrl.numTempTabs = 0;
}

// The items hold copies of translated texts, so these are rebuilt when the language changes.
// Matching compares col4Str, and outdated text would make an unchanged source look like a
// replacement.
void T_ETHERNET_vUpdateDisplayStrings(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  for (NETSOURCE_MENU &list : s_sourceLists) {
    for (NETSOURCE_ITEM *p = list.pHeadItem; p != nullptr; p = p->pNextItem) T_ETHERNET_vSetColumnStrings(p);
  }
}

// ---- The tab table at the defaults --------------------------------------------------------

void T_ETHERNET_vInitializeControls(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // The rows are in tab order, and other tables and constants here depend on it. The status row
  // has no settings and starts active, which makes it the tab to fall back on.
  static const ETH_TAB_MENU_CTRL kTabs[ETH_TABS] = {
      {FCID("SN2D"), FCID("S0NS"), SONAR_SOURCE_NAME_2D, SONAR_SOURCE_2D, ALL_ONES, nullptr, FALSE},
      {FCID("SNPV"), FCID("S1NS"), SONAR_SOURCE_NAME_PV, SONAR_SOURCE_PV, ALL_ONES, nullptr, FALSE},
      {FCID("SNFV"), FCID("S2NS"), SONAR_SOURCE_NAME_FV, SONAR_SOURCE_FV, ALL_ONES, nullptr, FALSE},
      {FCID("S360"), FCID("S3NS"), SONAR_SOURCE_NAME_360, SONAR_SOURCE_360, ALL_ONES, nullptr, FALSE},
      {FCID("SNT1"), FCID("ST1D"), TEMP1_SOURCE_NAME, TEMP_SOURCE, ALL_ONES, nullptr, FALSE},
      {FCID("SNT2"), FCID("ST2D"), TEMP2_SOURCE_NAME, TEMP_SOURCE, ALL_ONES, nullptr, FALSE},
      {FCID("SNT3"), FCID("ST3D"), TEMP3_SOURCE_NAME, TEMP_SOURCE, ALL_ONES, nullptr, FALSE},
      {FCID("SNT4"), FCID("ST4D"), TEMP4_SOURCE_NAME, TEMP_SOURCE, ALL_ONES, nullptr, FALSE},
      {FCID("SNGP"), FCID("SDNG"), GPS_SOURCE_NAME, GPS_SOURCE, ALL_ONES, nullptr, FALSE},
      {0, 0, THIS_UNIT_NAME, STATUS_SOURCE, ALL_ONES, nullptr, TRUE},
  };
  s_ethNetSetupCtrl.eEthMenuState = ETH_MENU_NONE;
  s_ethNetSetupCtrl.eNetDialogState = NET_DIALOG_HIDDEN;
  s_ethNetSetupCtrl.activeTab = ETH_STATUS_TAB;
  s_ethNetSetupCtrl.numTempTabs = 0;
  s_ethNetSetupCtrl.bDataChanged = FALSE;
  s_ethNetSetupCtrl.bConfirm = FALSE;
  s_ethNetSetupCtrl.pActiveItem = nullptr;
  s_ethNetSetupCtrl.bKeysRegistered = FALSE;
  s_u8StatusTopItem = 0;
  s_u8StatusTotalItems = ETH_STATUS_LINES;
  for (U32 t = 0; t < ETH_TABS; ++t) s_ethNetSetupCtrl.tabCtrl[t] = kTabs[t];
  for (ETH_DIALOG_CTRL &d : s_DialogCtrl) d.bConfirmed = FALSE;
}

// ---- The dialogs' flags -------------------------------------------------------------------

DIALOG_TYPE_ENUM T_ETHERNET_eNotFoundDialog(U32 u32Tab) {
  static const DIALOG_TYPE_ENUM kNotFound[ETH_SOURCE_TABS] = {
      DIA_SONAR_2D_SOURCE_NOT_FOUND,  DIA_SONAR_PV_SOURCE_NOT_FOUND, DIA_SONAR_FV_SOURCE_NOT_FOUND,
      DIA_SONAR_360_SOURCE_NOT_FOUND, DIA_TEMP1_SOURCE_NOT_FOUND,    DIA_TEMP2_SOURCE_NOT_FOUND,
      DIA_TEMP3_SOURCE_NOT_FOUND,     DIA_TEMP4_SOURCE_NOT_FOUND,    DIA_GPS_SOURCE_NOT_FOUND};
  return u32Tab < ETH_SOURCE_TABS ? kNotFound[u32Tab] : DIA_NO_DIALOG;
}

void T_ETHERNET_vClearDialogFlags(U32 u32Tab) {
  if (u32Tab >= ETH_SOURCE_TABS) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  s_DialogCtrl[u32Tab].bShown = FALSE;
  s_DialogCtrl[u32Tab].bConfirmed = FALSE;
}

void T_ETHERNET_vRenewNoSourceDialog(U32 u32Tab) {
  if (u32Tab >= ETH_SOURCE_TABS) return;
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  if (!s_bNoSourceActive[u32Tab]) return;
  // Cleared before the dialog is raised, so further sources don't raise it again until the flag is
  // set anew.
  s_bNoSourceActive[u32Tab] = FALSE;
  // It comes back even after "Turn Off" was answered: now it has a source to offer.
  s_DialogCtrl[u32Tab].bConfirmed = FALSE;
  T_ETHERNET_vShowDialog(T_ETHERNET_eNotFoundDialog(u32Tab), ALL_ONES);
}

void T_ETHERNET_vResetSourceState(void) {
  L_MUTEX_HOLD hold(RES_NET_DIALOG);
  // Forced first, because T_ETHERNET_vRemoveAllNetSources frees nothing while a screen is marked
  // open. Clearing the list heads before that call would lose the items.
  s_ethNetSetupCtrl.eEthMenuState = ETH_MENU_NONE;
  T_ETHERNET_vRemoveAllNetSources();
  for (NETSOURCE_MENU &list : s_sourceLists) list = NETSOURCE_MENU{};
  T_ETHERNET_vInitializeControls();
  for (ETH_DIALOG_CTRL &d : s_DialogCtrl) d = ETH_DIALOG_CTRL{};
  for (BOOLEAN &b : s_bNoSourceActive) b = FALSE;
  s_UnitNameMenuCtrl = ETH_UNIT_NAME_MENU_CTRL{};
  s_u8GatewayNumber = 0;
  s_bGatewayConnected = TRUE;
}
