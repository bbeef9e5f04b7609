// Opening a port table block: the formats and their identification, the
// directory of tables, and the choice of the text language and icon set.
#include <cstring>

#include "bp_private.h"
#include "LSVC/l_utils.h"

using namespace bp;

namespace {

constexpr USHORT kFormat1Magic1 = 0x9753;
constexpr USHORT kFormat1Magic2 = 0x8642;
constexpr UINT32 kFormat1HeaderWord = 58;
constexpr UINT32 kFormat1BaseAddress = 54;
constexpr SINT kMinDirectoryCount = 9;  // a directory of 8 tables or fewer is too short

// Where a table of the directory goes in the BPTABLE, and the smallest record
// that holds what the readers take from it.
struct TABLE_SLOT {
  SINT id;
  INFOTABLE BPTABLE::*pDescriptor;  // null: only noted as seen
  SINT minRecordSize;
};
constexpr TABLE_SLOT kSlots[] = {
    {BP_TAB_LANGUAGES, &BPTABLE::LangTab, 8},
    {BP_TAB_TEXTS, nullptr, 2},
    {BP_TAB_ICON_MODES, &BPTABLE::IconTab, 6},
    {BP_TAB_ICONS, nullptr, 2},
    {BP_TAB_GROUPS, &BPTABLE::GroupTab, 6},
    {BP_TAB_ITEMS, &BPTABLE::ItemTab, 6},
    {BP_TAB_GEO_INDEX, &BPTABLE::GeoIndTab, 12},
    {BP_TAB_NAME_INDEX, &BPTABLE::NameIndTab, 12},
    {BP_TAB_SITES, &BPTABLE::SiteDataTab, 12},
    {BP_TAB_ITEM_TO_TABLE, &BPTABLE::ItemToTableTab, 4},
    {BP_TAB_COMMON_DATA, &BPTABLE::CommonDataTab, 8},
    {BP_TAB_TIDE_STATIONS, &BPTABLE::TideStationDataTab, 6},
    {BP_TAB_CURRENT_STATIONS, &BPTABLE::CurrentStationDataTab, 6},
    {BP_TAB_XF2, &BPTABLE::Bp2Xf2DataTab, 4},
    {BP_TAB_EXTERNAL_FILE_NAMES, &BPTABLE::ExternalFileNameDataTab, 4},
    {BP_TAB_FIELD_DESCRIPTIONS, &BPTABLE::FieldDescriptiveTab, 8},
};

const TABLE_SLOT *psSlot(SINT id) {
  for (const TABLE_SLOT &s : kSlots) {
    if (s.id == id) return &s;
  }
  return nullptr;
}

// The descriptors that belong to one file: cleared whenever a file is loaded.
constexpr INFOTABLE BPTABLE::*kFileDescriptors[] = {
    &BPTABLE::LangTab,
    &BPTABLE::IconTab,
    &BPTABLE::ItemTab,
    &BPTABLE::GroupTab,
    &BPTABLE::GeoIndTab,
    &BPTABLE::NameIndTab,
    &BPTABLE::SiteDataTab,
    &BPTABLE::TokenTab,
    &BPTABLE::IconDataTab,
    &BPTABLE::ItemToTableTab,
    &BPTABLE::CommonDataTab,
    &BPTABLE::TideStationDataTab,
    &BPTABLE::CurrentStationDataTab,
    &BPTABLE::Bp2Xf2DataTab,
    &BPTABLE::ExternalFileNameDataTab,
    &BPTABLE::FieldDescriptiveTab,
};

// The base address of the table block in the file.
ERRORCODE eBase(const BPTABLE &t, SINT chartId, UINT32 *pBase) {
  if (t.ucChartFormat == BP_FORMAT_PORT_FILE) {
    if (ch2_GetFileSize(chartId) < kFormat1HeaderWord) return BP_REM_FORMAT1_HEADER;
    READER r(chartId, 0);
    if (r.Word() != kFormat1HeaderWord) return BP_REM_FORMAT1_HEADER;
    r.c.Address = kFormat1BaseAddress;
    const UINT32 base = r.Long();
    if (base < kFormat1HeaderWord) return BP_REM_FORMAT1_HEADER;
    *pBase = base;
    return BP_OK;
  }
  UINT32 base = t.ulBPTableAddress;
  if (t.sAddressBlock.ulEBSA != t.sAddressBlock.ulEBEA) {
    READER r(chartId, 0);
    base += 2 + r.Word();
  }
  *pBase = base;
  return BP_OK;
}

// The directory of the block at base: the address of its first entry and its
// count, 0 when it does not fit in the file.
struct DIRECTORY {
  UINT32 entries = 0;
  SINT count = 0;
};

DIRECTORY sDirectory(const BPTABLE &t, SINT chartId, UINT32 base) {
  DIRECTORY d;
  const U64 fileSize = ch2_GetFileSize(chartId);
  if (static_cast<U64>(base) + 12 > fileSize) return d;
  UINT32 leading = 0;
  if (t.ucChartFormat == BP_FORMAT_GUIDE) {
    READER r(chartId, base);
    leading = r.Word();
    if (r.Long() != CH2_SIGNATURE) leading = 0;
  }
  const U64 entries = static_cast<U64>(base) + leading + 12;
  if (entries > fileSize) return d;
  READER r(chartId, static_cast<UINT32>(entries - 2));
  const SINT count = static_cast<SINT>(r.Word());
  if (entries + 4 * static_cast<U64>(count) > fileSize) {
    log_me("port table of chart %d: its directory of %d tables runs past the file", static_cast<int>(chartId),
           static_cast<int>(count));
    return d;
  }
  d.entries = static_cast<UINT32>(entries);
  d.count = count;
  return d;
}

// The start of directory entry k (0-based); 0 when it lies outside the file.
UINT32 u32EntryStart(SINT chartId, UINT32 base, const DIRECTORY &d, SINT k) {
  READER r(chartId, d.entries + 4 * static_cast<UINT32>(k));
  const U64 start = static_cast<U64>(base) + r.Long();
  return start > 0xFFFFFFFFu ? 0 : static_cast<UINT32>(start);
}

// The table of the language or graphic mode whose code is in the first word
// of a record of the table: found (BP_OK), not listed (notListed), or an
// offset that names no table (0x10009).
ERRORCODE eSelect(const BPTABLE &t, const INFOTABLE &list, SINT code, ERRORCODE notListed, INFOTABLE *pOut) {
  if (!bPresent(list)) return BP_ERR_NO_TABLE;
  for (SINT k = 1; k <= list.nrecords; ++k) {
    READER r(t.ChartId, u32Record(list, k));
    if (static_cast<SINT>(r.Word()) != code) continue;
    const U64 start = static_cast<U64>(t.BPDirTab.BeginOfTabAddr) + r.Long();
    INFOTABLE table{};
    if (start > 0xFFFFFFFFu || !bReadTableHeader(t.ChartId, static_cast<UINT32>(start), &table, nullptr) ||
        (table.nrecords > 0 && table.recordsize < 2)) {
      log_me("port table of chart %d: the table of code %d lies outside the file", static_cast<int>(t.ChartId),
             static_cast<int>(code));
      return BP_ERR_OUTSIDE_TABLE;
    }
    *pOut = table;
    return BP_OK;
  }
  return notListed;
}

}  // namespace

