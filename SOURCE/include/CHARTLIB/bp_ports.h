// The port database of the chart engine: one table block in a chart file (a
// port file, a chart cell or a port-services guide) describing the sites of an
// area (ports, tide and current stations, towns, huts ...) with their
// positions, names, icons and services. It is read in place: a BPTABLE keeps
// the addresses of the tables, and every query reads the file through the
// chart block cache's ch_ readers, so every call that reads is made inside the
// calling task's recovery point (U_CHART_CACHE_nRecoveryPoint). No locks, no
// globals: one BPTABLE belongs to one thread at a time.
//
// Every offset or record number read from the file is checked against the
// table it points into before anything is read there: a site whose records
// point outside their tables is left out of a query (logged) and the query
// goes on with the next site; a single-site operation answers 0x10009 (an
// offset or number outside its table) or 0x1000C (a list or text running past
// its table's end).
#pragma once

#include "types.h"
#include "CHARTLIB/ch2_chart.h"
#include "chartdata/t_chart_readb.h"

typedef U16 UINT16;

// ---------------------------------------------------------------------------
// Status words (besides BP_OK, the only success). Top four bits 0: a failure;
// 0x1: a condition the caller handles in its flow.
constexpr ERRORCODE BP_OK = 0x80000000u;
constexpr ERRORCODE BP_ERR_ARGUMENT = 0x00010001u;       // a required pointer missing, or a count below 1
constexpr ERRORCODE BP_ERR_NO_TABLE = 0x00010008u;       // a table the operation needs is absent
constexpr ERRORCODE BP_ERR_OUTSIDE_TABLE = 0x00010009u;  // an offset or record number outside its table
constexpr ERRORCODE BP_ERR_QUALIFIER = 0x0001000Au;      // invalid site qualifier code in a site's flags
constexpr ERRORCODE BP_ERR_OVERRUN = 0x0001000Cu;        // a list or text runs past the end of its table
constexpr ERRORCODE BP_ERR_DIRECTORY = 0x0001000Du;      // directory too short or a required table missing
constexpr ERRORCODE BP_ERR_NOT_FOUND = 0x00010011u;      // common data id or item not found
constexpr ERRORCODE BP_ERR_VALUE_FORMAT = 0x00010025u;   // a guide value of a type and format not supported
constexpr ERRORCODE BP_ERR_NAME_TOO_LONG = 0x00010027u;  // an external file name of 127 characters or more
constexpr ERRORCODE BP_REM_NOT_LOADED = 0x10010001u;     // the sites or the index a query needs are absent
constexpr ERRORCODE BP_REM_NO_MAIN_PORT = 0x10010002u;
constexpr ERRORCODE BP_REM_NO_SITE = 0x10010003u;
constexpr ERRORCODE BP_REM_NO_SERVICES = 0x10010004u;
constexpr ERRORCODE BP_REM_LIST_FULL = 0x10010005u;  // more results remain than the caller's list holds
constexpr ERRORCODE BP_REM_NO_PRINCIPAL = 0x10010006u;
constexpr ERRORCODE BP_REM_NO_ICON = 0x10010007u;
constexpr ERRORCODE BP_REM_NO_LANGUAGE = 0x10010008u;
constexpr ERRORCODE BP_REM_NO_GRAPHIC_MODE = 0x10010009u;
constexpr ERRORCODE BP_REM_UNSUPPORTED = 0x1001000Au;
constexpr ERRORCODE BP_REM_NO_SUB_SERVICES = 0x1001000Bu;
constexpr ERRORCODE BP_REM_NUMBER_RANGE = 0x1001000Cu;  // item or group number out of range
constexpr ERRORCODE BP_REM_NO_NAME = 0x1001000Du;
constexpr ERRORCODE BP_REM_NO_X_RANGE = 0x1001000Eu;
constexpr ERRORCODE BP_REM_NONE_IN_AREA = 0x1001000Fu;
constexpr ERRORCODE BP_REM_MORE = 0x10010010u;  // the list is full; more follow on the next call
constexpr ERRORCODE BP_REM_FORMAT1_HEADER = 0x10010011u;
constexpr ERRORCODE BP_REM_FILTERED = 0x10010012u;     // the site does not pass the qualifier filter
constexpr ERRORCODE BP_REM_NO_CHART = 0x10010013u;     // the chart file is not there or not identified
constexpr ERRORCODE BP_REM_NO_DATA = 0x10010014u;      // the service has no data
constexpr ERRORCODE BP_REM_NO_ITEM_MAP = 0x10010015u;  // the item to table map is absent
constexpr ERRORCODE BP_REM_NO_VALUE = 0x10010017u;
constexpr ERRORCODE BP_REM_TABLE_NOT_MAPPED = 0x10010020u;
constexpr ERRORCODE BP_REM_NO_MORE = 0x10010022u;
constexpr ERRORCODE BP_REM_NOT_APPLICABLE = 0x10010023u;

