// The decoder's public calls: opening an input through the caller's
// callbacks, reading and setting properties, and releasing the handle.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

namespace {
// JP2_Decompress_End clears magic before it frees the handle. The null test has to come first,
// because magic is read through the pointer.
bool bad(JP2_Decomp *h) { return !h || h->magic != JP2_MAGIC; }

// The output record's per-component arrays share one block.
S32 output_new(JP2_Decomp *h, U16 csiz) {
  JP2_Output &o = h->out;
  // The block holds six runs of csiz entries. With csiz 3 that is 18 values: width at 0, height at
  // 3, x0 at 6, y0 at 9, written_width at 12 and written_height at 15. width is also the address
  // of the block, so freeing out.width releases all six.
  auto *block = JP2_Alloc_Array<U32>(h->mem, 6 * S64{csiz});
  if (!block) return JP2_ERR_MEMORY;
  o.width = block;
  o.height = block + csiz;
  o.x0 = block + 2 * csiz;
  o.y0 = block + 3 * csiz;
  o.written_width = block + 4 * csiz;
  o.written_height = block + 5 * csiz;
  return JP2_OK;
}

// The main memory of the output formatting: one integer row, three more for
// the component transform.
S32 output_main_requirements(JP2_Decomp *h, S64 *size) {
  JP2_Image *img = h->image;
  JP2_Output &o = h->out;
  // Output starts in the machine's own byte order; property 21 can change byte_order afterwards,
  // while native_order keeps the machine's.
  o.native_order = JP2_Common_Get_Native_Byte_Order();
  o.byte_order = o.native_order;
  // The transform combines samples of components 0, 1 and 2 at the same position, so the three
  // must agree in precision and in subsampling.
  if (o.mct) {
    if (img->csiz < 3) return JP2_ERR_COMPONENTS;
    if (img->precision[0] != img->precision[1] || img->precision[0] != img->precision[2]) return JP2_ERR_MCT_PRECISION;
    if (img->xrsiz[0] != img->xrsiz[1] || img->xrsiz[0] != img->xrsiz[2] || img->yrsiz[0] != img->yrsiz[1] ||
        img->yrsiz[0] != img->yrsiz[2])
      return JP2_ERR_MCT_SUBSAMPLING;
  }
  // The first tile must start at or before the image origin and reach past it. With XTOsiz 0 and
  // XTsiz 128, an XOsiz of 127 passes and 128 is refused. The sums are 64 bits wide so that a
  // large tile size cannot wrap round and pass.
  if (img->xtosiz > img->xosiz || img->ytosiz > img->yosiz || U64{img->xosiz} >= U64{img->xtosiz} + img->xtsiz ||
      U64{img->yosiz} >= U64{img->ytosiz} + img->ytsiz)
    return JP2_ERR_TILE_GRID;
  // No tile is wider than the image: a forged XTsiz near 2^32 must not size
  // a row of gigabytes.
  U64 widest = std::min<U64>(img->xtsiz, U64{img->xsiz} - img->xosiz);
  // Four bytes per sample, with room for three samples more: a width of 100 asks for 412 bytes
  // before alignment. The cap keeps the value within 32 bits for the cast.
  S64 row = JP2_Memory_Align(static_cast<U32>(std::min<U64>((widest + 3) * 4, 0x7FFFFFF0u)));
  *size = o.mct ? 4 * row : row;
  return JP2_OK;
}

// The order matters: the box walk sets h->codestream, where the main header is then read, and the
// component map needs the colour boxes as well as the header's component data.
S32 start_body(JP2_Decomp *h) {
  S32 rc = JP2_Decomp_Read_To_Codestream_Box(h);
  if (rc == 0) rc = JP2_Codestream_Read_Main_Header(h, h->codestream);
  if (rc != 0) return rc;
  // A bare codestream has no colour box, so the colour space is inferred from the component
  // transform: sRGB when it is in use, grey otherwise.
  if (!h->image->is_jp2) h->out.colour_space = h->out.mct ? JP2_CS_SRGB : JP2_CS_GREY;
  return JP2_File_Build_Component_Map(h);
}
}  // namespace