ERRORCODE bp_ResetBPTable(BPTABLE *pTable) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  pTable->ChartId = -1;
  pTable->SiteQual = VOID_QUALIFIER;
  pTable->SiteType = ALL_SITES;
  pTable->ucChartFormat = BP_FORMAT_CHART;
  pTable->sAddressBlock = {0, 0};
  pTable->WalkNameInd = {0, 0, 0, 0};
  pTable->HarmonicInfoTable.LocalTimeOffset = 0;
  pTable->HarmonicInfoTable.MagneticVariation = 0.0;
  pTable->ulBPTableAddress = 0;
  pTable->BPDirTab = {};
  // Every descriptor, those of the station and guide tables too: a table
  // reused for another file must not keep addresses of the last one.
  for (INFOTABLE BPTABLE::*p : kFileDescriptors) pTable->*p = {};
  return BP_OK;
}

ERRORCODE bp_SetBluePagesStatus(BPTABLE *pTable, UCHAR format, UINT32 address) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  pTable->ucChartFormat = format;
  pTable->ulBPTableAddress = address;
  return BP_OK;
}

UCHAR bp_GetChartFormat(const BPTABLE *pTable) { return pTable->ucChartFormat; }

ERRORCODE bp_ChartPresence(const BPTABLE *pTable, SINT chartId) {
  // A file that is not open (or empty) is not there: answered here rather
  // than by a read that abandons the caller's work.
  const UINT32 size = ch2_GetFileSize(chartId);
  if (size == 0) return BP_REM_NO_CHART;
  switch (pTable->ucChartFormat) {
    case BP_FORMAT_PORT_FILE: {
      if (size < 8) return BP_REM_NO_CHART;
      READER r(chartId, 4);
      const U32 a = r.Word();
      return a == kFormat1Magic1 && r.Word() == kFormat1Magic2 ? BP_OK : BP_REM_NO_CHART;
    }
    case BP_FORMAT_CHART: {
      if (size < 8) return BP_REM_NO_CHART;
      READER r(chartId, 4);
      return r.Long() == CH2_SIGNATURE ? BP_OK : BP_REM_NO_CHART;
    }
    case BP_FORMAT_GUIDE:
      return BP_OK;
    default:
      return BP_REM_NO_CHART;
  }
}