// ---------------------------------------------------------------------------
// The table block.

// Formats of a table block.
enum : UCHAR {
  BP_FORMAT_PORT_FILE = 1,  // an older port file: its own 58-byte header
  BP_FORMAT_CHART = 2,      // inside a chart cell, reached through its port directory
  BP_FORMAT_GUIDE = 3,      // a port-services guide
};

// Table ids of the directory.
enum : SINT {
  BP_TAB_LANGUAGES = 2,
  BP_TAB_TEXTS = 3,
  BP_TAB_ICON_MODES = 4,
  BP_TAB_ICONS = 5,
  BP_TAB_GROUPS = 6,
  BP_TAB_ITEMS = 7,
  BP_TAB_GEO_INDEX = 8,
  BP_TAB_NAME_INDEX = 9,
  BP_TAB_SITES = 10,
  BP_TAB_ITEM_TO_TABLE = 11,
  BP_TAB_COMMON_DATA = 12,
  BP_TAB_TIDE_STATIONS = 13,
  BP_TAB_CURRENT_STATIONS = 14,
  BP_TAB_XF2 = 15,
  BP_TAB_EXTERNAL_FILE_NAMES = 16,
  BP_TAB_FIELD_DESCRIPTIONS = 17,
  BP_TAB_FIRST_FIELD_DATA = 256,  // tables of the guide's other data
};

typedef enum : S32 {
  VOID_QUALIFIER = 0,
  PORT = 1,
  POINT_OF_INTEREST = 2,
  LAKE_POND = 3,
  TOWN = 4,
  TIDE_STATION = 5,
  CURRENT_STATION = 6,
  HUT = 7,
  STARTING_POINT = 8,
  RESORT = 9,
  PARK = 10,
  GENERIC_SITE = 11,  // as a filter: every qualifier passes
} SITE_QUALIFIER;

typedef enum : S32 {
  VOID_SITES = 0,
  PRIMARY_SITES = 1,    // sites without a main port
  SECONDARY_SITES = 2,  // sites with a main port
  ALL_SITES = 3,
} SITE_TYPE;

// A walk through the name index: 0-based record indices.
typedef struct tag_WalkInfoTable {
  SINT FirstIdx;  // the first name that passes the filters
  SINT LastIdx;   // the last one
  SINT PrevIdx;   // where the next backward page starts
  SINT NextIdx;   // where the next forward page starts
} WALKINFOTABLE;

// One table of the block; BeginOfTabAddr 0: absent.
typedef struct tag_InfoTable {
  UINT32 BeginOfTabAddr;
  UINT32 EndOfTabAddr;
  SINT nrecords;
  SINT recordsize;
} INFOTABLE;

// The tide and current predictions' work area. The port database only fills
// UC_Buffer with raw service data; the tide library owns the rest.
typedef S32 fixed;  // the tide library's signed 16.16 number

typedef struct tag_tide_component {
  fixed phase;  // turns
  U16 amplitude;
  U16 index;
} tide_component;

typedef struct tag_current_data {
  UINT direction;
  UINT speed;
} current_data;

constexpr SINT BP_MAX_CONSTITUENTS = 150;

