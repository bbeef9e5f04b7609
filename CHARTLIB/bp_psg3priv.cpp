// The port-services guide's helpers: a site's sections of other data (the
// data tables its services point into, each with the field list that
// describes its values), the decoding of one value, and external file names.
#include <cstring>

#include "bp_private.h"

using namespace bp;

namespace {

constexpr UINT32 kFieldBytes = 5;  // type, format, name text, count

// The bytes a value needs from the value cursor: false when fewer are left
// before the end of the site's values.
bool bValueBytes(const OTHERDATA_CONTEXT &c, U64 n) {
  // The cursor is compared with the end first, so the subtraction cannot wrap to a huge remainder
  // when the cursor already lies past the end.
  return c.ulValueCursor <= c.ulValueEnd && static_cast<U64>(c.ulValueEnd) - c.ulValueCursor >= n;
}

// Any failure to fetch the text leaves an empty string, so callers get no status from here. pOut
// must hold BP_TEXT_BYTES bytes.
void vText(const BPTABLE &t, SINT number, UCHAR *pOut) {
  if (eTextById(t, t.TokenTab, number, reinterpret_cast<char *>(pOut), BP_TEXT_BYTES) != BP_OK) pOut[0] = 0;
}

// The size in bytes of a value of the type and format at the cursor, for the
// lists too (an 8-bit count k, then k values); 0 when not supported.
U64 u64ValueSize(const BPTABLE &t, const OTHERDATA_CONTEXT &c, SINT type, SINT format) {
  // Clears the bits 0x60, which bp_FillAttributeValue uses as a divisor and which do not change
  // the size: formats 0x01 and 0x21 both give row 1, two bytes.
  const SINT row = format & 0x9F;
  auto list = [&](U64 each) -> U64 {
    // With no byte left for the count the answer is 1, not 0: the caller's bValueBytes test then
    // fails and reports an overrun instead of an unsupported format.
    if (!bValueBytes(c, 1)) return 1;
    READER r(t.ChartId, c.ulValueCursor);
    return 1 + each * r.Byte();
  };
  switch (type) {
    case 0:
      if (format == 0) return 1;
      if (format == 0x80) return list(1);
      return 0;
    case 1:
      if (format == 1) return 2;
      // A text stored in place has a length byte and then its characters, so it is sized like a
      // list of single bytes: length 5 takes 6 bytes.
      if (format == 0 || format == 6) return list(1);
      return 0;
    case 2:
      switch (row) {
        case 1:
        case 3:
          return 2;
        case 2:
        case 4:
          return 4;
        case 0x81:
        case 0x83:
          return list(2);
        case 0x82:
        case 0x84:
          return list(4);
        default:
          return 0;
      }
    case 4:
      switch (format) {
        case 1:
          return 2;
        case 2:
          return 4;
        case 0x81:
          return list(2);
        case 0x82:
          return list(4);
        default:
          return 0;
      }
    default:
      return 0;
  }
}

// Moves both cursors past the value and the descriptor at the field cursor.
void vStep(const BPTABLE &t, OTHERDATA_CONTEXT *pContext, SINT type, U64 valueBytes) {
  READER r(t.ChartId, pContext->ulFieldCursor + 4);
  const UINT32 count = r.Byte();
  pContext->ulValueCursor += static_cast<UINT32>(valueBytes);
  // A type 0 descriptor is followed by its count of 16-bit text numbers, so with count 3 the
  // cursor moves 5 + 6 = 11 bytes. For other types the count does not affect the step.
  pContext->ulFieldCursor += kFieldBytes + (type == 0 ? 2 * count : 0);
}

}  // namespace

// Searches the table's records in order for one whose first four bytes equal the key and gives its
// 1-based number; the first of several equal keys wins. An unreadable or empty table gives the
// same BP_REM_NO_DATA as a missing key.
ERRORCODE bp_CheckValidDescTable(UINT32 key, SINT chartId, UINT32 tableAddress, SINT *pIndex, BOOL *pFound) {
  if (pIndex == nullptr || pFound == nullptr) return BP_ERR_ARGUMENT;
  *pIndex = 0;
  *pFound = FALSE;
  INFOTABLE table{};
  if (!bReadTableHeader(chartId, tableAddress, &table, nullptr) || table.nrecords == 0 || table.recordsize < 8) {
    return BP_REM_NO_DATA;
  }
  for (SINT k = 1; k <= table.nrecords; ++k) {
    READER r(chartId, u32Record(table, k));
    if (r.Long() == key) {
      *pIndex = k;
      *pFound = TRUE;
      return BP_OK;
    }
  }
  return BP_REM_NO_DATA;
}