// Builds the decoder in two stages. Until the handle exists, the parts are held in locals and
// released here on failure; once it owns them, JP2_Decompress_End does the releasing.
S32 JP2_Decompress_Start(JP2_Decomp_Handle *handle, JP2_Callback_Malloc malloc_cb, void *malloc_param,
                         JP2_Callback_Free free_cb, void *free_param, JP2_Callback_Read read_cb, void *read_param) {
  if (!handle) return JP2_ERR_NULL_POINTER;
  if (!read_cb) return JP2_ERR_NO_READ;
  *handle = nullptr;
  JP2_Memory *mem = nullptr;
  JP2_Read_Data *rd = nullptr;
  JP2_Cache *cache = nullptr;
  JP2_Read_Bits *bits = nullptr;
  S32 rc = JP2_Memory_New(&mem, malloc_cb, malloc_param, free_cb, free_param);
  if (rc != 0) return rc;
  rc = JP2_Read_Data_New(&rd, mem, read_cb, read_param);
  if (rc == 0) rc = JP2_Cache_New(&cache, mem, rd, 1, JP2_CACHE_BLOCK, nullptr);
  if (rc == 0) rc = JP2_Read_Bits_New(&bits, mem, cache);
  U16 csiz = 0;
  // The component count is needed ahead of the real header parse, because the output arrays and
  // the image are sized by it.
  if (rc == 0) rc = JP2_Codestream_Get_Number_Components(cache, &csiz);
  JP2_Decomp *h = nullptr;
  if (rc == 0) {
    h = JP2_Alloc_Array<JP2_Decomp>(mem, 1);
    if (!h) rc = JP2_ERR_MEMORY;
  }
  // Released in the reverse order of creation, the memory manager last because the other objects
  // were allocated through it.
  if (rc != 0) {
    JP2_Read_Bits_Delete(&bits, mem);
    JP2_Cache_Delete(&cache);
    JP2_Read_Data_Delete(&rd, mem);
    JP2_Memory_Delete(&mem);
    return rc;
  }
  h->mem = mem;
  h->rd = rd;
  h->cache = cache;
  h->bits = bits;
  JP2_File_Meta_Data_Init(&h->xml, 0);
  JP2_File_Meta_Data_Init(&h->ip, 0);
  JP2_File_Meta_Data_Init(&h->uuid, 1);
  JP2_File_Meta_Data_Init(&h->uinf, 0);
  JP2_File_Meta_Data_Init(&h->com, 0);
  JP2_File_CSpec_Init(&h->cspec);
  // From here on JP2_Decompress_End accepts the handle. The failure paths below depend on that:
  // without the magic it would return at once and release nothing.
  h->magic = JP2_MAGIC;
  h->scale.factor_is_one = h->scale.reduction = h->scale.enlargement = h->scale.in_force = 1;
  *handle = h;
  rc = output_new(h, csiz);
  if (rc == 0) rc = JP2_Image_New(&h->image, mem, csiz);
  if (rc == 0) rc = start_body(h);
  if (rc != 0) {
    JP2_Decompress_End(h);
    *handle = nullptr;
    return rc;
  }
  S64 size = 0;
  rc = output_main_requirements(h, &size);
  if (rc != 0) {
    JP2_Decompress_End(h);
    *handle = nullptr;
    return rc;
  }
  h->out.main = JP2_Memory_Alloc(mem, size);
  // The handle stays with the caller, who ends it.
  if (!h->out.main) return JP2_ERR_MEMORY;
  return JP2_OK;
}