typedef struct tag_HarmonicComponents {
  tide_component HarmonicComponentA[BP_MAX_CONSTITUENTS];
  tide_component HarmonicComponentB[BP_MAX_CONSTITUENTS];
  union {
    struct {
      fixed Fixed[512];
      UINT Enum[256];
      SINT Sint[256];
    } Vect;
    struct {
      fixed Fixed[512];
      UINT Enum[256];
      current_data CurrentData[256];
    } El;
  } Work;
} HARMONICCOMPONENTS;
static_assert(sizeof(HARMONICCOMPONENTS::Work) == 5120, "the predictions' work buffer");

constexpr SINT UC_BUFFER_BYTES = 1536;

typedef struct tag_UC_Buffer {
  SINT Count;  // bytes held
  UCHAR Buff[UC_BUFFER_BYTES];
} UC_BUFFER;

typedef struct tag_HarmonicInfoTable {
  SINT first_year;
  SINT num_epochs;
  SINT max_cst;
  SINT num_cst;
  SLONG LocalTimeOffset;  // seconds
  DOUBLE MagneticVariation;
  HARMONICCOMPONENTS MHC;
  UC_BUFFER UC_Buffer;
} HARMONICINFOTABLE;

typedef struct tag_BPTable {
  SINT ChartId;  // -1 after a reset
  BP_ADDRESSBLOCK sAddressBlock;
  SITE_QUALIFIER SiteQual;
  SITE_TYPE SiteType;
  WALKINFOTABLE WalkNameInd;
  INFOTABLE BPDirTab;  // its start is the base address of the block
  INFOTABLE LangTab;
  INFOTABLE IconTab;
  INFOTABLE ItemTab;
  INFOTABLE GroupTab;
  INFOTABLE GeoIndTab;
  INFOTABLE NameIndTab;
  INFOTABLE SiteDataTab;
  INFOTABLE TokenTab;     // the text table of the selected language
  INFOTABLE IconDataTab;  // the icon table of the selected graphic mode
  INFOTABLE ItemToTableTab;
  INFOTABLE CommonDataTab;
  INFOTABLE TideStationDataTab;
  INFOTABLE CurrentStationDataTab;
  HARMONICINFOTABLE HarmonicInfoTable;
  UCHAR ucChartFormat;  // BP_FORMAT_...; 2 after a reset
  UINT32 ulBPTableAddress;
  INFOTABLE Bp2Xf2DataTab;
  INFOTABLE ExternalFileNameDataTab;
  INFOTABLE FieldDescriptiveTab;
} BPTABLE;

// ---------------------------------------------------------------------------
// Set-up, format, languages and graphic modes.

ERRORCODE bp_ResetBPTable(BPTABLE *pTable);
ERRORCODE bp_SetBluePagesStatus(BPTABLE *pTable, UCHAR format, UINT32 address);
UCHAR bp_GetChartFormat(const BPTABLE *pTable);
// Opens the table block of the file: BP_OK, 0x10010013, 0x10010011 or 0x1000D.
ERRORCODE bp_ReadBPTableAddr(BPTABLE *pTable, SINT chartId);
ERRORCODE bp_ChartPresence(const BPTABLE *pTable, SINT chartId);
// The start of the first table with the id, walking the directory afresh.
ERRORCODE bp_GetTableAddr(const BPTABLE *pTable, SINT tableId, UINT32 *pAddress, SINT chartId);
ERRORCODE bp_SetLanguage(BPTABLE *pTable, SINT language);
ERRORCODE bp_SetGrphMode(BPTABLE *pTable, SINT mode);
// list[0] = languages returned; per language a slot with its code, then one
// slot per character of its name and one for the terminator. A name is cut at
// BP_MAX_LANGUAGE_NAME characters, so the list needs at most
// 1 + max * (BP_MAX_LANGUAGE_NAME + 2) slots.
constexpr SINT BP_MAX_LANGUAGE_NAME = 31;
ERRORCODE bp_GetSupportedLanguage(const BPTABLE *pTable, SLONG *pList, SINT max);
ERRORCODE bp_GetSupportedGrphMode(const BPTABLE *pTable, SLONG *pList, SINT max);