ERRORCODE bp_ReadBPTableAddr(BPTABLE *pTable, SINT chartId) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  BPTABLE &t = *pTable;
  ERRORCODE status = bp_ChartPresence(&t, chartId);
  if (status != BP_OK) return status;
  UINT32 base = 0;
  status = eBase(t, chartId, &base);
  if (status != BP_OK) return status;

  t.ChartId = chartId;
  t.BPDirTab = {base, base, 0, 4};
  t.SiteQual = PORT;
  t.WalkNameInd = {0, 0, 0, 0};
  // The tables of the file are found afresh, those of the guide too: a table
  // loaded again for another file must not keep addresses of the last one.
  // A language and a graphic mode are chosen again after the load.
  for (INFOTABLE BPTABLE::*p : kFileDescriptors) t.*p = {};

  const DIRECTORY d = sDirectory(t, chartId, base);
  if (d.count < kMinDirectoryCount) return eAfter(t, BP_ERR_DIRECTORY);
  t.BPDirTab = {base, d.entries + 4 * static_cast<UINT32>(d.count), d.count, 4};
  U32 seen = 0;  // bit id: ids 2 to 10 seen
  U32 broken = 0;
  for (SINT k = 0; k < d.count; ++k) {
    const UINT32 start = u32EntryStart(chartId, base, d, k);
    INFOTABLE table{};
    SINT id = 0;
    if (!bReadTableHeader(chartId, start, &table, &id)) {
      ++broken;
      continue;
    }
    const TABLE_SLOT *pSlot = psSlot(id);
    if (pSlot == nullptr) continue;
    if (table.nrecords > 0 && table.recordsize < pSlot->minRecordSize) {
      ++broken;
      continue;
    }
    if (pSlot->pDescriptor != nullptr) t.*(pSlot->pDescriptor) = table;
    if (id <= BP_TAB_SITES) seen |= 1u << id;
  }
  if (broken != 0) {
    log_me(
        "port table of chart %d: %u tables of its directory lie outside the file or hold records too short; "
        "left out",
        static_cast<int>(chartId), static_cast<unsigned>(broken));
  }
  constexpr U32 kRequired = 0x7FCu;  // ids 2 to 10
  return eAfter(t, (seen & kRequired) == kRequired ? BP_OK : BP_ERR_DIRECTORY);
}