S32 JP2_Decompress_End(JP2_Decomp_Handle h) {
  if (bad(h)) return JP2_ERR_HANDLE;
  JP2_Memory *mem = h->mem;
  S32 rc = JP2_OK;
  // Keeps the first error. The five metadata lists are each tried whatever happens; from the
  // scratch buffer on, an error stops the remaining steps.
  auto step = [&rc](S32 r) {
    if (rc == 0) rc = r;
  };
  step(JP2_File_Meta_Data_Free(h, &h->ip));
  step(JP2_File_Meta_Data_Free(h, &h->uuid));
  step(JP2_File_Meta_Data_Free(h, &h->uinf));
  step(JP2_File_Meta_Data_Free(h, &h->xml));
  step(JP2_File_Meta_Data_Free(h, &h->com));
  if (rc == 0) step(JP2_Memory_Free(mem, &h->scratch));
  if (rc == 0) step(JP2_File_CSpec_Free(h, &h->cspec));
  if (rc == 0) step(JP2_File_Free_Header_Boxes(h));
  if (rc == 0) step(JP2_Memory_Free(mem, &h->out.order));
  if (rc == 0) step(JP2_Memory_Free(mem, &h->out.main));
  if (rc == 0) step(JP2_Memory_Free(mem, &h->regions));
  // The tile array is reached through the image, so it has to go before the image does.
  if (rc == 0) step(JP2_Tile_Array_Delete(h->image, mem));
  if (rc == 0) step(JP2_Image_Delete(&h->image, mem));
  if (rc == 0) step(JP2_Memory_Free(mem, &h->out.width));
  if (rc == 0) step(JP2_Read_Bits_Delete(&h->bits, mem));
  if (rc == 0) step(JP2_Cache_Delete(&h->cache));
  if (rc == 0) step(JP2_Read_Data_Delete(&h->rd, mem));
  // After a failed release the handle keeps its magic and its memory manager, so it still counts
  // as a valid handle.
  if (rc != 0) return rc;
  h->magic = 0;
  rc = JP2_Memory_Free(mem, &h);
  S32 rc2 = JP2_Memory_Delete(&mem);
  return rc != 0 ? rc : rc2;
}

// The ids fall into three groups: fixed ones ignore tile and channel, by_channel ones ignore the
// tile, and the rest need both to be valid.
S32 JP2_Decompress_GetProp(JP2_Decomp_Handle h, S32 id, intptr_t *value, S32 tile, S32 channel) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!value) return JP2_ERR_NULL_POINTER;
  *value = 0;
  JP2_Image *img = h->image;
  JP2_Output &o = h->out;
  bool by_channel = id == 1 || id == 2 || id == 4 || id == 5;
  bool fixed = id == 3 || (id >= 6 && id <= 16) || id == 20 || id == 21 || id == 50 || id == 51 || id == 63;
  S32 comp = 0;
  if (!fixed) {
    if (channel < 0 || channel >= o.order_count) return JP2_ERR_CHANNEL;
    // A channel is a position in the output order, not a codestream component. If order starts
    // with 2, channel 0 reports on component 2.
    comp = static_cast<S32>(o.order[channel]);
    if (comp < 0 || comp >= img->csiz) return JP2_ERR_CHANNEL;
  }
  if (fixed || by_channel) tile = 0;
  if (tile < 0 || tile >= img->tile_count) return JP2_ERR_TILE;
  if (!img->tiles || !img->tiles[tile].comps) return JP2_ERR_HANDLE;
  const JP2_Tile &t = img->tiles[tile];
  const JP2_Tile_Component &tc = t.comps[comp];
  intptr_t v;
  switch (id) {
    case 1: v = o.written_width[comp]; break;
    case 2: v = o.written_height[comp]; break;
    case 3: v = img->csiz; break;
    case 4: v = img->precision[comp]; break;
    case 5: v = img->precision[comp] == 0; break;
    case 6: v = img->xtsiz; break;
    case 7: v = img->ytsiz; break;
    case 8: v = img->tile_count; break;
    case 9: v = img->is_jp2; break;
    case 10: v = img->xsiz; break;
    case 11: v = img->ysiz; break;
    case 12: v = img->xosiz; break;
    case 13: v = img->yosiz; break;
    case 14: v = img->xtosiz; break;
    case 15: v = img->ytosiz; break;
    case 16: v = img->high_precision; break;
    // A palette is reported by adding 1 to the colour code; out.colour_space itself stays
    // unchanged.
    case 20: v = o.colour_space + (h->palette ? 1 : 0); break;
    case 21: v = o.byte_order; break;
    case 50: v = reinterpret_cast<intptr_t>(h->write_cb); break;
    case 51: v = reinterpret_cast<intptr_t>(h->write_param); break;
    case 52: v = reinterpret_cast<intptr_t>(h->progress); break;
    case 53: v = reinterpret_cast<intptr_t>(h->progress_param); break;
    // Two flags in one number: sop counts 1 and eph counts 2, so 3 means both are set.
    case 60: v = t.sop + 2 * t.eph; break;
    case 61: v = t.progression; break;
    case 62: v = t.layers; break;
    case 70: v = tc.guard; break;
    case 71: v = tc.reversible; break;
    case 72: v = tc.levels; break;
    // 74 answers the width like 73: what it should report is not settled.
    case 73:
    // The field holds an exponent: 6 gives a width of 64. Exponents of 32 and more answer 0
    // instead of being shifted.
    case 74: v = tc.xcb >= 32 ? 0 : intptr_t{1} << tc.xcb; break;
    case 75: v = tc.style; break;
    case 40: case 41: case 42: case 43: case 63: case 64: case 65: return JP2_ERR_ENCODER_ONLY;
    default: return JP2_ERR_PROPERTY;
  }
  *value = v;
  return JP2_OK;
}

