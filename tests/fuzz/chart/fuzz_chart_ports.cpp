// Port tables of our writer's sample, as an older port file, inside a chart
// cell or as a port-services guide, mutated by the input: the table is
// loaded and every query of the port database runs over it. Every walk ends,
// no list holds more than its room, no text runs past its buffer, and no
// service tree leaves the caller's node array.
#include <cstdlib>
#include <cstring>

#include "CHARTLIB/bp_ports.h"
#include "chart_cell_fuzz.h"
#include "porttable.h"

namespace {

// The base file of a format: 0 the older port file, 1 a chart cell, 2 the guide. All three are
// built on the first call from the same sample table. The format is used as an index unchecked, so
// callers must keep it within 0 to 2.
const std::vector<uint8_t> &Base(int format) {
  static const std::vector<uint8_t> files[3] = {
      chartgen::BuildPortFile(chartgen::SamplePortTable()),
      [] {
        // The cell needs a map beside the port block; an empty one without layers is enough here.
        chartgen::Chart chart;
        chart.maps.push_back({chartgen::FixtureMap(), {}});
        chart.portTables.push_back(chartgen::BuildPortBlock(chartgen::SamplePortTable()));
        return chartgen::BuildChart(chart);
      }(),
      chartgen::BuildGuideFile(chartgen::SamplePortTable()),
  };
  return files[format];
}

// Aborts on a broken rule, so that the fuzzer keeps the input. Unlike assert it also works in
// builds with NDEBUG.
void Require(bool ok) {
  if (!ok) std::abort();
}

// A status of the port database: success, a failure or a remark.
void Status(ERRORCODE status) { Require(status == BP_OK || (status >> 28) == 0 || (status >> 28) == 1); }

// A code list of at most max codes, each a site of the table.
void CodeList(const BPTABLE &t, const SLONG *pList, SINT max) {
  // Element 0 is the count and the codes follow from element 1, so an array needs max + 1
  // elements. Callers check the list whatever the status was, so a query has to leave a valid
  // count even when it finds nothing.
  Require(pList[0] >= 0 && pList[0] <= max);
  for (SLONG k = 1; k <= pList[0]; ++k) Require(pList[k] >= 1 && pList[k] <= t.SiteDataTab.nrecords);
}

// A text buffer with guard bytes behind the room the call was given.
struct TEXT {
  // The fill is not zero, so a terminator found later must have been written by the call. Bytes
  // from the given room up to the end of the array also act as guards: with a room of 20, byte 20
  // must still be 0x5A.
  char buffer[BP_TEXT_BYTES + 16];
  TEXT() { std::memset(buffer, 0x5A, sizeof buffer); }
  void Check(SINT room) const {
    Require(std::memchr(buffer, 0, static_cast<size_t>(room)) != nullptr);
    for (size_t k = static_cast<size_t>(room); k < sizeof buffer; ++k) Require(buffer[k] == 0x5A);
  }
};

// Each node of the tree lies in the array, and the tree holds no more nodes
// than the array.
int CountTree(const PORTSERV *p, const PORTSERV *nodes, SINT count, int depth) {
  // Walks brothers in the loop and children by recursion, testing each pointer before reading
  // through it. The root, nodes[0], is not counted, so an array of 4 allows at most 3 nodes here.
  // Corrupt links end too: a ring of brothers is stopped by the count, a ring through children by
  // the depth.
  int n = 0;
  for (; p != nullptr; p = p->Brothers) {
    Require(p >= nodes && p < nodes + count && depth < count);
    n += 1 + CountTree(p->Children, nodes, count, depth + 1);
    Require(n < count);
  }
  return n;
}

// Asks each query that takes a site code, for one site after another.
void Sites(BPTABLE &t) {
  const SINT codes = t.SiteDataTab.nrecords;
  PORTSERV nodes[100];
  // A count, then two values for each service, for up to 100 services.
  SLONG list[1 + 2 * 100];
  // Valid codes run from 1 to nrecords, so 0 and nrecords + 1 try both sides of the range: with 3
  // records the loop takes 0 to 4. The cap of 40 bounds the time when a mutated table claims many
  // records.
  for (SINT code = 0; code <= codes + 1 && code <= 40; ++code) {
    TEXT name;
    Status(bp_GetPortName(&t, code, name.buffer, 20));
    name.Check(20);
    POINT at{};
    SINT n = 0;
    SITE_QUALIFIER q = VOID_QUALIFIER;
    Status(bp_GetPortCoord(&t, code, &at));
    Status(bp_GetPortIconCoord(&t, code, &at));
    Status(bp_GetPortNumItems(&t, code, &n));
    Status(bp_GetSiteQualifier(&t, code, &q));
    Status(bp_GetMainPort(&t, code, &n));
    Status(bp_SelectSiteByType(&t, code, &n));
    // The array of 4 makes a tree that needs more nodes hit its limit, where the one of 100 may
    // hold it.
    for (SINT count : {100, 4}) {
      const ERRORCODE status = bp_GetPortBPServices(&t, code, nodes, count);
      Status(status);
      CountTree(nodes[0].Children, nodes, count, 0);
      Status(bp_GetPortPrincipalServices(nodes, list, 100));
      Require(list[0] >= 0 && list[0] <= 100);
      // The first pair is there only when the count is above zero. Its two values are passed by
      // copy, so the same list can take the answer.
      if (list[0] > 0) {
        Status(bp_GetPortSubServices(nodes, list[1], list[2], list, 100));
        Require(list[0] >= 0 && list[0] <= 100);
      }
    }
    // Service data of the tide and current items.
    for (SINT item : {4, 5, 1}) {
      // The offset found by the check leads the next two calls. They run even when the check
      // fails, and then have to cope with whatever offset it left, 0 at the start.
      UINT32 offset = 0;
      Status(bp_CheckPortDataService(&t, code, item, &offset));
      USHORT type = 0, length = 0, ref = 0;
      UINT32 refOffset = 0;
      Status(bp_GetPortServiceDataInfo(&t, item, offset, &type, &length, &ref, &refOffset));
      UC_BUFFER &buffer = t.HarmonicInfoTable.UC_Buffer;
      SINT got = 0;
      Status(bp_GetPortServiceData(&t, item, offset, &got, &buffer, 5000));
      Require(buffer.Count >= 0 && buffer.Count <= UC_BUFFER_BYTES);
    }
    // The guide.
    OTHERDATA_CONTEXT context{};
    // The first call starts the walk and the context carries its place from then on. A missing or
    // inapplicable value is a remark about one entry and does not end the walk; a walk that
    // reaches kWalkLimit counts as endless.
    for (int calls = 0;; ++calls) {
      Require(calls < chart_fuzz::kWalkLimit);
      const ERRORCODE status = bp_GetOtherData(&t, code, calls == 0, &context);
      Status(status);
      Require(std::memchr(context.sOtherData.AttributeName, 0, BP_TEXT_BYTES) != nullptr);
      if (status != BP_REM_MORE && status != BP_REM_NO_VALUE && status != BP_REM_NOT_APPLICABLE) break;
    }
    OTHERDATA data{};
    Status(bp_GetOtherDataByName(&t, code, "Tel.", &data));
    for (SINT s57 : {0, 215}) {
      // A fresh state for each s57 value, so the second walk does not start from the place where
      // the first one ended.
      SERVICEDATA_INFO info{};
      for (int calls = 0;; ++calls) {
        Require(calls < chart_fuzz::kWalkLimit);
        const ERRORCODE status = bp_GetXF2ServiceData(&t, code, s57, calls == 0, &info);
        Status(status);
        Require(info.ServiceData.uNoOfEntites <= static_cast<UINT32>(BP_XF2_BATCH));
        if (status != BP_REM_MORE) break;
      }
    }
    EXTERNALFILENAME_INFO names{};
    for (int calls = 0;; ++calls) {
      Require(calls < chart_fuzz::kWalkLimit);
      const ERRORCODE status = bp_GetExternFileName(&t, code, calls == 0, &names);
      Status(status);
      Require(std::memchr(names.ExtFileName, 0, BP_TEXT_BYTES) != nullptr);
      if (status != BP_REM_MORE) break;
    }
  }
}

void Queries(BPTABLE &t) {
  // Sized for BP_MAX_CANDIDATES codes with some to spare, the largest answer the closest-port
  // queries may give.
  SLONG list[1 + BP_MAX_CANDIDATES + 16];
  SINT n = 0;
  Status(bp_GetPortsNumber(&t, &n));
  for (const char *text : {"", "port", "C", "zz"}) {
    // The position within the matches, kept by the caller between batches of at most 4 codes.
    UINT32 range[2] = {0, 0};
    for (int calls = 0;; ++calls) {
      Require(calls < chart_fuzz::kWalkLimit);
      const ERRORCODE status = bp_GetPortCodesByName(&t, text, 0, range, calls == 0, list, 4);
      Status(status);
      CodeList(t, list, 4);
      if (status != BP_REM_MORE) break;
    }
    WALKINFOTABLE walk{};
    bp_SetSiteFilters(&t, GENERIC_SITE, ALL_SITES, &walk);
    // One walk serves all seven calls, so each direction is tried from the place the one before
    // left; 7 lies outside the 0 to 3 used otherwise.
    for (SINT direction : {0, 2, 2, 3, 1, 3, 7}) {
      Status(bp_GetSiteCodesByName(&t, text, 0, &walk, direction, list, 3));
      CodeList(t, list, 3);
    }
  }
  for (SINT direction : {0, 2, 2, 2, 3, 3, 1, 5}) {
    Status(bp_GetSiteCodesByNameIdx(&t, direction, list, 4));
    CodeList(t, list, 4);
    Status(bp_GetAllPortCodesByService(&t, direction, BP_KIND_ITEM, 1, list, 4));
    CodeList(t, list, 4);
  }
  UINT32 range[2] = {0, 0};
  for (int calls = 0;; ++calls) {
    Require(calls < chart_fuzz::kWalkLimit);
    const ERRORCODE status = bp_GetSecondaryPortCodesByMainPortCode(&t, 1, range, calls == 0, list, 2);
    Status(status);
    CodeList(t, list, 2);
    if (status != BP_REM_MORE) break;
  }
  // In the first area the first x, -130000, is below the second, -70000. The other area has them
  // the wrong way round, 20000000 before -20000000, and its walk must end as well.
  const SLONG areas[][4] = {{-130000, 6500000, -70000, 6560000}, {20000000, 0, -20000000, 9000000}};
  for (const SLONG *area : areas) {
    UINT32 geo[2] = {0, 0};
    for (int calls = 0;; ++calls) {
      Require(calls < chart_fuzz::kWalkLimit);
      const ERRORCODE status = bp_GetPortCodesByArea(&t, area, calls == 0, geo, list, 3);
      Status(status);
      CodeList(t, list, 3);
      if (status != BP_REM_MORE) break;
    }
  }
  for (SINT max : {1, 5, 60}) {
    // A request above BP_MAX_CANDIDATES must be cut to that number, so the check uses the smaller
    // of the two.
    const SINT room = max > BP_MAX_CANDIDATES ? BP_MAX_CANDIDATES : max;
    Status(bp_GetClosestPortCodes(&t, -100000, 6530000, list, max));
    CodeList(t, list, room);
    Status(bp_SmartGetClosestPortCodes(&t, -100000, 6530000, list, max));
    CodeList(t, list, room);
    Status(bp_GetPortCodesByService(&t, -100000, 6530000, BP_KIND_GROUP, 2, list, max));
    CodeList(t, list, room);
    Status(bp_SmartGetPortCodesByService(&t, -100000, 6530000, BP_KIND_ITEM, 4, list, max));
    CodeList(t, list, room);
  }
  Status(bp_CheckSitesForService(&t, BP_KIND_ITEM, 7));
  DOUBLE range1 = 0;
  Status(bp_GetMaxSiteRange(&t, &range1, 1));
}

// Asks for the icons, names and service trees of groups and items 0 to 10, then for the lists that
// belong to the whole table. It depends on the language and graphic mode set before.
void Catalogue(BPTABLE &t) {
  SLONG list[1 + 2 * 8];
  for (SINT kind : {BP_KIND_GROUP, BP_KIND_ITEM}) {
    for (SINT number = 0; number <= 10; ++number) {
      SINT code = 0;
      Status(bp_GetIconCode(&t, kind, number, &code));
      Status(bp_GetTokenCode(&t, kind, number, &code));
      TEXT text;
      Status(bp_GetToken(&t, kind, number, text.buffer, 12));
      text.Check(12);
      static BP_ICON icon;
      Status(bp_GetIcon(&t, kind, number, &icon));
      Require(icon.ulDataLength <= static_cast<UINT32>(BP_MAX_ICON_BYTES));
      // Cleared so that the count checked below is valid even if neither query writes to the list.
      list[0] = 0;
      Status(bp_GetItemsDown(&t, number, list, 8));
      Status(bp_GetGroupsDown(&t, number, list, 8));
      Require(list[0] >= 0 && list[0] <= 8);
      Status(bp_GetAllSubServices(&t, 0, number, list, 8));
      Require(list[0] >= 0 && list[0] <= 8);
    }
  }
  Status(bp_GetAllPrincipalServices(&t, list, 8));
  Require(list[0] >= 0 && list[0] <= 8);
  // A count, then up to 8 entries of BP_MAX_LANGUAGE_NAME + 2 elements each.
  SLONG languages[1 + 8 * (BP_MAX_LANGUAGE_NAME + 2)];
  Status(bp_GetSupportedLanguage(&t, languages, 8));
  Require(languages[0] >= 0 && languages[0] <= 8);
  Status(bp_GetSupportedGrphMode(&t, languages, 8));
  UC_BUFFER buffer{};
  Status(bp_GetCommonData(&t, 0, &buffer, 4000));
  Require(buffer.Count >= 0 && buffer.Count <= UC_BUFFER_BYTES);
  SINT item = 0;
  Status(bp_GetItemId(&t, 13, &item));
}

}  // namespace

