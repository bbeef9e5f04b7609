/*
 * Turns a PortTable into the bytes of a port database, little-endian throughout. BuildPortBlock
 * builds each table as a Table object, with a 12-byte header, fixed-size records and then appended
 * data, and joins them behind a directory once their sizes are settled. Most offsets count from
 * the start of the table they lead into, so they can be written while the tables are being built.
 * Only the language and icon-mode records hold offsets from the block's start, and these are
 * patched in after the tables are placed. BuildPortFile and BuildGuideFile wrap the block as
 * files, and SamplePortTable supplies a filled table to write.
 */
#include "porttable.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <tuple>

#include "chartgen.h"

namespace chartgen {

namespace {

// Table header: total size at byte 0 (4 bytes), id at 4, record size at 8 and record count at 10,
// both words. Bytes 6 and 7 stay zero. An offset of 0 lies inside the header, so it can stand for
// "none".
constexpr uint32_t kHeader = 12;
constexpr uint16_t kFormat1Header = 58;

// Overwrites bytes that already exist, low byte first, and drops the bits of v above the given
// width: 300 in two bytes becomes 0x2C, 0x01. The vector never grows here; at() throws when the
// range runs past its end.
void PutAt(std::vector<uint8_t> &out, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
}

void PutText(std::vector<uint8_t> &out, const std::string &s) {
  out.insert(out.end(), s.begin(), s.end());
  out.push_back(0);
}

// One table: its header, its records, then what the records point at.
class Table {
 public:
  Table(uint16_t id, uint16_t recordSize, size_t records) : m_id(id), m_recordSize(recordSize) {
    if (records > 0xFFFF) throw std::invalid_argument("a table holds at most 65,535 records");
    // All record space is reserved as zeros up front, so appended data lands behind the records
    // and a field that is never set reads as 0.
    m_bytes.assign(kHeader + recordSize * records, 0);
    PutAt(m_bytes, 4, id, 2);
    PutAt(m_bytes, 8, recordSize, 2);
    PutAt(m_bytes, 10, static_cast<uint32_t>(records), 2);
  }
  // The offset of record k (0-based) from the table's start.
  uint32_t Record(size_t k) const { return static_cast<uint32_t>(kHeader + m_recordSize * k); }
  // The byte position counts within record k, and the caller keeps the position plus the width
  // inside the record size. With 12-byte records, record 2 starts at 12 + 12 * 2 = 36.
  void Set(size_t k, size_t at, uint32_t v, int bytes) { PutAt(m_bytes, Record(k) + at, v, bytes); }
  // Appends bytes after the records; their offset from the table's start.
  uint32_t Append(const std::vector<uint8_t> &bytes) {
    // The size has to be read before the insert, since the old end is where the new bytes begin.
    const uint32_t at = Size();
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return at;
  }
  uint32_t AppendText(const std::string &s) {
    std::vector<uint8_t> b;
    PutText(b, s);
    return Append(b);
  }
  // The header's record count, whatever the table holds.
  void SetCount(uint16_t count) { PutAt(m_bytes, 10, count, 2); }
  uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
  uint16_t Id() const { return m_id; }
  // The total size goes into the copy only, so a table can still grow until this is called, and
  // the size field is right whatever was appended.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b = m_bytes;
    PutAt(b, 0, static_cast<uint32_t>(b.size()), 4);
    return b;
  }

