// Languages and text resources of a chart file: the language directory, the
// index of a language's text-resource records, and the look-up of a text by
// its id with its fall-back to the first language.
#include <algorithm>

#include "ch2_private.h"
#include "LSVC/l_utils.h"

using namespace ch2;

namespace {

constexpr SINT kLanguageEntryBytes = 7;
constexpr ULONG kFirstTextId = 9;  // ids 0 to 8 are the engine's own texts

SINT sLanguages(const RESOURCECONTEXT2 *pResources) {
  return std::clamp(pResources->sLanguageDirectory.iNumOfLanguages, 0, CH2_MAX_LANGUAGES);
}

// Copies a text entry's bytes: at most the buffer's size, whole 16-bit units
// in a 16-bit language; the length stored.
void vReadText(CHARTCONTEXT2 *c, UINT32 n, bool bUnicode, char *pcBuffer, USHORT *pLength) {
  UINT32 m = std::min<UINT32>(n, *pLength);
  if (bUnicode) m &= ~1u;
  ch2_ReadBlock(reinterpret_cast<UCHAR *>(pcBuffer), static_cast<SINT>(m), c);
  *pLength = static_cast<USHORT>(m);
}

// Walks a language's text-resource records from an address to the end marker
// for the record whose range holds the id, and scans that record's entries.
ERRORCODE eWalkLanguage(SINT chartId, UINT32 address, bool bUnicode, ULONG id, char *pcBuffer, USHORT *pLength) {
  RECORDCONTEXT2 r;
  SetRecordContext(&r, chartId, address);
  CHAIN_GUARD guard(chartId);
  for (;;) {
    if (!guard.bStep(r.sChartContext.Address)) {
      log_me("chart id %d: the text records loop or run past the file at %u; text %u not found",
             static_cast<int>(chartId), static_cast<unsigned>(r.sChartContext.Address), static_cast<unsigned>(id));
      return CH2_REM_NO_TEXT;
    }
    const SINT type = GetRecordTypeAndLength(&r);
    if (type == CH2_REC_LINK) return CH2_REM_NO_TEXT;
    if (type == CH2_REC_TEXT_RESOURCES) {
      CHARTCONTEXT2 *c = &r.sChartContext;
      const ULONG minId = static_cast<ULONG>(ch2_ReadWord(c));
      const ULONG maxId = static_cast<ULONG>(ch2_ReadWord(c));
      if (minId <= id && id <= maxId) {
        while (static_cast<U64>(c->Address) + 4 <= r.ulNextRecordAddress) {
          const ULONG entry = static_cast<ULONG>(ch2_ReadWord(c));
          const UINT32 n = static_cast<UINT32>(ch2_ReadWord(c));
          if (entry == id) {
            vReadText(c, n, bUnicode, pcBuffer, pLength);
            return CH2_OK;
          }
          c->Address = u32Advance(c->Address, n);
        }
        return CH2_REM_NO_TEXT;
      }
    }
    NextRecord(&r);
  }
}

// Scans the entries of an indexed record from its first one. The entries
// ascend to the record's highest id; the scan never reads past the file.
ERRORCODE eScanRecord(SINT chartId, UINT32 start, bool bUnicode, ULONG id, char *pcBuffer, USHORT *pLength) {
  CHARTCONTEXT2 c = {chartId, start, CH2_READING_PLAIN};
  const U64 size = ch2_GetFileSize(chartId);
  for (;;) {
    if (static_cast<U64>(c.Address) + 4 > size) {
      log_me("chart id %d: the text record at %u runs past the file before text %u", static_cast<int>(chartId),
             static_cast<unsigned>(start), static_cast<unsigned>(id));
      return CH2_REM_NO_TEXT;
    }
    const ULONG entry = static_cast<ULONG>(ch2_ReadWord(&c));
    const UINT32 n = static_cast<UINT32>(ch2_ReadWord(&c));
    if (entry > id) return CH2_REM_NO_TEXT;
    if (entry == id) {
      vReadText(&c, n, bUnicode, pcBuffer, pLength);
      return CH2_OK;
    }
    c.Address = u32Advance(c.Address, n);
  }
}

// The look-up in the selected language through its index.
ERRORCODE eIndexed(const RESOURCECONTEXT2 *pResources, ULONG id, char *pcBuffer, USHORT *pLength) {
  const LANGUAGEDIRECTORYITEM2 &language =
      pResources->sLanguageDirectory.sLanglist[pResources->usCurrentlySelectedLanguage];
  const bool bUnicode = language.ucUnicodeIndicator == 1;
  const SINT chartId = pResources->iChartDeviceId;
  const RESOURCETABLE2 &t = pResources->sTextResourceTable;
  const SINT n = std::clamp(t.iNumOfEntries, 0, CH2_MAX_TEXT_RECORDS);
  if (n == 0) return eWalkLanguage(chartId, language.ulAddressOfTheResourceTable, bUnicode, id, pcBuffer, pLength);
  if (id > t.usMaxId[n - 1]) {
    return eWalkLanguage(chartId, t.ulAddressOfFirstRecordOutsideTable, bUnicode, id, pcBuffer, pLength);
  }
  SINT low = 0, high = n - 1;
  while (low <= high) {
    const SINT mid = (low + high + 1) / 2;
    if (id < t.usMinId[mid]) {
      high = mid - 1;
    } else if (id > t.usMaxId[mid]) {
      low = mid + 1;
    } else {
      return eScanRecord(chartId, t.ulStartAddress[mid], bUnicode, id, pcBuffer, pLength);
    }
  }
  return CH2_REM_NO_TEXT;
}

}  // namespace