// The first byte picks the format and the rest mutates its base file: a first byte of 7 gives 7 %
// 3 = 1, the chart cell. Empty input has no such byte, and size - 1 would wrap round.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  const int format = data[0] % 3;
  const std::vector<uint8_t> file = chart_fuzz::Mutated(data + 1, size - 1, Base(format));
  chart_fuzz::TheRunner().Run(file, [&](SINT id) {
    static BPTABLE table;  // large: one for the process
    // The table is static, so what the previous input loaded must be cleared before the next load.
    bp_ResetBPTable(&table);
    UINT32 address = 0;
    // Inside a chart cell the port table's address comes from the cell's own directory; the other
    // two formats start at 0. If the directory cannot be read there is no table to query.
    if (format == 1) {
      BLUEPAGESCONTEXT2 directory{};
      if (ch2_LoadBluePagesDirectory(id, &directory) != CH2_OK) return;
      ULONG a = 0;
      if (ch2_GetBluePagesAddress(&directory, &a, TRUE) != CH2_OK) return;
      address = a;
    }
    // The kind of file, 1 to 3, and the address have to be set before the table is read.
    bp_SetBluePagesStatus(&table, static_cast<UCHAR>(format + 1), address);
    const ERRORCODE status = bp_ReadBPTableAddr(&table, id);
    Status(status);
    if (status != BP_OK) return;
    bp_SetSiteFilters(&table, GENERIC_SITE, ALL_SITES, nullptr);
    for (SINT language : {1, 3}) {
      bp_SetLanguage(&table, language);
      bp_SetGrphMode(&table, language - 1);
      Catalogue(table);
    }
    Sites(table);
    Queries(table);
    // The list queries run again under a narrower filter, on the same loaded table.
    bp_SetSiteFilters(&table, TIDE_STATION, PRIMARY_SITES, nullptr);
    Queries(table);
  });
  return 0;
}