 private:
  uint16_t m_id;
  uint16_t m_recordSize;
  std::vector<uint8_t> m_bytes;
};

// The byte is read as signed, so 0xE9 becomes -23 and sorts before every ASCII character, even
// before the 0 that stands for the end of a name. Only A to Z are folded.
int Fold(uint8_t c) {
  const int s = static_cast<int8_t>(c);
  return s >= 'A' && s <= 'Z' ? s + 32 : s;
}

// The record size of the table that holds an item's data.
uint16_t DataRecordSize(const PortTable &t, uint16_t tableId) {
  // These sizes must match the ones BuildPortBlock gives the same tables, or service offsets would
  // point between records. The final 6 fits the station tables and is also the answer for an item
  // without a table.
  if (tableId == kTabXf2 || tableId == kTabExternalFileNames) return 4;
  for (const FieldTable &f : t.fieldTables) {
    if (f.id == tableId) return 8;
  }
  return 6;
}

// A raw offset wins over everything, then a negative record gives 0, and only then is the item
// looked up, the first matching pair deciding. The result counts from the start of the item's
// table. With the sample's map, item 8 leads to field table 256, so record 1 is at 12 + 8 * 1 =
// 20.
uint32_t ServiceOffset(const PortTable &t, const PortService &s) {
  if (s.rawOffset) return *s.rawOffset;
  if (s.record < 0) return 0;
  uint16_t tableId = 0;
  if (t.itemToTable) {
    for (const auto &[id, item] : *t.itemToTable) {
      if (item == s.item) {
        tableId = id;
        break;
      }
    }
  }
  return kHeader + DataRecordSize(t, tableId) * static_cast<uint32_t>(s.record);
}

Table StationTable(uint16_t id, const std::vector<Station> &stations) {
  Table tab(id, 6, stations.size());
  for (size_t k = 0; k < stations.size(); ++k) {
    const Station &s = stations[k];
    std::vector<uint8_t> block;
    PutWord(block, s.refTableId);
    // The reference is an offset within a station table, whose records are 6 bytes: record 0 gives
    // 12, record 1 gives 18, and -1 gives 0.
    PutLong(block, s.refRecord < 0 ? 0 : kHeader + 6 * static_cast<uint32_t>(s.refRecord));
    PutWord(block, static_cast<uint16_t>(s.data.size()));
    block.insert(block.end(), s.data.begin(), s.data.end());
    tab.Set(k, 0, s.type, 2);
    // Append runs as an argument, before Set writes. Growing the vector first is harmless because
    // Set addresses it by index and keeps no pointer.
    tab.Set(k, 2, tab.Append(block), 4);
  }
  return tab;
}

}  // namespace

// A name that has ended supplies 0, so "Carrow" comes before "Carrow Quay", and two names that end
// together return false. That makes equal names equivalent, which the stable sort in
// BuildPortBlock relies on to keep their site order.
bool NameBefore(const std::string &a, const std::string &b) {
  for (size_t i = 0;; ++i) {
    const int ca = i < a.size() ? Fold(static_cast<uint8_t>(a[i])) : 0;
    const int cb = i < b.size() ? Fold(static_cast<uint8_t>(b[i])) : 0;
    if (ca != cb) return ca < cb;
    if (ca == 0) return false;
  }
}