ERRORCODE ch2_LoadLanguageDirectory(SINT chartId, RESOURCECONTEXT2 *pResources, SINT *pCount) {
  const ERRORCODE presence = ch2_ChartPresence(chartId);
  if (presence != CH2_OK) return presence;
  RECORDCONTEXT2 r;
  SetRecordContext(&r, chartId, 0);
  if (FindRecord(&r, CH2_REC_LANGUAGE_DIRECTORY) != CH2_REC_LANGUAGE_DIRECTORY) return CH2_ERR_NO_LANGUAGE_DIRECTORY;
  LANGUAGEDIRECTORY2 directory{};
  CHARTCONTEXT2 *c = &r.sChartContext;
  SINT n = 0;
  while (static_cast<U64>(c->Address) + kLanguageEntryBytes <= r.ulNextRecordAddress) {
    if (n == CH2_MAX_LANGUAGES) {
      log_me("chart id %d: the language directory has more than %d languages; the first %d are kept",
             static_cast<int>(chartId), static_cast<int>(CH2_MAX_LANGUAGES), static_cast<int>(CH2_MAX_LANGUAGES));
      break;
    }
    LANGUAGEDIRECTORYITEM2 &item = directory.sLanglist[n++];
    item.cLanguage[0] = static_cast<char>(ch2_ReadByte(c));
    item.cLanguage[1] = static_cast<char>(ch2_ReadByte(c));
    item.ucUnicodeIndicator = static_cast<UCHAR>(ch2_ReadByte(c));
    item.ulAddressOfTheResourceTable = ch2_ReadLong(c);
  }
  directory.iNumOfLanguages = n;
  pResources->sLanguageDirectory = directory;
  if (pCount != nullptr) *pCount = n;
  return ch2_ChartPresence(chartId) == CH2_OK ? CH2_OK : CH2_REM_NO_CHART;
}

ERRORCODE ch2_SetLanguage(const char *pcCode, RESOURCECONTEXT2 *pResources) {
  for (SINT i = 0; i < sLanguages(pResources); ++i) {
    const char *have = pResources->sLanguageDirectory.sLanglist[i].cLanguage;
    if (have[0] == pcCode[0] && have[1] == pcCode[1]) {
      pResources->usCurrentlySelectedLanguage = static_cast<USHORT>(i);
      return CH2_OK;
    }
  }
  return CH2_REM_NO_LANGUAGE;
}

ERRORCODE ch2_GetLanguage(char *pcCode, const RESOURCECONTEXT2 *pResources) {
  const SINT selected = pResources->usCurrentlySelectedLanguage;
  if (selected >= sLanguages(pResources)) return CH2_ERR_LANGUAGE_INDEX;
  pcCode[0] = pResources->sLanguageDirectory.sLanglist[selected].cLanguage[0];
  pcCode[1] = pResources->sLanguageDirectory.sLanglist[selected].cLanguage[1];
  return CH2_OK;
}

ERRORCODE ch2_LoadTextResourceTable(RESOURCECONTEXT2 *pResources) {
  const SINT selected = pResources->usCurrentlySelectedLanguage;
  if (selected >= sLanguages(pResources)) return CH2_ERR_LANGUAGE_INDEX;
  const SINT chartId = pResources->iChartDeviceId;
  RESOURCETABLE2 &t = pResources->sTextResourceTable;
  RECORDCONTEXT2 r;
  SetRecordContext(&r, chartId, pResources->sLanguageDirectory.sLanglist[selected].ulAddressOfTheResourceTable);
  CHAIN_GUARD guard(chartId);
  SINT n = 0;
  ERRORCODE status = CH2_OK;
  UINT32 stop = 0;
  for (;;) {
    stop = r.sChartContext.Address;
    if (!guard.bStep(stop)) {
      log_me("chart id %d: the text records loop or run past the file at %u; %d indexed", static_cast<int>(chartId),
             static_cast<unsigned>(stop), static_cast<int>(n));
      break;
    }
    const SINT type = GetRecordTypeAndLength(&r);
    if (type == CH2_REC_LINK) break;
    if (type == CH2_REC_TEXT_RESOURCES) {
      if (n == CH2_MAX_TEXT_RECORDS) {
        status = CH2_REM_TEXT_INDEX_FULL;
        break;
      }
      t.usMinId[n] = static_cast<USHORT>(ch2_ReadWord(&r.sChartContext));
      t.usMaxId[n] = static_cast<USHORT>(ch2_ReadWord(&r.sChartContext));
      t.ulStartAddress[n] = r.sChartContext.Address;
      ++n;
    }
    NextRecord(&r);
  }
  t.iNumOfEntries = n;
  // The walk for ids above the index starts at the record it stopped at: the
  // first one left out of a full index, or the end marker of the language.
  t.ulAddressOfFirstRecordOutsideTable = stop;
  return status;
}

ERRORCODE ch2_GetResourceText(ULONG id, const RESOURCECONTEXT2 *pResources, char *pcBuffer, USHORT *pLength) {
  if (id < kFirstTextId) {
    if (*pLength > 0) pcBuffer[0] = 0;
    *pLength = 0;
    return CH2_REM_TEXT_ID_LOW;
  }
  if (pResources->usCurrentlySelectedLanguage >= sLanguages(pResources)) return CH2_REM_NO_TEXT;
  const USHORT size = *pLength;
  const ERRORCODE status = eIndexed(pResources, id, pcBuffer, pLength);
  if (status != CH2_REM_NO_TEXT || pResources->usCurrentlySelectedLanguage == 0) return status;
  // A text the selected language lacks comes from the first language.
  const LANGUAGEDIRECTORYITEM2 &first = pResources->sLanguageDirectory.sLanglist[0];
  *pLength = size;
  return eWalkLanguage(pResources->iChartDeviceId, first.ulAddressOfTheResourceTable, first.ucUnicodeIndicator == 1, id,
                       pcBuffer, pLength);
}
