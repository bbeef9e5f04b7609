// Opens mutated JPEG 2000 inputs with the decoder: Start, every property and
// metadata getter, the tile-part walks, End. The input is taken as it is, or as byte patches over
// a codestream or a JP2 file that use every box and main-header segment the
// decoder reads. Every block allocated must come back.
#include <cstdint>
#include <cstdlib>

#include "jp2_internal.h"
#include "jp2_streams.h"

namespace {
Bytes codestream_template() {
  Geometry g{.xsiz = 100, .ysiz = 80, .xosiz = 3, .yosiz = 2, .xtsiz = 40, .ytsiz = 40, .csiz = 3};
  Bytes main = cod(7, 2, 3, 1, 2, 4, 4, 0x09, 1, {0x22, 0x33, 0x44}) + qcd() +
               seg(0xFF53, {1, 1, 1, 3, 3, 0, 0, 0x11, 0x22}) + seg(0xFF5D, {2, 0x22, 0x40, 0x48, 0x48, 0x50}) +
               seg(0xFF5E, {1, 0, 4}) + seg(0xFF5F, {0, 0, 0, 2, 3, 3, 1}) +
               seg(0xFF55, {0, 0x50, 0, 0, 0, 40, 0, 1, 0, 0, 0, 40}) + seg(0xFF64, {0, 1, 'a', 'b'});
  return codestream(g, main, seg(0xFF52, {0, 1, 0, 2, 0, 1, 4, 4, 0, 1}) + seg(0xFF61, {0, 1, 2}));
}

Bytes jp2_template() {
  Geometry g{.csiz = 1};
  Bytes profile(132, 0);
  std::memcpy(&profile[12], "scnr", 4);
  std::memcpy(&profile[16], "GRAY", 4);
  std::memcpy(&profile[20], "XYZ ", 4);
  std::memcpy(&profile[36], "acsp", 4);
  profile[3] = 132;
  Bytes icc{2, 3, 0};
  append(icc, profile);
  Bytes res_contents;
  for (U16 v : {3780, 1, 3780, 1}) put16(res_contents, v);
  res_contents.insert(res_contents.end(), {0, 0});
  Bytes header = ihdr(64, 48, 1) + colr_enum(17, 1) + box("colr", icc) +
                 box("pclr", {0, 2, 3, 7, 7, 7, 1, 2, 3, 4, 5, 6}) +
                 box("cmap", {0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 1, 2}) + box("cdef", {0, 1, 0, 0, 0, 0, 0, 1}) +
                 box("res ", box("resc", res_contents));
  Bytes uuid(16, 0x11);
  uuid.insert(uuid.end(), {'d', 'a', 't', 'a'});
  return jp2_file(header, codestream(g, cod() + qcd() + seg(0xFF60, {0, 0, 0, 0, 1, 9})),
                  box("xml ", {'<', 'a', '/', '>'}), box("uuid", uuid) + box("jp2i", {1}) +
                      box("uinf", box("ulst", Bytes{0, 1} + uuid) + box("url ", {0, 0, 0, 0, 'u'})));
}

void exercise(const Bytes &data) {
  // Headers can ask for gigabytes of tile records: blocks above 4 MB fail here.
  Opened o(data, 4 << 20);
  if (o.h) {
    intptr_t v;
    S32 tiles = static_cast<S32>(o.prop(8));
    for (S32 id = 0; id <= 80; ++id)
      for (S32 t : {0, tiles - 1})
        for (S32 c = -1; c < 4; ++c) JP2_Decompress_GetProp(o.h, id, &v, t, c);
    S32 ppx, ppy;
    for (S32 r = -1; r < 35; ++r) JP2_Decompress_GetPrecinct(o.h, &ppx, &ppy, 0, 0, r);
    S32 n;
    const S32 *e;
    JP2_Decompress_GetColorSpec(o.h, &n, &e);
    for (S32 i = 0; i < n; ++i) JP2_Decompress_SetColorSpec(o.h, i);
    U8 *p;
    U32 len;
    JP2_Decompress_GetICC(o.h, &p, &len);
    S32 lab[7];
    JP2_Decompress_GetLAB(o.h, lab);
    U32 vr, hr;
    S32 raw[6];
    for (S32 unit = 0; unit < 3; ++unit)
      for (S32 kind = 0; kind < 2; ++kind) JP2_Decompress_GetResolution(o.h, &vr, &hr, raw, unit, kind);
    using Num = S32 (*)(JP2_Decomp_Handle, S32 *);
    using Data = S32 (*)(JP2_Decomp_Handle, S32, U8 **, U32 *);
    const std::pair<Num, Data> lists[] = {{JP2_Decompress_GetXML_Num, JP2_Decompress_GetXML_Data},
                                          {JP2_Decompress_GetIP_Num, JP2_Decompress_GetIP_Data},
                                          {JP2_Decompress_GetUUID_Num, JP2_Decompress_GetUUID_Data}};
    for (auto [num, get] : lists) {
      if (num(o.h, &n) != 0) continue;
      for (S32 i = 0; i < n && i < 8; ++i) get(o.h, i, &p, &len);
    }
    U8 id[16];
    JP2_Decompress_GetUUID_Id(o.h, 0, id);
    if (JP2_Decompress_GetUUID_Info_Num(o.h, &n) == 0) {
      U8 *uuids, *url;
      S16 count;
      for (S32 i = 0; i < n && i < 8; ++i) JP2_Decompress_GetUUID_Info_Data(o.h, i, &uuids, &count, &url, &len);
    }
    if (JP2_Decompress_GetIPTC_Num(o.h, &n) == 0)
      for (S32 i = 0; i < n && i < 8; ++i) JP2_Decompress_GetIPTC_Data(o.h, i, &p, &len);
    if (JP2_Decompress_GetCOM_Num(o.h, &n) == 0) {
      S16 rcom;
      for (S32 i = 0; i < n && i < 8; ++i) JP2_Decompress_GetCOM_Data(o.h, i, &rcom, &p, &len);
    }
    // Every tile-part, then only the first tile's, through TLM when there is one.
    S32 parts;
    JP2_Codestream_Read_Tile_Parts(o.h, nullptr, &parts);
    if (tiles > 0) {
      Bytes wanted(static_cast<size_t>(tiles), 0);
      wanted[0] = 1;
      JP2_Codestream_Read_Tile_Parts(o.h, wanted.data(), &parts);
    }
    JP2_Decompress_SetProp(o.h, 25, 0);
    JP2_Decompress_GetXML_Num(o.h, &n);
    if (JP2_Decompress_End(o.h) != 0) std::abort();
    o.h = nullptr;
  }
  if (o.alloc.live != 0) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size == 0) return 0;
  static const Bytes templates[2] = {codestream_template(), jp2_template()};
  U8 mode = data[0] % 3;
  if (mode == 0) {
    exercise(Bytes(data + 1, data + size));
    return 0;
  }
  Bytes b = templates[mode - 1];
  // Three bytes a patch: a position in the template and its new value; a
  // final odd byte cuts the input short.
  size_t i = 1;
  for (; i + 3 <= size; i += 3) b[(static_cast<size_t>(data[i]) << 8 | data[i + 1]) % b.size()] = data[i + 2];
  if (i < size) b.resize(b.size() - data[i] % b.size());
  exercise(b);
  return 0;
}