// ---------------------------------------------------------------------------
// Service data of the tide and current predictions.

ERRORCODE bp_GetItemId(const BPTABLE *pTable, SINT tableId, SINT *pItemId);
ERRORCODE bp_GetServiceTableAddr(const BPTABLE *pTable, SINT itemId, UINT32 *pAddress);
// *pOffset: the site's record in the item's service table, 0 when the site
// does not list the item (BP_OK) or lists it without data (0x10010014).
ERRORCODE bp_CheckPortDataService(const BPTABLE *pTable, SINT portCode, SINT itemId, UINT32 *pOffset);
ERRORCODE bp_GetPortServiceDataInfo(const BPTABLE *pTable, SINT itemId, UINT32 offset, USHORT *pType, USHORT *pLength,
                                    USHORT *pRefTableId, UINT32 *pRefOffset);
// Copies the station data from *pPosition on into the buffer: never more than
// max, than the buffer holds (UC_BUFFER_BYTES) or than the data has; Count says
// how many; *pPosition becomes the data's full length.
ERRORCODE bp_GetPortServiceDataOffset(const BPTABLE *pTable, SINT itemId, UINT32 offset, SINT *pPosition,
                                      UC_BUFFER *pBuffer, SINT max);
ERRORCODE bp_GetPortServiceData(const BPTABLE *pTable, SINT itemId, UINT32 offset, SINT *pLength, UC_BUFFER *pBuffer,
                                SINT max);
ERRORCODE bp_GetCommonData(const BPTABLE *pTable, SINT id, UC_BUFFER *pBuffer, SINT max);
ERRORCODE bp_GetnCommonData(const BPTABLE *pTable, SINT id, SINT start, SINT count, UC_BUFFER *pBuffer);

// Helpers of every part of the port database.
UINT32 bp_GetPortHeaderPos(const BPTABLE *pTable, SINT portCode);  // 12 + recordsize * (portCode - 1)
// The port code of a site record offset (relative to the site table) and, with
// pQualifier, the site's qualifier.
ERRORCODE bp_CalcPortCode(const BPTABLE *pTable, UINT32 siteOffset, SINT *pPortCode, SITE_QUALIFIER *pQualifier);
ERRORCODE bp_ConvertSiteQualifier(USHORT flags, SITE_QUALIFIER *pQualifier);
ERRORCODE bp_ItemToDataPresence(const BPTABLE *pTable);

// ---------------------------------------------------------------------------
// Filters and queries. Code lists: list[0] is the number of codes, the codes
// follow; max is the number of codes the list has room for.

ERRORCODE bp_SetSiteFilters(BPTABLE *pTable, SITE_QUALIFIER qualifier, SITE_TYPE type, WALKINFOTABLE *pWalk);
ERRORCODE bp_SetFilterQualifier(BPTABLE *pTable, SITE_QUALIFIER qualifier);
ERRORCODE bp_GetSiteQualifier(const BPTABLE *pTable, SINT portCode, SITE_QUALIFIER *pQualifier);
ERRORCODE bp_SelectSiteByType(const BPTABLE *pTable, SINT portCode, SINT *pSelected);
ERRORCODE bp_GetMainPort(const BPTABLE *pTable, SINT portCode, SINT *pMainPortCode);
ERRORCODE bp_GetPortsNumber(const BPTABLE *pTable, SINT *pCount);

// Name ranges: pRange[0] the first name record's file address, pRange[1] the
// address just past the last one.
ERRORCODE bp_GetPortCodesByName(const BPTABLE *pTable, const char *pcText, SINT mode, UINT32 *pRange, BOOL bRestart,
                                SLONG *pList, SINT max);