std::vector<uint8_t> BuildPortBlock(const PortTable &t, PortTableLayout *pLayout) {
  PortTableLayout local;
  PortTableLayout &out = pLayout != nullptr ? *pLayout : local;
  // The layout's lists are filled with push_back, so a layout used for an earlier block must be
  // emptied first.
  out = {};
  const size_t n = t.sites.size();
  std::vector<Table> tables;
  // Records that hold the offset of another table from the block's start:
  // (table index, byte in the table, target table index).
  std::vector<std::tuple<size_t, uint32_t, size_t>> blockOffsets;

  // Texts and icons first: the language and graphic-mode tables point at them.
  std::vector<size_t> textTables, iconTables;
  for (const PortLanguage &l : t.languages) {
    // A text record is a 2-byte offset from the table's start. With 18 texts the first string
    // starts at 12 + 2 * 18 = 48; "Services" and its zero take 9 bytes, so the second starts at
    // 57. The check below keeps each start within a word.
    Table tab(kTabTexts, 2, l.texts.size());
    for (size_t k = 0; k < l.texts.size(); ++k) {
      const uint32_t at = tab.AppendText(l.texts[k]);
      if (at > 0xFFFF) throw std::invalid_argument("a text table is at most 64 KiB");
      tab.Set(k, 0, at, 2);
    }
    // The index is taken before the push, so textTables[k] is the place in tables of language k's
    // texts. The icon tables are recorded the same way.
    textTables.push_back(tables.size());
    tables.push_back(tab);
  }
  for (const IconMode &m : t.iconModes) {
    Table tab(kTabIcons, static_cast<uint16_t>(2 + m.dataBytes), m.icons.size());
    for (size_t k = 0; k < m.icons.size(); ++k) {
      tab.Set(k, 0, m.icons[k].first, 2);
      // An icon shorter than dataBytes is padded by the zeros already in the record, and a longer
      // one is cut, so every record keeps its fixed size.
      for (size_t i = 0; i < m.dataBytes && i < m.icons[k].second.size(); ++i)
        tab.Set(k, 2 + i, m.icons[k].second[i], 1);
    }
    iconTables.push_back(tables.size());
    tables.push_back(tab);
  }
  {
    Table tab(kTabLanguages, 8, t.languages.size());
    for (size_t k = 0; k < t.languages.size(); ++k) {
      tab.Set(k, 0, t.languages[k].code, 2);
      // tables.size() is the index this table will get, which holds only as long as nothing else
      // is pushed before it. The four bytes stay zero until the patch loop near the end, because
      // the text table's start isn't known yet.
      blockOffsets.emplace_back(tables.size(), tab.Record(k) + 2, textTables[k]);
      tab.Set(k, 6, tab.AppendText(t.languages[k].name), 2);
    }
    tables.push_back(tab);
  }
  {
    Table tab(kTabIconModes, 6, t.iconModes.size());
    for (size_t k = 0; k < t.iconModes.size(); ++k) {
      tab.Set(k, 0, t.iconModes[k].mode, 2);
      blockOffsets.emplace_back(tables.size(), tab.Record(k) + 2, iconTables[k]);
    }
    tables.push_back(tab);
  }
  for (const auto &[id, entries] : {std::pair{kTabGroups, &t.groups}, std::pair{kTabItems, &t.items}}) {
    Table tab(id, 6, entries->size());
    for (size_t k = 0; k < entries->size(); ++k) {
      tab.Set(k, 0, (*entries)[k].icon, 2);
      tab.Set(k, 2, (*entries)[k].token, 2);
      tab.Set(k, 4, (*entries)[k].parent, 2);
    }
    tables.push_back(tab);
  }

  // The sites and their two indexes.
  out.nameOrder.resize(n);
  // nameOrder and geoOrder go from index position to site. The sample's names sort as "Port Alma",
  // "port alma marina", "Port Alma Tide", since case is folded.
  std::iota(out.nameOrder.begin(), out.nameOrder.end(), 0);
  std::stable_sort(out.nameOrder.begin(), out.nameOrder.end(),
                   [&](int a, int b) { return NameBefore(t.sites[a].name, t.sites[b].name); });
  out.geoOrder.resize(n);
  std::iota(out.geoOrder.begin(), out.geoOrder.end(), 0);
  // Only x decides the geographic order; sites with equal x stay in site order.
  std::stable_sort(out.geoOrder.begin(), out.geoOrder.end(), [&](int a, int b) { return t.sites[a].x < t.sites[b].x; });
  // The inverse of the two orders, from site to index position, so that each site can point at its
  // own index records. A nameOrder of {2, 0, 1} gives namePos {1, 2, 0}.
  std::vector<uint32_t> namePos(n), geoPos(n);
  for (size_t i = 0; i < n; ++i) {
    namePos[out.nameOrder[i]] = static_cast<uint32_t>(i);
    geoPos[out.geoOrder[i]] = static_cast<uint32_t>(i);
  }
  // The three tables point at one another. This works in any filling order because the record
  // offsets follow from the record size and position alone.
  Table sites(kTabSites, 12, n), names(kTabNameIndex, 12, n), geo(kTabGeoIndex, 12, n);
  for (size_t s = 0; s < n; ++s) {
    const PortSite &site = t.sites[s];
    std::vector<uint8_t> data;
    // Range in bits 0-4, qualifier in bits 5-11: range 4 with qualifier 17 gives 4 + 17 * 32 =
    // 548.
    PutWord(data, static_cast<uint16_t>((site.range & 0x1F) | ((site.qualifier & 0x7F) << 5)));
    PutWord(data, static_cast<uint16_t>(site.iconDx));
    PutWord(data, static_cast<uint16_t>(site.iconDy));
    PutWord(data, static_cast<uint16_t>(site.services.size()));
    for (const PortService &e : site.services) {
      PutWord(data, e.item);
      PutLong(data, ServiceOffset(t, e));
    }
    // Four words, then 6 bytes per service. In the sample of 12 sites the data starts at 12 + 12 *
    // 12 = 156; the first site has 6 services and takes 44 bytes, so the second site's data is at
    // 200. The siteRecords and portData offsets count from the site table's start.
    const uint32_t at = sites.Append(data);
    sites.Set(s, 0, at, 4);
    sites.Set(s, 4, geo.Record(geoPos[s]), 4);
    sites.Set(s, 8, names.Record(namePos[s]), 4);
    out.siteRecords.push_back(sites.Record(s));
    out.portData.push_back(at);
  }
  // Here i is a position in the indexes, not a site, so each index looks up its own site for the
  // same i.
  for (size_t i = 0; i < n; ++i) {
    const PortSite &site = t.sites[out.nameOrder[i]];
    names.Set(i, 0, names.AppendText(site.name), 4);
    // mainPort is 1-based: 3 leads to the record of site index 2, at 12 + 12 * 2 = 36.
    names.Set(i, 4, site.mainPort > 0 ? sites.Record(static_cast<size_t>(site.mainPort - 1)) : 0, 4);
    names.Set(i, 8, sites.Record(static_cast<size_t>(out.nameOrder[i])), 4);
    out.nameRecords.push_back(names.Record(i));
    const PortSite &g = t.sites[out.geoOrder[i]];
    geo.Set(i, 0, static_cast<uint32_t>(g.x), 4);
    geo.Set(i, 4, static_cast<uint32_t>(g.y), 4);
    geo.Set(i, 8, sites.Record(static_cast<size_t>(out.geoOrder[i])), 4);
    out.geoRecords.push_back(geo.Record(i));
  }
  // The vector stores copies, so the three tables are pushed only when they are complete.
  tables.push_back(geo);
  tables.push_back(names);
  tables.push_back(sites);

  // For the optional tables, unset means no table at all, while set but empty still writes a table
  // with zero records.
  if (t.itemToTable) {
    Table tab(kTabItemToTable, 4, t.itemToTable->size());
    for (size_t k = 0; k < t.itemToTable->size(); ++k) {
      tab.Set(k, 0, (*t.itemToTable)[k].first, 2);
      tab.Set(k, 2, (*t.itemToTable)[k].second, 2);
    }
    tables.push_back(tab);
  }
  if (t.common) {
    Table tab(kTabCommonData, 8, t.common->size());
    for (size_t k = 0; k < t.common->size(); ++k) {
      const CommonEntry &e = (*t.common)[k];
      tab.Set(k, 0, e.id, 2);
      tab.Set(k, 2, static_cast<uint32_t>(e.data.size()), 2);
      tab.Set(k, 4, tab.Append(e.data), 4);
    }
    tables.push_back(tab);
  }
  if (t.tideStations) tables.push_back(StationTable(kTabTideStations, *t.tideStations));
  if (t.currentStations) tables.push_back(StationTable(kTabCurrentStations, *t.currentStations));
  if (t.xf2) {
    Table tab(kTabXf2, 4, t.xf2->size());
    for (size_t k = 0; k < t.xf2->size(); ++k) {
      // Each group is a 4-byte file count, the class word and 6 bytes per file. The sample's first
      // record has groups of 3 and 1 files, 24 + 12 = 36 bytes, so its data runs from 20 to 56.
      // The record itself stores only the start.
      std::vector<uint8_t> data;
      for (const Xf2Group &g : (*t.xf2)[k]) {
        PutLong(data, static_cast<uint32_t>(g.files.size()));
        PutWord(data, g.s57);
        for (const auto &[record, id] : g.files) {
          PutWord(data, record);
          PutLong(data, id);
        }
      }
      tab.Set(k, 0, tab.Append(data), 4);
    }
    // The last site's data ends 4 bytes before the table does.
    tab.Append({0, 0, 0, 0});
    tables.push_back(tab);
  }
  if (t.externalFileNames) {
    Table tab(kTabExternalFileNames, 4, t.externalFileNames->size());
    for (size_t k = 0; k < t.externalFileNames->size(); ++k)
      tab.Set(k, 0, tab.AppendText((*t.externalFileNames)[k]), 4);
    tables.push_back(tab);
  }
  if (!t.fieldTables.empty()) {
    // One record per data table and one that closes the last field list.
    Table descriptions(kTabFieldDescriptions, 8, t.fieldTables.size() + 1);
    for (size_t k = 0; k < t.fieldTables.size(); ++k) {
      const FieldTable &f = t.fieldTables[k];
      std::vector<uint8_t> list;
      PutWord(list, 0);
      for (const FieldDescriptor &d : f.fields) {
        list.push_back(d.type);
        list.push_back(d.format);
        PutWord(list, d.nameText);
        // For type 0 the count byte comes from the list of texts and d.count is ignored, so it
        // agrees with the words that follow.
        list.push_back(d.type == 0 ? static_cast<uint8_t>(d.enumTexts.size()) : d.count);
        if (d.type == 0) {
          for (uint16_t text : d.enumTexts) PutWord(list, text);
        }
      }
      descriptions.Set(k, 0, f.id, 4);
      descriptions.Set(k, 4, descriptions.Append(list), 4);
      Table data(f.id, 8, f.values.size());
      // A record stores where its values start and the byte after their end. The sample's two
      // records of 22 bytes each give 28 to 50 and 50 to 72.
      for (size_t v = 0; v < f.values.size(); ++v) {
        const uint32_t at = data.Append(f.values[v]);
        data.Set(v, 0, at, 4);
        data.Set(v, 4, at + static_cast<uint32_t>(f.values[v].size()), 4);
      }
      tables.push_back(data);
    }
    // The closing record has id 0 and the end of the last list as its offset. Size() must be read
    // before the 8 zero bytes are appended, or the last list would seem to include them.
    descriptions.Set(t.fieldTables.size(), 4, descriptions.Size(), 4);
    descriptions.Append(std::vector<uint8_t>(8, 0));
    tables.push_back(descriptions);
  }
  for (const RawTable &r : t.extraTables) {
    // Built with no records, so the body starts right behind the header and brings its own
    // records. The count is then set as given, independent of the body's length.
    Table tab(r.id, r.recordSize, 0);
    tab.SetCount(r.records);
    tab.Append(r.body);
    tables.push_back(tab);
  }

  // The directory, then the tables.
  std::vector<size_t> listed;
  // Omitting or reversing affects the directory only. An omitted table is still written, so
  // offsets that lead to it stay valid.
  for (size_t i = 0; i < tables.size(); ++i) {
    if (std::find(t.omit.begin(), t.omit.end(), tables[i].Id()) == t.omit.end()) listed.push_back(i);
  }
  if (t.reverseDirectory) std::reverse(listed.begin(), listed.end());
  std::vector<uint8_t> block;
  const uint32_t leading = t.leadingHeader;
  if (leading > 0) {
    PutWord(block, static_cast<uint16_t>(leading));
    PutLong(block, kSignature);
  }
  // The directory's count word lands at leading + 10, so at 10 without a leading header. The
  // sample has 22 tables, which puts the first one at 12 + 4 * 22 = 100.
  block.resize(leading + 8, 0);
  PutWord(block, 0);
  out.directory = static_cast<uint32_t>(block.size());
  PutWord(block, static_cast<uint16_t>(listed.size()));
  const size_t entries = block.size();
  block.resize(entries + 4 * listed.size(), 0);
  std::vector<uint32_t> starts(tables.size());
  std::vector<std::vector<uint8_t>> bytes;
  for (size_t i = 0; i < tables.size(); ++i) {
    starts[i] = static_cast<uint32_t>(block.size());
    bytes.push_back(tables[i].Bytes());
    block.insert(block.end(), bytes.back().begin(), bytes.back().end());
    // The first table with an id is kept. Text and icon tables repeat their ids, which is why
    // their starts are also listed separately below.
    if (!out.tables.count(tables[i].Id())) out.tables[tables[i].Id()] = starts[i];
  }
  // Patches go into the finished block, as the tables were already copied there, and must wait
  // until every start is known.
  for (const auto &[table, at, target] : blockOffsets) PutAt(block, starts[table] + at, starts[target], 4);
  for (size_t k = 0; k < listed.size(); ++k) PutAt(block, entries + 4 * k, starts[listed[k]], 4);
  for (size_t k : textTables) out.languageTables.push_back(starts[k]);
  for (size_t k : iconTables) out.iconTables.push_back(starts[k]);
  return block;
}