S32 JP2_Decompress_SetProp(JP2_Decomp_Handle h, S32 id, intptr_t value) {
  if (bad(h)) return JP2_ERR_HANDLE;
  // Tested ahead of the switch, so that a property which can be read but not set gets its own
  // error and not the one for an unknown id.
  if ((id >= 1 && id <= 7) || (id >= 9 && id <= 15) || (id >= 60 && id <= 62) || (id >= 70 && id <= 76))
    return JP2_ERR_READ_ONLY;
  if ((id >= 40 && id <= 43) || id == 65) return JP2_ERR_ENCODER_ONLY;
  switch (id) {
    case 16: h->image->high_precision = value != 0; return JP2_OK;
    case 20:
      if (value != 10 && value != 20 && value != 30 && value != 40 && value != 50 && value != 60) return JP2_ERR_VALUE;
      // Nothing is converted here. A listed code succeeds if it is already the current colour
      // space and is refused otherwise.
      return value == h->out.colour_space ? JP2_OK : JP2_ERR_COLOUR_SPACE;
    case 21:
      if (value != 0 && value != 1) return JP2_ERR_VALUE;
      h->out.byte_order = static_cast<S32>(value);
      return JP2_OK;
    case 23:
    case 24: return JP2_Scale_Set_Factor(h, id, value);
    // The new cache is created before the old one is deleted, so a failed allocation leaves the
    // decoder with its working cache.
    case 25: {
      S32 style = value ? 1 : 0;
      if (style == h->cache->style) return JP2_OK;
      JP2_Cache *fresh = nullptr;
      S32 rc = JP2_Cache_New(&fresh, h->mem, h->rd, style, JP2_CACHE_BLOCK, nullptr);
      if (rc != 0) return rc;
      rc = JP2_Cache_Delete(&h->cache);
      h->cache = fresh;
      // The bit reader was created on the old cache and has to be pointed at the new one before it
      // reads again.
      if (h->bits) JP2_Read_Bits_Set_Cache(h->bits, fresh);
      return rc;
    }
    case 50: h->write_cb = reinterpret_cast<JP2_Callback_Write>(value); return JP2_OK;
    case 51: h->write_param = reinterpret_cast<void *>(value); return JP2_OK;
    case 52: h->progress = reinterpret_cast<JP2_Callback_Progress>(value); return JP2_OK;
    case 53: h->progress_param = reinterpret_cast<void *>(value); return JP2_OK;
    default: return JP2_ERR_PROPERTY;
  }
}

S32 JP2_Decompress_GetPrecinct(JP2_Decomp_Handle h, S32 *ppx, S32 *ppy, S32 tile, S32 component, S32 level) {
  if (!ppx || !ppy) return JP2_ERR_NULL_POINTER;
  *ppx = *ppy = 0;
  if (bad(h)) return JP2_ERR_HANDLE;
  JP2_Image *img = h->image;
  if ((component & 0x8000) || component < 0 || component >= img->csiz) return JP2_ERR_CHANNEL;
  if (tile < 0 || tile >= img->tile_count) return JP2_ERR_TILE;
  if (!img->tiles || !img->tiles[tile].comps) return JP2_ERR_HANDLE;
  const JP2_Tile_Component &tc = img->tiles[tile].comps[component];
  // Level equal to tc.levels is valid, since n decompositions give n + 1 resolutions. Both
  // exponents share one byte, horizontal in the low four bits: 0x87 gives ppx 7 and ppy 8.
  if (level < 0 || level > tc.levels) return JP2_ERR_RESOLUTION;
  *ppx = tc.precincts[level] & 0x0F;
  *ppy = tc.precincts[level] >> 4;
  return JP2_OK;
}