// Directions of the name walk.
enum : SINT {
  BP_WALK_FIRST = 0,     // forwards from the walk's start
  BP_WALK_LAST = 1,      // backwards from its end
  BP_WALK_NEXT = 2,      // on forwards
  BP_WALK_PREVIOUS = 3,  // on backwards
};
ERRORCODE bp_GetSiteCodesByName(const BPTABLE *pTable, const char *pcText, SINT mode, WALKINFOTABLE *pWalk,
                                SINT direction, SLONG *pList, SINT max);
ERRORCODE bp_GetSiteCodesByNameIdx(BPTABLE *pTable, SINT direction, SLONG *pList, SINT max);
ERRORCODE bp_GetAllPortCodesByService(BPTABLE *pTable, SINT direction, SINT kind, SINT service, SLONG *pList, SINT max);
ERRORCODE bp_GetSecondaryPortCodesByMainPortCode(const BPTABLE *pTable, SINT mainPortCode, UINT32 *pRange,
                                                 BOOL bRestart, SLONG *pList, SINT max);

// Areas: left x, bottom y, right x, top y (Mercator metres); a right edge
// west of the left one crosses the 180th meridian. pRange: the file addresses
// of the first and the last geographic record to list, both included.
ERRORCODE bp_GetPortCodesByArea(const BPTABLE *pTable, const SLONG *pArea, BOOL bRestart, UINT32 *pRange, SLONG *pList,
                                SINT max);

// The distance queries keep their best candidates in a table of this many
// entries: a larger max is served as this many, with 0x10010010.
constexpr SINT BP_MAX_CANDIDATES = 50;
ERRORCODE bp_GetClosestPortCodes(const BPTABLE *pTable, SLONG x, SLONG y, SLONG *pList, SINT max);
ERRORCODE bp_SmartGetClosestPortCodes(const BPTABLE *pTable, SLONG x, SLONG y, SLONG *pList, SINT max);
ERRORCODE bp_GetPortCodesByService(const BPTABLE *pTable, SLONG x, SLONG y, SINT kind, SINT service, SLONG *pList,
                                   SINT max);
ERRORCODE bp_SmartGetPortCodesByService(const BPTABLE *pTable, SLONG x, SLONG y, SINT kind, SINT service, SLONG *pList,
                                        SINT max);
ERRORCODE bp_CheckSitesForService(const BPTABLE *pTable, SINT kind, SINT service);
// Rhumb-line distance in nautical miles between two Mercator positions.
ERRORCODE bp_LinearDistance(const POINT *pFrom, const POINT *pTo, DOUBLE *pDistance);
// Whether the site (the file address of its site record) offers the item, or
// an item whose parent group is the group.
ERRORCODE bp_PortSupportItem(const BPTABLE *pTable, UINT32 siteAddress, SINT itemId, BOOL *pFound);
ERRORCODE bp_PortSupportGroup(const BPTABLE *pTable, UINT32 siteAddress, SINT group, BOOL *pFound);

// ---------------------------------------------------------------------------
// Site records, the service catalogue and a site's service tree.

// Kinds of a catalogue entry.
enum : SINT {
  BP_KIND_GROUP = 0,
  BP_KIND_ITEM = 1,
};

ERRORCODE bp_GetPortName(const BPTABLE *pTable, SINT portCode, char *pcBuffer, SINT size);
ERRORCODE bp_GetPortCoord(const BPTABLE *pTable, SINT portCode, POINT *pPosition);
ERRORCODE bp_GetPortIconCoord(const BPTABLE *pTable, SINT portCode, POINT *pPosition);
ERRORCODE bp_GetPortNumItems(const BPTABLE *pTable, SINT portCode, SINT *pCount);
ERRORCODE bp_GetMaxSiteRange(const BPTABLE *pTable, DOUBLE *pRange, BOOL bAll);
ERRORCODE bp_GetMaxIconsRange(const BPTABLE *pTable, DOUBLE *pRange);

// An icon of the selected graphic mode: its id and its data as the file holds
// them (record size - 2 bytes, at most BP_MAX_ICON_BYTES).
constexpr SINT BP_MAX_ICON_BYTES = 8192;
typedef struct tag_BPIcon {
  UINT32 ulIconId;
  UINT32 ulDataLength;
  UCHAR ucData[BP_MAX_ICON_BYTES];
} BP_ICON;