// Sets the value bounds from the record at the offset, which holds a start and an exclusive end,
// both relative to the table's beginning. The context is written only after every check has
// passed.
ERRORCODE bp_FillDescSectionContext(const BPTABLE *pTable, UINT32 tableAddress, UINT32 offset,
                                    OTHERDATA_CONTEXT *pContext) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  INFOTABLE table{};
  if (!bReadTableHeader(pTable->ChartId, tableAddress, &table, nullptr)) return BP_ERR_OUTSIDE_TABLE;
  // The second test is needed as well, because a whole record may be shorter than the 8 bytes read
  // here.
  if (nRecordOfOffset(table, offset) == 0 || !bInside(table, offset, 8)) return BP_ERR_OUTSIDE_TABLE;
  READER r(pTable->ChartId, tableAddress + offset);
  const UINT32 start = r.Long();
  const UINT32 end = r.Long();
  // Equal start and end are accepted as an empty section, and the end may coincide with the
  // table's end.
  if (start > end || !bInside(table, end, 0)) return BP_ERR_OUTSIDE_TABLE;
  pContext->ulValueStart = tableAddress + start;
  pContext->ulValueEnd = tableAddress + end;
  pContext->ulValueCursor = pContext->ulValueStart;
  return BP_OK;
}

// Sets the bounds of the field list for a 1-based record number, such as bp_CheckValidDescTable
// returns. ulFieldCursor is not moved here, only the list's start and end.
ERRORCODE bp_FillFieldSectionContext(const BPTABLE *pTable, SINT descIndex, OTHERDATA_CONTEXT *pContext) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  const INFOTABLE &fields = pTable->FieldDescriptiveTab;
  if (!bPresent(fields)) return BP_ERR_NO_TABLE;
  if (descIndex < 1 || descIndex > fields.nrecords) return BP_ERR_OUTSIDE_TABLE;
  // The 4 added bytes pass the record's key. After the start is read, an 8-byte record is used up,
  // so the Skip(4) below passes the next record's key and reaches its start.
  READER r(pTable->ChartId, u32Record(fields, descIndex) + 4);
  const UINT32 start = r.Long();
  // The record after it closes the list; the last one runs to the table's end.
  const U64 end = descIndex < fields.nrecords ? (r.Skip(4), r.Long()) : u64Length(fields);
  if (start > end || !bInside(fields, end, 0)) return BP_ERR_OUTSIDE_TABLE;
  pContext->ulFieldListStart = fields.BeginOfTabAddr + start;
  pContext->ulFieldListEnd = fields.BeginOfTabAddr + static_cast<UINT32>(end);
  return BP_OK;
}

// Finds the next section from usNextItemToTable on, so repeated calls with one context walk the
// sections; the caller sets that index to 0 before the first. BP_REM_NO_DATA means the site lacks
// this section and the walk can go on, while BP_REM_NO_MORE ends it.
ERRORCODE bp_FillSectionContext(const BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  ERRORCODE status = bp_ItemToDataPresence(&t);
  if (status != BP_OK) return status;
  if (!bPresent(t.FieldDescriptiveTab)) return BP_REM_NO_MORE;
  const INFOTABLE &map = t.ItemToTableTab;
  for (SINT idx = pContext->usNextItemToTable; idx < map.nrecords; ++idx) {
    READER r(t.ChartId, u32Record(map, idx + 1));
    const SINT tableId = static_cast<SINT>(r.Word());
    if (tableId < BP_TAB_FIRST_FIELD_DATA) continue;
    SINT l = 0;
    BOOL found = FALSE;
    bp_CheckValidDescTable(static_cast<UINT32>(tableId), t.ChartId, t.FieldDescriptiveTab.BeginOfTabAddr, &l, &found);
    if (!found) continue;
    SINT item = 0;
    if (bp_GetItemId(&t, tableId, &item) != BP_OK) continue;
    UINT32 offset = 0;
    if (bp_CheckPortDataService(&t, portCode, item, &offset) != BP_OK) continue;
    // Advanced before the section is opened, so a section that fails below is not met again by the
    // next call.
    pContext->usNextItemToTable = static_cast<USHORT>(idx + 1);
    if (offset == 0) {
      // The site does not list the section's item.
      pContext->ulFieldCursor = kAllOnes;
      return BP_REM_NO_DATA;
    }
    UINT32 address = 0;
    status = bp_GetTableAddr(&t, tableId, &address, t.ChartId);
    if (status == BP_OK) status = bp_FillDescSectionContext(&t, address, offset, pContext);
    if (status == BP_OK) status = bp_FillFieldSectionContext(&t, l, pContext);
    return status;
  }
  // Keeps the walk at its end: a further call skips the loop and answers BP_REM_NO_MORE again.
  pContext->usNextItemToTable = static_cast<USHORT>(map.nrecords);
  return BP_REM_NO_MORE;
}