ERRORCODE bp_GetTableAddr(const BPTABLE *pTable, SINT tableId, UINT32 *pAddress, SINT chartId) {
  if (pTable == nullptr || pAddress == nullptr) return BP_ERR_ARGUMENT;
  *pAddress = 0;
  ERRORCODE status = bp_ChartPresence(pTable, chartId);
  if (status != BP_OK) return status;
  UINT32 base = 0;
  status = eBase(*pTable, chartId, &base);
  if (status != BP_OK) return status;
  const DIRECTORY d = sDirectory(*pTable, chartId, base);
  status = BP_ERR_NO_TABLE;
  for (SINT k = 0; d.count >= kMinDirectoryCount && k < d.count; ++k) {
    const UINT32 start = u32EntryStart(chartId, base, d, k);
    INFOTABLE table{};
    SINT id = 0;
    if (bReadTableHeader(chartId, start, &table, &id) && id == tableId) {
      *pAddress = start;
      status = BP_OK;
      break;
    }
  }
  return bp_ChartPresence(pTable, chartId) == BP_OK ? status : BP_REM_NO_CHART;
}

ERRORCODE bp_SetLanguage(BPTABLE *pTable, SINT language) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  if (!bPresent(pTable->LangTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  INFOTABLE texts{};
  status = eSelect(*pTable, pTable->LangTab, language, BP_REM_NO_LANGUAGE, &texts);
  status = eAfter(*pTable, status);
  if (status == BP_OK) pTable->TokenTab = texts;
  return status;
}

ERRORCODE bp_SetGrphMode(BPTABLE *pTable, SINT mode) {
  if (pTable == nullptr) return BP_ERR_ARGUMENT;
  if (!bPresent(pTable->IconTab)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  INFOTABLE icons{};
  status = eSelect(*pTable, pTable->IconTab, mode, BP_REM_NO_GRAPHIC_MODE, &icons);
  status = eAfter(*pTable, status);
  if (status == BP_OK) pTable->IconDataTab = icons;
  return status;
}

ERRORCODE bp_GetSupportedLanguage(const BPTABLE *pTable, SLONG *pList, SINT max) {
  if (pTable == nullptr || pList == nullptr || max < 0) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  const INFOTABLE &langs = pTable->LangTab;
  if (!bPresent(langs)) return BP_ERR_NO_TABLE;
  ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  SLONG *pSlot = pList + 1;
  status = langs.nrecords > max ? BP_REM_MORE : BP_OK;
  for (SINT k = 1; k <= langs.nrecords && k <= max; ++k) {
    READER r(pTable->ChartId, u32Record(langs, k));
    const SLONG code = static_cast<SLONG>(r.Word());
    r.Skip(4);
    const UINT32 nameOffset = r.Word();
    char name[BP_MAX_LANGUAGE_NAME + 1];
    const ERRORCODE text = bInside(langs, nameOffset, 1) ? eCopyText(pTable->ChartId, langs.BeginOfTabAddr + nameOffset,
                                                                     langs.EndOfTabAddr, name, sizeof name)
                                                         : BP_ERR_OVERRUN;
    if (text != BP_OK) {
      status = BP_ERR_OVERRUN;
      break;
    }
    *pSlot++ = code;
    const size_t length = std::strlen(name);
    for (size_t i = 0; i <= length; ++i) *pSlot++ = static_cast<UCHAR>(name[i]);
    ++pList[0];
  }
  return eAfter(*pTable, status);
}

ERRORCODE bp_GetSupportedGrphMode(const BPTABLE *pTable, SLONG *pList, SINT max) {
  if (pTable == nullptr || pList == nullptr || max < 0) return BP_ERR_ARGUMENT;
  pList[0] = 0;
  const INFOTABLE &modes = pTable->IconTab;
  if (!bPresent(modes)) return BP_ERR_NO_TABLE;
  const ERRORCODE status = eBefore(*pTable);
  if (status != BP_OK) return status;
  for (SINT k = 1; k <= modes.nrecords && k <= max; ++k) {
    READER r(pTable->ChartId, u32Record(modes, k));
    pList[k] = static_cast<SLONG>(r.Word());
    pList[0] = k;
  }
  return eAfter(*pTable, modes.nrecords > max ? BP_REM_MORE : BP_OK);
}