ERRORCODE bp_GetIconCode(const BPTABLE *pTable, SINT kind, SINT number, SINT *pCode);
ERRORCODE bp_GetTokenCode(const BPTABLE *pTable, SINT kind, SINT number, SINT *pCode);
ERRORCODE bp_GetToken(const BPTABLE *pTable, SINT kind, SINT number, char *pcBuffer, SINT size);
ERRORCODE bp_GetTokenStringById(const BPTABLE *pTable, SINT textNumber, char *pcBuffer, SINT size);
ERRORCODE bp_GetIcon(const BPTABLE *pTable, SINT kind, SINT number, BP_ICON *pIcon);
ERRORCODE bp_GetStandardIcon(const BPTABLE *pTable, SINT iconId, BP_ICON *pIcon);
// Pair lists: list[0] is the number of (kind, number) pairs, the pairs follow;
// max is the number of pairs the list has room for.
ERRORCODE bp_GetItemsDown(const BPTABLE *pTable, SINT group, SLONG *pList, SINT max);
ERRORCODE bp_GetGroupsDown(const BPTABLE *pTable, SINT group, SLONG *pList, SINT max);
ERRORCODE bp_GetPrincipalItems(const BPTABLE *pTable, SLONG *pList, SINT max);
ERRORCODE bp_GetPrincipalGroups(const BPTABLE *pTable, SLONG *pList, SINT max);
ERRORCODE bp_GetAllSubServices(const BPTABLE *pTable, SINT reserved, SINT group, SLONG *pList, SINT max);
ERRORCODE bp_GetAllPrincipalServices(const BPTABLE *pTable, SLONG *pList, SINT max);

// One node of a site's service tree, in the caller's array (the root first).
typedef struct tag_PortServ {
  SINT ServCode;  // item or group number; 0 in the root
  SINT ServType;  // BP_KIND_...
  struct tag_PortServ *Children;
  struct tag_PortServ *Brothers;
} PORTSERV;

ERRORCODE bp_GetPortBPServices(const BPTABLE *pTable, SINT portCode, PORTSERV *pNodes, SINT nodeCount);
ERRORCODE bp_GetPortPrincipalServices(const PORTSERV *pRoot, SLONG *pList, SINT max);
ERRORCODE bp_GetPortSubServices(const PORTSERV *pRoot, SINT kind, SINT number, SLONG *pList, SINT max);
PORTSERV *bp_VisitTree(PORTSERV *pFirst, SINT kind, SINT number);
// Inserts one item with its chain of groups: 1, or 0 when the array ran out.
SINT bp_CreateItemPath(const BPTABLE *pTable, PORTSERV *pRoot, PORTSERV **ppNext, SINT item, SINT *pUsed,
                       SINT nodeCount);

// ---------------------------------------------------------------------------
// The port-services guide: named fields of other data, extended service files
// and external file names.

constexpr SINT BP_TEXT_BYTES = 128;

typedef enum : S32 {
  ATTRIB_INTEGER = 0,
  ATTRIB_FLOAT = 1,
  ATTRIB_UNSIGNED = 2,
  ATTRIB_IDNUMBER = 3,
  ATTRIB_STRING = 4,
  ATTRIB_SCHAR = 5,
  ATTRIB_UCHAR = 6,
} ATTRIBUTETYPE;

typedef union tag_AttributeValue {
  SLONG SignedInteger;
  ULONG UnSignedInteger;
  DOUBLE Float;
  UCHAR UnSignedChar;
  S8 SignedChar;
  UCHAR String[BP_TEXT_BYTES];  // zero-terminated
} ATTRIBUTEVALUE;

typedef struct tag_OtherData {
  UCHAR AttributeName[BP_TEXT_BYTES];  // in the current language, zero-terminated
  ATTRIBUTETYPE AttributeType;
  SINT NoOfAttributeValues;
  ATTRIBUTEVALUE AttribValue;
} OTHERDATA;