// Decodes the value at the value cursor into sOtherData; BP_REM_MORE is the success status. An
// unsupported format, a list or an overrun returns with both cursors unmoved. Every outcome of the
// switch, a missing value or bad choice included, still steps past the field, so the next one can
// be read.
ERRORCODE bp_FillAttributeValue(const BPTABLE *pTable, OTHERDATA_CONTEXT *pContext, SINT type, SINT format) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  const BPTABLE &t = *pTable;
  OTHERDATA &out = pContext->sOtherData;
  const U64 size = u64ValueSize(t, *pContext, type, format);
  const SINT row = format & 0x9F;
  // Length-prefixed texts of type 1 are not counted as lists here and are decoded below.
  const bool bList = (type == 0 && format != 0) || (type == 2 && row > 0x80) || (type == 4 && format > 0x80);
  // Lists are stepped over, never decoded.
  if (size == 0 || bList) return BP_ERR_VALUE_FORMAT;
  if (!bValueBytes(*pContext, size)) return BP_ERR_OVERRUN;
  std::memset(&out.AttribValue, 0, sizeof out.AttribValue);
  out.NoOfAttributeValues = 1;
  READER r(t.ChartId, pContext->ulValueCursor);
  ERRORCODE status = BP_REM_MORE;
  switch (type) {
    case 0: {
      out.AttributeType = ATTRIB_STRING;
      const U32 v = r.Byte();
      READER d(t.ChartId, pContext->ulFieldCursor + 4);
      const U32 n = d.Byte();
      // The value is a 1-based choice among the n text numbers after the descriptor. For v = 3 the
      // reader skips 4 bytes and takes the third number.
      if (v == 0 || v > n) {
        status = BP_ERR_OUTSIDE_TABLE;
        break;
      }
      d.Skip(2 * (v - 1));
      vText(t, static_cast<SINT>(d.Word()), out.AttribValue.String);
      break;
    }
    case 1: {
      out.AttributeType = ATTRIB_STRING;
      if (format == 1) {
        const U32 text = r.Word();
        if (text == 0xFFFF) {
          status = BP_REM_NO_VALUE;
        } else if (text == 0xFFFE) {
          status = BP_REM_NOT_APPLICABLE;
        } else {
          vText(t, static_cast<SINT>(text), out.AttribValue.String);
        }
      } else {
        // A stored text longer than the field holds is cut to it.
        const U32 length = r.Byte();
        // One byte is kept for the terminator. The value cursor still moves by the full stored
        // length, since size was computed from it.
        const U32 kept = length < BP_TEXT_BYTES - 1 ? length : BP_TEXT_BYTES - 1;
        if (kept > 0) ch_ReadBlock(&r.c, kept, out.AttribValue.String);
        out.AttribValue.String[kept] = 0;
      }
      break;
    }
    case 2: {
      const bool bWide = row == 2 || row == 4;
      const U32 raw = bWide ? r.Long() : r.Word();
      // The masked bits are themselves the divisor, 32, 64 or 96: format 0x21 with raw value 80
      // gives 80 / 32 = 2.5.
      const SINT divisor = format & 0x60;
      if (divisor != 0) {
        out.AttributeType = ATTRIB_FLOAT;
        out.AttribValue.Float = static_cast<DOUBLE>(raw) / divisor;
        break;
      }
      const bool bSigned = row == 3 || row == 4;
      // The top value of each row's range marks no value and the one below it not applicable: for
      // row 1 these are 0xFFFF and 0xFFFE.
      const U32 none = row == 1 ? 0xFFFFu : row == 2 ? 0xFFFFFFFFu : row == 3 ? 0x7FFFu : 0x7FFFFFFFu;
      out.AttributeType = bSigned ? ATTRIB_INTEGER : ATTRIB_UNSIGNED;
      if (raw == none) {
        status = BP_REM_NO_VALUE;
      } else if (raw == none - 1) {
        status = BP_REM_NOT_APPLICABLE;
      } else if (bSigned) {
        out.AttribValue.SignedInteger = static_cast<SLONG>(raw);
      } else {
        out.AttribValue.UnSignedInteger = raw;
      }
      break;
    }
    // Only type 4 gets here, as u64ValueSize answers 0 for other types. With lists turned away
    // above, the format is 1 or 2.
    default: {  // 4
      out.AttributeType = ATTRIB_IDNUMBER;
      const U32 raw = format == 2 ? r.Long() : r.Word();
      const U32 none = format == 2 ? 0xFFFFFFFFu : 0xFFFFu;
      if (raw == none) {
        status = BP_REM_NO_VALUE;
      } else if (raw == none - 1) {
        status = BP_REM_NOT_APPLICABLE;
      } else {
        out.AttribValue.UnSignedInteger = raw;
      }
      break;
    }
  }
  vStep(t, pContext, type, size);
  return status;
}