std::vector<uint8_t> BuildPortFile(const PortTable &table, PortTableLayout *layout) {
  std::vector<uint8_t> file(kFormat1Header, 0);
  PutAt(file, 0, kFormat1Header, 2);
  PutAt(file, 4, 0x9753, 2);
  PutAt(file, 6, 0x8642, 2);
  // This fills the header's last four bytes with 58, the file address at which the block begins.
  // The block's own offsets aren't shifted, so a layout offset of 0 is byte 58 of the file.
  PutAt(file, 54, kFormat1Header, 4);
  const std::vector<uint8_t> block = BuildPortBlock(table, layout);
  file.insert(file.end(), block.begin(), block.end());
  return file;
}

std::vector<uint8_t> BuildGuideFile(const PortTable &table, PortTableLayout *layout) {
  // Nothing precedes the block, so block offsets are also file addresses. A leading header comes
  // from the table's leadingHeader field.
  return BuildPortBlock(table, layout);
}

namespace {

// Copies the float's bit pattern, not its value: 1.0f is written as 0x3F800000.
std::vector<uint8_t> Single(float v) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  std::vector<uint8_t> out;
  PutLong(out, bits);
  return out;
}

// A harmonic tide station of n constituents: the 4-byte start, 12 bytes not
// read, four heights, the mean level, then amplitude and phase per
// constituent.
std::vector<uint8_t> HarmonicStation(int16_t zoneMinutes, int n) {
  std::vector<uint8_t> d;
  PutWord(d, 0);
  PutWord(d, static_cast<uint16_t>(zoneMinutes));
  // Pads the 4 bytes written so far to 16. With five heights of 4 bytes and 8 bytes per
  // constituent, six constituents make 16 + 20 + 48 = 84 bytes.
  d.resize(16, 0);
  for (float h : {2.1f, 1.4f, 0.6f, 0.1f, 1.1f}) {
    const std::vector<uint8_t> b = Single(h);
    d.insert(d.end(), b.begin(), b.end());
  }
  for (int k = 0; k < n; ++k) {
    for (float v : {0.05f * static_cast<float>(k + 1), 10.0f * static_cast<float>(k)}) {
      const std::vector<uint8_t> b = Single(v);
      d.insert(d.end(), b.begin(), b.end());
    }
  }
  return d;
}

}  // namespace