// A walk through a site's fields (file addresses; a field cursor of all ones:
// the walk is finished).
typedef struct tag_OtherDataContext {
  OTHERDATA sOtherData;
  USHORT usNextItemToTable;  // the next item-to-table record to examine
  UINT32 ulValueStart;
  UINT32 ulValueEnd;
  UINT32 ulValueCursor;
  UINT32 ulFieldListStart;
  UINT32 ulFieldListEnd;
  UINT32 ulFieldCursor;
} OTHERDATA_CONTEXT;

typedef struct tag_XF2Data {
  UCHAR FileName[BP_TEXT_BYTES];
  UCHAR S57Code;
  UINT32 UniqueID;
} XF2DATA;

constexpr SINT BP_XF2_BATCH = 10;

typedef struct tag_ServiceData {
  UINT32 uNoOfEntites;
  XF2DATA XF2Data[BP_XF2_BATCH];
} SERVICE_DATA;

typedef struct tag_XF2SectionContext {
  UINT32 uFirstHandle;      // the current group
  UINT32 uEndHandle;        // the end of the site's data
  UINT32 uNextHandle;       // the next entity
  UINT32 uNextEntityIndex;  // entities of the current group already returned
  UINT16 uLastS57Code;
} XF2_SECTION_CONTEXT;

typedef struct tag_ServiceData_Info {
  SERVICE_DATA ServiceData;
  XF2_SECTION_CONTEXT ServiceContext;
} SERVICEDATA_INFO;

typedef struct tag_SectionContext {
  UINT32 uFirstHandle;  // the first service entry
  UINT32 uEndHandle;    // the end of the entries
  UINT32 uNextHandle;   // the next entry to examine
} SECTION_CONTEXT;

typedef struct tag_ExternFileName {
  UCHAR ExtFileName[BP_TEXT_BYTES];
  SECTION_CONTEXT ServiceContext;
} EXTERNALFILENAME_INFO;

ERRORCODE bp_GetOtherDataByName(BPTABLE *pTable, SINT portCode, const char *pcName, OTHERDATA *pOut);
ERRORCODE bp_GetOtherData(const BPTABLE *pTable, SINT portCode, BOOL bFirst, OTHERDATA_CONTEXT *pContext);
ERRORCODE bp_GetXF2ServiceData(const BPTABLE *pTable, SINT portCode, SINT s57Class, BOOL bFirst,
                               SERVICEDATA_INFO *pInfo);
ERRORCODE bp_GetExternFileName(const BPTABLE *pTable, SINT portCode, BOOL bFirst, EXTERNALFILENAME_INFO *pInfo);

// Helpers of the guide.
ERRORCODE bp_FillSectionContext(const BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext);
ERRORCODE bp_FillDescSectionContext(const BPTABLE *pTable, UINT32 tableAddress, UINT32 offset,
                                    OTHERDATA_CONTEXT *pContext);
ERRORCODE bp_FillFieldSectionContext(const BPTABLE *pTable, SINT descIndex, OTHERDATA_CONTEXT *pContext);
ERRORCODE bp_FillOtherDataInfo(const BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext);
ERRORCODE bp_FillSpecificOtherDataInfo(BPTABLE *pTable, SINT portCode, OTHERDATA_CONTEXT *pContext, const char *pcName);
ERRORCODE bp_FillAttributeValue(const BPTABLE *pTable, OTHERDATA_CONTEXT *pContext, SINT type, SINT format);
ERRORCODE bp_SkipAttributeValue(const BPTABLE *pTable, OTHERDATA_CONTEXT *pContext, SINT type, SINT format);
// One external file name by record number (1-based) or by the byte offset of
// its record in the table, into a buffer of BP_TEXT_BYTES.
ERRORCODE bp_GetExtFileName(const BPTABLE *pTable, UINT32 numberOrOffset, UCHAR *pName, BOOL bByOffset);
ERRORCODE bp_CheckValidDescTable(UINT32 key, SINT chartId, UINT32 tableAddress, SINT *pIndex, BOOL *pFound);
SINT bp_Power(SINT x, SINT n);