// Steps over lists too, so it can pass a list that bp_FillAttributeValue refused, whose cursors
// are still in place. A format of unknown size cannot be passed.
ERRORCODE bp_SkipAttributeValue(const BPTABLE *pTable, OTHERDATA_CONTEXT *pContext, SINT type, SINT format) {
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  const U64 size = u64ValueSize(*pTable, *pContext, type, format);
  if (size == 0) return BP_ERR_VALUE_FORMAT;
  if (!bValueBytes(*pContext, size)) return BP_ERR_OVERRUN;
  vStep(*pTable, pContext, type, size);
  return BP_OK;
}

// Reads the descriptor at the field cursor, then decodes the matching value, which moves both
// cursors on. The field cursor is not compared with ulFieldListEnd here, so the caller must do
// that before each call. The name is filled in even when the value fails.
ERRORCODE bp_FillOtherDataInfo(const BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext) {
  (void)portCode;
  if (pTable == nullptr || pContext == nullptr) return BP_ERR_ARGUMENT;
  READER r(pTable->ChartId, pContext->ulFieldCursor);
  const SINT type = static_cast<SINT>(r.Byte());
  const SINT format = static_cast<SINT>(r.Byte());
  const SINT name = static_cast<SINT>(r.Word());
  vText(*pTable, name, pContext->sOtherData.AttributeName);
  return bp_FillAttributeValue(pTable, pContext, type, format);
}

// Takes either a 1-based record number or a record's byte offset in the table. The record begins
// with the offset of the name's text, relative to the table's start. pName must hold BP_TEXT_BYTES
// bytes and is empty after a failed lookup of the record.
ERRORCODE bp_GetExtFileName(const BPTABLE *pTable, UINT32 numberOrOffset, UCHAR *pName, BOOL bByOffset) {
  if (pTable == nullptr || pName == nullptr) return BP_ERR_ARGUMENT;
  pName[0] = 0;
  const INFOTABLE &names = pTable->ExternalFileNameDataTab;
  if (!bPresent(names)) return BP_ERR_NO_TABLE;
  UINT32 record = 0;
  if (bByOffset) {
    // The byte offset of a whole record.
    if (nRecordOfOffset(names, numberOrOffset) == 0) return BP_ERR_OVERRUN;
    record = names.BeginOfTabAddr + numberOrOffset;
  } else {
    if (numberOrOffset < 1 || numberOrOffset > static_cast<UINT32>(names.nrecords)) return BP_ERR_OUTSIDE_TABLE;
    record = u32Record(names, static_cast<SINT>(numberOrOffset));
  }
  READER r(pTable->ChartId, record);
  const U64 offset = r.Long();
  if (!bInside(names, offset, 1)) return BP_ERR_OUTSIDE_TABLE;
  char *pc = reinterpret_cast<char *>(pName);
  const ERRORCODE status = eCopyText(pTable->ChartId, names.BeginOfTabAddr + static_cast<UINT32>(offset),
                                     names.EndOfTabAddr, pc, BP_TEXT_BYTES);
  if (status != BP_OK) return status;
  // A name that reaches the buffer's last byte may have been cut.
  return std::strlen(pc) >= static_cast<size_t>(BP_TEXT_BYTES - 1) ? BP_ERR_NAME_TOO_LONG : BP_OK;
}

SINT bp_Power(SINT x, SINT n) {
  if (x == 0) return 0;
  return n == 0 ? 1 : n;
}