PortTable SamplePortTable() {
  // Text codes are 1-based positions in these lists, so all five languages need the same 18 texts
  // in the same order. Some literals are split because a hex escape takes in every hex digit after
  // it: "\xE9" followed directly by "es" would swallow the e.
  PortTable t;
  // Texts: the catalogue's tokens, then the guide's field and value names.
  const std::vector<std::vector<std::string>> texts = {
      {"Services", "Fuel", "Repairs", "Diesel", "Petrol", "Engine repairs", "Tides", "Currents", "Photos", "Pilot book",
       "Port data", "Tel.", "VHF channel", "Kind", "Marina", "Harbour", "Depth", "Berths"},
      {"Servizi", "Carburante", "Riparazioni", "Gasolio", "Benzina", "Motori", "Maree", "Correnti", "Foto", "Portolano",
       "Dati del porto", "Tel.", "Canale VHF", "Tipo", "Marina", "Porto", "Fondale", "Posti"},
      {"Services", "Carburant", "R\xE9parations", "Gazole", "Essence", "Moteurs",
       "Mar\xE9"
       "es",
       "Courants", "Photos", "Instructions nautiques",
       "Donn\xE9"
       "es du port",
       "T\xE9l.", "Canal VHF", "Genre", "Marina", "Port", "Profondeur", "Places"},
      {"Dienste", "Kraftstoff", "Reparaturen", "Diesel", "Benzin", "Motoren", "Gezeiten", "Str\xF6mungen", "Fotos",
       "Hafenhandbuch", "Hafendaten", "Tel.", "UKW-Kanal", "Art", "Marina", "Hafen", "Tiefe", "Liegepl\xE4tze"},
      {"Servicios", "Combustible", "Reparaciones", "Gas\xF3leo", "Gasolina", "Motores", "Mareas", "Corrientes", "Fotos",
       "Derrotero", "Datos del puerto", "Tel.", "Canal VHF", "Tipo", "Marina", "Puerto", "Calado", "Amarres"},
  };
  // An octal escape ends after three digits, so the 'a' behind the c-cedilla stays a letter.
  const char *languageNames[] = {"English", "Italiano", "Fran\347ais", "Deutsch", "Espa\xF1ol"};
  for (uint16_t l = 0; l < 5; ++l) t.languages.push_back({static_cast<uint16_t>(l + 1), languageNames[l], texts[l]});
  for (uint16_t mode = 0; mode < 2; ++mode) {
    IconMode m;
    m.mode = mode;
    // Mode 0 has 16 bytes per icon and mode 1 has 32.
    m.dataBytes = static_cast<uint16_t>(16 << mode);
    for (uint16_t k = 0; k < 8; ++k)
      m.icons.push_back(
          {static_cast<uint16_t>(100 + k), std::vector<uint8_t>(m.dataBytes, static_cast<uint8_t>(k * 17 + mode))});
    t.iconModes.push_back(m);
  }
  // Groups: Services, Fuel (in Services), Repairs. Items: Diesel and Petrol
  // (Fuel), Engine repairs (Repairs), then the items that carry data.
  t.groups = {{1, 1, 0}, {2, 2, 1}, {3, 3, 0}};
  // Each entry is icon, text and parent group. Items are numbered from 1 by position, and both the
  // item-to-table map and the sites' services use these numbers, so reordering the items means
  // changing those too.
  t.items = {{4, 4, 2}, {5, 5, 2}, {6, 6, 3}, {7, 7, 0}, {7, 8, 0}, {8, 9, 0}, {8, 10, 0}, {8, 11, 0}};
  t.itemToTable = std::vector<std::pair<uint16_t, uint16_t>>{
      {kTabTideStations, 4}, {kTabCurrentStations, 5}, {kTabXf2, 6}, {kTabExternalFileNames, 7}, {256, 8}};
  t.common = std::vector<CommonEntry>{{0, {0xD0, 0x07, 0, 0, 30, 0, 0, 0, 37, 0, 0, 0}}, {3, {1, 2, 3}}};
  std::vector<uint8_t> subordinate;
  PutLong(subordinate, 0);
  for (float v : {12.0f, 0.9f, 0.1f, -8.0f, 1.1f, 0.0f}) {
    const std::vector<uint8_t> b = Single(v);
    subordinate.insert(subordinate.end(), b.begin(), b.end());
  }
  t.tideStations =
      std::vector<Station>{{0x00, 0, -1, HarmonicStation(60, 6)}, {0x00, kTabTideStations, 0, subordinate}};
  t.currentStations = std::vector<Station>{{0x02, 0, -1, HarmonicStation(-120, 4)}};
  FieldTable fields;
  fields.id = 256;
  fields.fields = {
      {1, 0, 12, 0, {}}, {2, 1, 13, 0, {}}, {0, 0, 14, 0, {15, 16}}, {2, 0x21, 17, 0, {}}, {2, 2, 18, 0, {}}};
  // The bytes must follow the order and widths of the field list above. The text field is a length
  // byte and then its characters, so it holds at most 255.
  auto values = [](const std::string &tel, uint16_t vhf, uint8_t kind, uint16_t depth, uint32_t berths) {
    std::vector<uint8_t> v;
    v.push_back(static_cast<uint8_t>(tel.size()));
    v.insert(v.end(), tel.begin(), tel.end());
    PutWord(v, vhf);
    v.push_back(kind);
    PutWord(v, depth);
    PutLong(v, berths);
    return v;
  };
  fields.values = {values("+44 1234 567", 9, 1, 112, 420), values("+33 298 44 1", 0xFFFF, 2, 64, 0xFFFFFFFE)};
  t.fieldTables = {fields};
  t.xf2 = std::vector<std::vector<Xf2Group>>{
      {{215, {{1, 5001}, {2, 5002}, {3, 5003}}}, {88, {{1, 6001}}}},
      {{215, {{3, 7001}}}},
  };
  t.externalFileNames = std::vector<std::string>{"PILOT/PORTA.HTM", "PILOT/PORTB.HTM", "PHOTO/P0003.JPG"};

  // Sites of every qualifier: two main ports with secondary ports, stations.
  const uint8_t qualifiers[] = {kQualifierPort,     kQualifierPointOfInterest, kQualifierTown,
                                kQualifierLakePond, kQualifierTideStation,     kQualifierCurrentStation,
                                kQualifierHut,      kQualifierStartingPoint,   kQualifierResort,
                                kQualifierPark};
  const char *names[] = {"Port Alma", "Beacon Hill", "Carrow",       "Deep Pond", "Port Alma Tide",   "Eddy Sound",
                         "Fell Hut",  "Gull Start",  "Haven Resort", "Isle Park", "port alma marina", "Carrow Quay"};
  for (int i = 0; i < 12; ++i) {
    PortSite s;
    s.name = names[i];
    // As 7 and 12 share no factor, the twelve sites get twelve different x values, out of site
    // order: site index 1 is at -92000 and index 7 at -116000.
    s.x = -120000 + 4000 * ((i * 7) % 12);
    s.y = 6520000 + 3000 * i;
    s.qualifier = qualifiers[i % 10];
    s.range = static_cast<uint8_t>(i % 9);
    s.iconDx = static_cast<int16_t>(10 * i - 40);
    s.iconDy = static_cast<int16_t>(25 - 5 * i);
    t.sites.push_back(s);
  }
  t.sites[10].mainPort = 1;
  t.sites[11].mainPort = 3;
  // Each record number must exist in the item's table. Items 1 to 3 have no table and use -1.
  t.sites[0].services = {{1, -1, {}}, {2, -1, {}}, {3, -1, {}}, {6, 0, {}}, {7, 0, {}}, {8, 0, {}}};
  t.sites[2].services = {{6, 1, {}}, {7, 2, {}}, {8, 1, {}}, {7, 1, {}}};
  t.sites[4].services = {{4, 1, {}}};
  t.sites[5].services = {{5, 0, {}}};
  t.sites[10].services = {{1, -1, {}}, {4, 0, {}}};
  return t;
}

}  // namespace chartgen
