// The JP2 file format: the signature and file type boxes, the walk to the
// contiguous codestream box, the JP2 header's sub-boxes, the metadata lists
// and the channel map.
#include <algorithm>
#include <cstring>

#include "jp2_internal.h"

namespace {
// Packs a box type the way JP2_Cache_Read_ULong delivers it, first character highest, so types
// compare as plain integers: 'jp2c' is 0x6A703263. The U8 casts keep a negative char from
// spreading its sign bits.
constexpr U32 box(char a, char b, char c, char d) {
  return U32(U8(a)) << 24 | U32(U8(b)) << 16 | U32(U8(c)) << 8 | U32(U8(d));
}
constexpr U8 SIGNATURE[12] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A};

// start and contents are offsets in the input, while length counts the header too. contents -
// start is therefore the header size, 8 bytes or 16 with an extended length.
struct Box {
  U32 start, type;
  U64 length;    // whole box; 0 runs to the end of the input
  U32 contents;  // offset of the contents
};

// Reads a box header at offset; a length of 1 to 7 (other than XLBox) is refused.
S32 read_box(JP2_Cache *c, U32 offset, Box *b) {
  U32 lbox, tbox;
  S32 rc = JP2_Cache_Read_ULong(c, offset, &lbox);
  if (rc == 0) rc = JP2_Cache_Read_ULong(c, offset + 4, &tbox);
  if (rc != 0) return rc;
  b->start = offset;
  b->type = tbox;
  b->length = lbox;
  b->contents = offset + 8;
  // A length of 1 announces a 64-bit length after the type. Offsets here are 32 bits wide, so a
  // non-zero high half is refused, and the low half must at least cover the 16 header bytes.
  if (lbox == 1) {
    U32 hi, lo;
    rc = JP2_Cache_Read_ULong(c, offset + 8, &hi);
    if (rc == 0) rc = JP2_Cache_Read_ULong(c, offset + 12, &lo);
    if (rc != 0) return rc;
    if (hi != 0) return JP2_ERR_UNSUPPORTED;
    if (lo < 16) return JP2_ERR_CODESTREAM;
    b->length = lo;
    b->contents = offset + 16;
  } else if (lbox != 0 && lbox < 8) {
    return JP2_ERR_CODESTREAM;
  }
  return JP2_OK;
}

// An open-ended box ends at 2^32, one past the largest 32-bit offset, so loops over its contents
// stop when a read fails or a sub-box ends them.
U64 box_end(const Box &b) { return b.length == 0 ? 0x100000000ull : U64{b.start} + b.length; }

// 1 for a JP2 file, 0 for anything else, -1 when memory ran out on the way.
S32 is_jp2(JP2_Cache *c, U32 *first_box) {
  U8 sig[12];
  U32 got = 0;
  S32 rc = JP2_Cache_Read(c, 0, 12, &got, sig);
  if (rc != 0) return rc;
  if (got != 12 || std::memcmp(sig, SIGNATURE, 12) != 0) return 0;
  U32 lbox, tbox, br;
  rc = JP2_Cache_Read_ULong(c, 12, &lbox);
  if (rc == 0) rc = JP2_Cache_Read_ULong(c, 16, &tbox);
  if (rc == 0) rc = JP2_Cache_Read_ULong(c, 20, &br);
  // Running out of memory is passed on as an error; another failed read here just means that the
  // input is not a JP2 file.
  if (rc == JP2_ERR_MEMORY) return rc;
  // 20 bytes is the smallest file type box: 8 of header, 4 of brand, 4 of version and one
  // compatible brand of 4.
  if (rc != 0 || lbox < 20 || tbox != box('f', 't', 'y', 'p')) return 0;
  bool ok = br == box('j', 'p', '2', ' ') || br == box('j', 'p', 'x', ' ');
  // The compatible brands start at 28, which is 12 for the signature box plus 8 of header, 4 of
  // brand and 4 of version. A box of length 20 ends at 32 and so holds one entry.
  for (U64 at = 28; !ok && at + 4 <= 12 + U64{lbox}; at += 4) {
    U32 cl;
    rc = JP2_Cache_Read_ULong(c, static_cast<U32>(at), &cl);
    if (rc == JP2_ERR_MEMORY) return rc;
    if (rc != 0) break;
    ok = cl == box('j', 'p', '2', ' ') || cl == box('j', 'p', 'x', ' ');
  }
  if (ok) *first_box = 12 + lbox;
  return ok ? 1 : 0;
}

// On success the list takes over icc. On failure it still belongs to the caller, which has to free
// it.
S32 add_cspec(JP2_Decomp *h, S32 code, S32 prec, S32 approx, U8 *icc, U32 icc_len);
S32 make_current(JP2_Decomp *h, S32 index);

// Adds each colour box it can read to the list and makes it current if its precedence beats the
// best so far, so the boxes may come in any order.
S32 read_colr(JP2_Decomp *h, const Box &b) {
  JP2_Cache *c = h->cache;
  U8 meth, prec, approx;
  if (JP2_Cache_Read_UChar(c, b.contents, &meth) || JP2_Cache_Read_UChar(c, b.contents + 1, &prec) ||
      JP2_Cache_Read_UChar(c, b.contents + 2, &approx))
    return JP2_ERR_HEADER_DATA;
  S32 code = JP2_CS_GREY;
  U8 *icc = nullptr;
  U32 icc_len = 0;
  if (meth == 1) {
    U32 cs;
    S32 rc = JP2_Cache_Read_ULong(c, b.contents + 3, &cs);
    if (rc != 0) return rc;
    switch (cs) {
      case 16: code = JP2_CS_SRGB; break;
      case 17: code = JP2_CS_GREY; break;
      case 18: code = JP2_CS_SYCC; break;
      case 12: code = JP2_CS_CMYK; break;
      case 14: code = JP2_CS_CIELAB; break;
      // An unlisted colour code is kept as grey. 128 becomes -128 as a signed byte, the lowest
      // precedence, so a later box of higher precedence replaces it, yet it still serves when it
      // is the sole one.
      default: prec = 128, approx = 4; break;
    }
    if (code == JP2_CS_CIELAB) {
      JP2_Output &o = h->out;
      // 43 bytes is a box with its Lab parameters written out: 8 of header, 3 of method,
      // precedence and approximation, 4 of colour code and seven values of 4.
      if (b.length == 43) {
        for (int i = 0; i < 7; ++i) {
          U32 v;
          rc = JP2_Cache_Read_ULong(c, b.contents + 7 + 4 * i, &v);
          if (rc != 0) return rc;
          o.lab[i] = static_cast<S32>(v);
        }
        o.lab_defaults = 0;
      } else {
        // The offsets follow the component depths, known once SIZ is read.
        const S32 defaults[7] = {100, 0, 170, 0, 200, 0, 0x00443530};
        std::memcpy(o.lab, defaults, sizeof defaults);
        o.lab_defaults = 1;
      }
    }
  } else if (meth == 2 || meth == 3) {
    if (b.length != 0 && b.length < 11) return JP2_ERR_COLOUR_SPACE;
    // The profile follows 8 header bytes and 3 fixed ones, so a box of 571 bytes holds 560. An
    // open-ended box asks for everything up to the last offset and takes what arrives.
    U64 want = b.length == 0 ? 0xFFFFFFFFu - b.contents : b.length - 11;
    U8 *block = nullptr;
    U32 cap = 0, got = 0;
    S32 rc = JP2_Cache_Read_Bounded(c, b.contents + 3, static_cast<U32>(want), &block, &cap, &got);
    // Fewer bytes than asked for are an error only when the box stated its length; for an
    // open-ended box that is the normal outcome.
    if (rc == 0 && b.length != 0 && got < want) rc = JP2_ERR_HEADER_DATA;
    if (rc == 0 && got == 0) rc = JP2_ERR_ICC;
    // Two copies: the caller of GetICC may alter the second.
    if (rc == 0) {
      // The second half stays unfilled for now; JP2_Decompress_GetICC copies the first half into
      // it on each call.
      icc = static_cast<U8 *>(JP2_Memory_Alloc(h->mem, 2 * S64{got}));
      if (!icc) rc = JP2_ERR_MEMORY;
      else std::memcpy(icc, block, got);
    }
    JP2_Memory_Free(h->mem, &block);
    if (rc != 0) return rc;
    icc_len = got;
    code = JP2_CS_ICC;
  }
  S32 rc = add_cspec(h, code, static_cast<S8>(prec), approx, icc, icc_len);
  if (rc != 0) {
    JP2_Memory_Free(h->mem, &icc);
    return rc;
  }
  JP2_CSpec_List &l = h->cspec;
  S32 p = static_cast<S8>(prec);
  // The comparison is strict, so of two boxes with equal precedence the earlier stays current. The
  // list starts at -1000, below what a signed byte can hold, so the first box is taken in any
  // case.
  if (p > l.best) {
    l.best = p;
    return make_current(h, l.count - 1);
  }
  return JP2_OK;
}

S32 read_pclr(JP2_Decomp *h, const Box &b) {
  // The first palette counts; later ones are skipped.
  if (h->palette) return JP2_OK;
  JP2_Cache *c = h->cache;
  U16 ne;
  U8 npc;
  S32 rc = JP2_Cache_Read_UShort(c, b.contents, &ne);
  if (rc != 0) return rc;
  if (JP2_Cache_Read_UChar(c, b.contents + 2, &npc)) return JP2_ERR_HEADER_DATA;
  if (ne == 0 || npc == 0) return JP2_ERR_CODESTREAM;
  auto *p = JP2_Alloc_Array<JP2_Palette>(h->mem, 1);
  if (!p) return JP2_ERR_MEMORY;
  // Attached to the handle before it is filled, so that JP2_File_Free_Header_Boxes releases it if
  // a read below fails.
  h->palette = p;
  p->entries = ne;
  p->columns = npc;
  // Depths, signed flags, column pointers and the values in one block.
  U32 a = JP2_Memory_Align(npc);
  S64 size = 2 * S64{a} + S64{npc} * static_cast<S64>(sizeof(S32 *)) + S64{npc} * ne * 4;
  // depth points at the start of the block and is the pointer to free. The 8 extra bytes cover the
  // padding, at most 7, that brings the column pointers to a multiple of 8 within the block.
  auto *block = static_cast<U8 *>(JP2_Memory_Alloc(h->mem, size + 8));
  if (!block) return JP2_ERR_MEMORY;
  p->depth = block;
  p->is_signed = block + a;
  p->values = reinterpret_cast<S32 **>(block + 2 * a + (8 - (2 * a) % 8) % 8);
  S32 *values = reinterpret_cast<S32 *>(reinterpret_cast<U8 *>(p->values) + npc * sizeof(S32 *));
  U32 at = b.contents + 3;
  for (U32 i = 0; i < npc; ++i) {
    U8 bb;
    if (JP2_Cache_Read_UChar(c, at++, &bb)) return JP2_ERR_HEADER_DATA;
    // The top bit is the sign flag and the other seven hold the depth less one: 0x07 is unsigned
    // with 8 bits, 0x87 signed with 8 bits.
    p->is_signed[i] = bb >> 7;
    p->depth[i] = static_cast<U8>((bb & 0x7F) + 1);
    if (p->depth[i] > 32) return JP2_ERR_UNSUPPORTED;
    p->values[i] = values + S64{i} * ne;
  }
  // The file stores the values entry by entry, across the columns, while memory keeps each column
  // together. Hence the entry is the outer loop but the second index.
  for (U32 e = 0; e < ne; ++e) {
    for (U32 i = 0; i < npc; ++i) {
      // Each value takes whole bytes, high byte first: a depth of 12 reads two, and 0x01 0x23
      // becomes 0x123. The limit of 32 bits above keeps this within the four bytes of part.
      U32 bytes = (p->depth[i] + 7u) / 8, v = 0;
      U8 part[4];
      U32 got = 0;
      rc = JP2_Cache_Read(c, at, bytes, &got, part);
      if (rc != 0) return rc;
      if (got != bytes) return JP2_ERR_HEADER_DATA;
      for (U32 k = 0; k < bytes; ++k) v = v << 8 | part[k];
      p->values[i][e] = static_cast<S32>(v);
      at += bytes;
    }
  }
  return JP2_OK;
}

S32 read_cmap(JP2_Decomp *h, const Box &b) {
  // The first map counts. A box too short for one mapping is skipped, and so is an open-ended one,
  // whose length is 0.
  if (h->cmap || b.length < 12) return JP2_OK;
  U64 n = (b.length - 8) / 4;
  if (n > JP2_MAX_COMPONENTS) return JP2_ERR_CODESTREAM;
  // Each mapping takes four slots: component, mapping type, palette column, and a reverse link
  // filled in below. A box of 20 bytes has 3 mappings and gets 12 slots.
  h->cmap = JP2_Alloc_Array<S32>(h->mem, 4 * static_cast<S64>(n));
  if (!h->cmap) return JP2_ERR_MEMORY;
  // -1 means that no direct mapping leads here. The links are set in a pass of their own because
  // the loop below may write to the slot of a later mapping, which must not be reset afterwards.
  for (U32 i = 0; i < n; ++i) h->cmap[4 * i + 3] = -1;
  for (U32 i = 0; i < n; ++i) {
    U16 cmp;
    U8 mtyp, pcol;
    S32 rc = JP2_Cache_Read_UShort(h->cache, b.contents + 4 * i, &cmp);
    if (rc != 0) return rc;
    if (JP2_Cache_Read_UChar(h->cache, b.contents + 4 * i + 2, &mtyp) ||
        JP2_Cache_Read_UChar(h->cache, b.contents + 4 * i + 3, &pcol))
      return JP2_ERR_HEADER_DATA;
    // Stops at the first component number beyond the map and keeps the mappings before it;
    // cmap_count then tells how many are usable.
    if (cmp > n) break;
    h->cmap[4 * i] = cmp;
    h->cmap[4 * i + 1] = mtyp;
    h->cmap[4 * i + 2] = pcol;
    // For a direct mapping the link goes into the slot of the component, not of the mapping: if
    // mapping 2 names component 0, slot 3 of entry 0 becomes 2. The test keeps cmp equal to n from
    // writing past the array.
    if (mtyp == 0 && cmp < n) h->cmap[4 * cmp + 3] = static_cast<S32>(i);
    h->cmap_count = static_cast<S32>(i + 1);
  }
  return JP2_OK;
}

// Stores three numbers per record: channel, type and association. An empty box leaves cdef null,
// so a later one can still be read.
S32 read_cdef(JP2_Decomp *h, const Box &b) {
  if (h->cdef) return JP2_OK;
  U16 n;
  S32 rc = JP2_Cache_Read_UShort(h->cache, b.contents, &n);
  if (rc != 0 || n == 0) return rc;
  h->cdef = JP2_Alloc_Array<S32>(h->mem, 3 * S64{n});
  if (!h->cdef) return JP2_ERR_MEMORY;
  for (U32 i = 0; i < 3u * n; ++i) {
    U16 v;
    rc = JP2_Cache_Read_UShort(h->cache, b.contents + 2 + 2 * i, &v);
    if (rc != 0) return rc;
    h->cdef[i] = v;
  }
  // Set after the last record has been read, so a half-read array is not taken for a complete one.
  h->cdef_count = n;
  return JP2_OK;
}

// The two sub-boxes may come in either order: capture goes to res[0], display to res[1]. A
// repeated one overwrites the earlier values.
S32 read_res(JP2_Decomp *h, const Box &b) {
  U64 end = box_end(b);
  for (U64 at = b.contents; at + 8 <= end;) {
    U32 lbox, tbox;
    S32 rc = JP2_Cache_Read_ULong(h->cache, static_cast<U32>(at), &lbox);
    if (rc == 0) rc = JP2_Cache_Read_ULong(h->cache, static_cast<U32>(at + 4), &tbox);
    if (rc != 0) return rc;
    bool capture = tbox == box('r', 'e', 's', 'c');
    // Both kinds have one fixed size: 8 bytes of header and 10 of data.
    if (lbox != 18 || (!capture && tbox != box('r', 'e', 's', 'd'))) return JP2_ERR_RES_BOX;
    U8 f[10];
    U32 got = 0;
    rc = JP2_Cache_Read(h->cache, static_cast<U32>(at + 8), 10, &got, f);
    if (rc != 0) return rc;
    if (got != 10) return JP2_ERR_HEADER_DATA;
    JP2_Resolution_Values &r = h->out.res[capture ? 0 : 1];
    // Vertical comes before horizontal, as numerator and denominator, each high byte first. The
    // two exponents at the end are signed: 0xFE is 10 to the power -2.
    r.vn = static_cast<U16>(f[0] << 8 | f[1]);
    r.vd = static_cast<U16>(f[2] << 8 | f[3]);
    r.hn = static_cast<U16>(f[4] << 8 | f[5]);
    r.hd = static_cast<U16>(f[6] << 8 | f[7]);
    r.ve = static_cast<S8>(f[8]);
    r.he = static_cast<S8>(f[9]);
    at += 18;
  }
  return JP2_OK;
}

// Notes where a metadata box lies without reading its contents, except for the id of a UUID box.
// Other types are passed over without an error.
S32 list_box(JP2_Decomp *h, const Box &b, bool *stop) {
  JP2_Meta_List *list = nullptr;
  if (b.type == box('x', 'm', 'l', ' ')) list = &h->xml;
  else if (b.type == box('j', 'p', '2', 'i')) list = &h->ip;
  else if (b.type == box('u', 'u', 'i', 'd')) list = &h->uuid;
  else if (b.type == box('u', 'i', 'n', 'f')) list = &h->uinf;
  if (!list) return JP2_OK;
  // Position and length always give the contents as position + 8, length - 8.
  U32 pos = b.contents - 8;
  U32 len = b.length == 0 ? 0 : static_cast<U32>(b.length - (b.contents - b.start));
  // Length 0 is kept as the mark of an open-ended box, which box_data looks for.
  len = b.length == 0 ? 0 : len + 8;
  U8 id[16];
  if (list == &h->uuid) {
    U32 got = 0;
    S32 rc = JP2_Cache_Read(h->cache, b.contents, 16, &got, id);
    if (rc != 0) return rc;
    // A UUID box must hold its 16-byte id after the 8 header bytes. If not, stop is set and the
    // caller decides: the walk to the codestream fails, the later scan just ends.
    if (got != 16 || (b.length != 0 && len < 24)) {
      *stop = true;
      return JP2_OK;
    }
  }
  return JP2_File_Meta_Data_Add(h, list, pos, len, list == &h->uuid ? id : nullptr);
}
}  // namespace

// A light look for the component count that needs no handle, since JP2_Decompress_Start calls it
// before there is one. It returns 1 when found, 0 when not, and a negative error.
S32 JP2_File_Get_Number_Components(JP2_Cache *c, U16 *count) {
  U32 at = 0;
  S32 kind = is_jp2(c, &at);
  if (kind != 1) return kind;
  // Both loops draw on the same counter, so a file made of countless tiny boxes ends the search
  // after about 4096 steps, however they are nested.
  for (int guard = 0; guard < 4096; ++guard) {
    Box b;
    S32 rc = read_box(c, at, &b);
    if (rc == JP2_ERR_MEMORY) return rc;
    if (rc != 0) return 0;
    if (b.type == box('j', 'p', '2', 'h')) {
      U64 end = box_end(b);
      for (U64 sub = b.contents; sub + 8 <= end && guard < 4096; ++guard) {
        Box s;
        rc = read_box(c, static_cast<U32>(sub), &s);
        if (rc == JP2_ERR_MEMORY) return rc;
        if (rc != 0 || s.length == 0) return 0;
        if (s.type == box('i', 'h', 'd', 'r')) {
          // The count follows the height and the width, 4 bytes each, in the image header box.
          rc = JP2_Cache_Read_UShort(c, s.contents + 8, count);
          return rc == JP2_ERR_MEMORY ? rc : (rc == 0 ? 1 : 0);
        }
        sub += s.length;
      }
      return 0;
    }
    // The header box has to come before the codestream, and nothing can follow an open-ended box,
    // so there is no point in going on.
    if (b.length == 0 || b.type == box('j', 'p', '2', 'c')) return 0;
    U64 next = U64{at} + b.length;
    if (next > 0xFFFFFFFFu) return 0;
    at = static_cast<U32>(next);
  }
  return 0;
}

S32 JP2_Codestream_Get_Number_Components(JP2_Cache *c, U16 *count) {
  *count = 0;
  S32 found = JP2_File_Get_Number_Components(c, count);
  if (found < 0) return found;
  if (found != 1) {
    // The place of the count in a bare codestream: 2 bytes each for the start marker, the SIZ
    // marker, its length and the capabilities, then eight 4-byte sizes, which makes 40.
    S32 rc = JP2_Cache_Read_UShort(c, 40, count);
    if (rc != 0) return rc;
  }
  return (*count == 0 || *count > JP2_MAX_COMPONENTS) ? JP2_ERR_COMPONENTS : JP2_OK;
}

// Walks the top-level boxes up to the codestream, taking in the header's sub-boxes and listing
// metadata on the way. Whatever follows the codestream is left to JP2_File_Read_Additional_Boxes.
S32 JP2_Decomp_Read_To_Codestream_Box(JP2_Decomp *h) {
  JP2_Cache *c = h->cache;
  U32 at = 0;
  S32 kind = is_jp2(c, &at);
  if (kind < 0) return kind;
  if (kind == 0) {
    h->image->is_jp2 = 0;
    // A bare codestream begins at the very start of the input.
    h->codestream = 0;
    return JP2_OK;
  }
  h->image->is_jp2 = 1;
  h->box_pos = 12;
  for (;;) {
    Box b;
    S32 rc = read_box(c, at, &b);
    if (rc != 0) return rc;
    // Kept for the later scan: at the end they describe the codestream box, and the scan resumes
    // behind it. A length of 0 there means that nothing follows.
    h->box_pos = b.start;
    h->box_len = static_cast<U32>(b.length);
    if (b.type == box('j', 'p', '2', 'c')) {
      h->codestream = b.contents;
      return JP2_OK;
    }
    if (b.type == box('j', 'p', '2', 'h')) {
      U64 end = box_end(b);
      for (U64 sub = b.contents; sub + 8 <= end;) {
        Box s;
        rc = read_box(c, static_cast<U32>(sub), &s);
        if (rc != 0) return rc;
        // An open-ended sub-box leaves no way to find the next, so the header ends here without
        // being read further and without an error.
        if (s.length == 0) break;
        if (s.type == box('c', 'o', 'l', 'r')) rc = read_colr(h, s);
        else if (s.type == box('p', 'c', 'l', 'r')) rc = read_pclr(h, s);
        else if (s.type == box('c', 'm', 'a', 'p')) rc = read_cmap(h, s);
        else if (s.type == box('c', 'd', 'e', 'f')) rc = read_cdef(h, s);
        else if (s.type == box('r', 'e', 's', ' ')) rc = read_res(h, s);
        if (rc != 0) return rc;
        sub += s.length;
      }
    } else {
      bool stop = false;
      rc = list_box(h, b, &stop);
      if (rc != 0) return rc;
      if (stop) return JP2_ERR_CODESTREAM;
    }
    // A box that runs to the end before any codestream leaves none.
    if (b.length == 0) return JP2_ERR_CODESTREAM;
    // read_box refuses lengths of 1 to 7 and the open-ended case has returned above, so each turn
    // moves on by at least 8 bytes and the walk ends.
    U64 next = U64{at} + b.length;
    if (next > 0xFFFFFFFFu) return JP2_ERR_SHORT_READ;
    at = static_cast<U32>(next);
  }
}

// Lists the metadata boxes behind the codestream. It runs when metadata is first asked for, so
// that opening a file does not have to read past its image data; box_scan_done keeps the boxes
// from being listed twice.
S32 JP2_File_Read_Additional_Boxes(JP2_Decomp *h) {
  if (!h->image->is_jp2 || h->box_scan_done) return JP2_OK;
  for (;;) {
    if (h->box_len == 0) break;
    U64 next = U64{h->box_pos} + h->box_len;
    if (next > 0xFFFFFFFFu) break;
    Box b;
    // A header that cannot be read is taken as the end of the boxes. The image is already open, so
    // this is no error.
    if (read_box(h->cache, static_cast<U32>(next), &b) != 0) break;
    h->box_pos = b.start;
    h->box_len = static_cast<U32>(b.length);
    bool stop = false;
    S32 rc = list_box(h, b, &stop);
    if (rc != 0) return rc;
    if (stop) break;
  }
  h->box_scan_done = 1;
  return JP2_OK;
}

void JP2_File_Meta_Data_Init(JP2_Meta_List *list, S32 keeps_ids) {
  *list = JP2_Meta_List{};
  // Fixed for the life of the list, as it decides whether the blocks made by
  // JP2_File_Meta_Data_Add have room for ids.
  list->keeps_ids = keeps_ids;
}

S32 JP2_File_Meta_Data_Add(JP2_Decomp *h, JP2_Meta_List *l, U32 position, U32 length, const U8 *id) {
  if (l->keeps_ids && !id) return JP2_ERR_INTERNAL;
  if (l->count == l->capacity) {
    S32 cap = l->capacity + 32;
    S64 ids = l->keeps_ids ? 16 : 0;
    // Positions, lengths and then ids share one block, which grows by 32 entries at a time. At 32
    // entries it takes 256 bytes, or 768 with ids.
    auto *block = static_cast<U8 *>(JP2_Memory_Alloc(h->mem, S64{cap} * (8 + ids)));
    if (!block) return JP2_ERR_MEMORY;
    auto *pos = reinterpret_cast<U32 *>(block);
    auto *len = pos + cap;
    U8 *idv = block + 8 * S64{cap};
    // The three runs start at other places in the larger block, so they are copied one by one.
    // This has to happen before the old block is freed through position, its first run.
    if (l->position) {
      std::memcpy(pos, l->position, sizeof(U32) * static_cast<size_t>(l->count));
      std::memcpy(len, l->length, sizeof(U32) * static_cast<size_t>(l->count));
      if (ids) std::memcpy(idv, l->ids, 16 * static_cast<size_t>(l->count));
    }
    JP2_Memory_Free(h->mem, &l->position);
    l->position = pos;
    l->length = len;
    l->ids = ids ? idv : nullptr;
    l->capacity = cap;
  }
  l->position[l->count] = position;
  l->length[l->count] = length;
  if (l->keeps_ids) std::memcpy(l->ids + 16 * l->count, id, 16);
  ++l->count;
  return JP2_OK;
}

S32 JP2_File_Meta_Data_Free(JP2_Decomp *h, JP2_Meta_List *l) {
  S32 rc = JP2_Memory_Free(h->mem, &l->position);
  l->count = l->capacity = 0;
  return rc;
}

void JP2_File_CSpec_Init(JP2_CSpec_List *l) {
  *l = JP2_CSpec_List{};
  // Below the lowest precedence a signed byte can hold, -128, so the first colour box becomes
  // current. An index of -1 means that none has.
  l->best = -1000;
  l->current = -1;
}

namespace {
S32 add_cspec(JP2_Decomp *h, S32 code, S32 prec, S32 approx, U8 *icc, U32 icc_len) {
  JP2_CSpec_List &l = h->cspec;
  if (l.count == l.capacity) {
    S32 cap = l.capacity + 32;
    // code, approx, prec, length (S32 or U32), entries (3 S32), then pointers.
    S64 words = S64{cap} * 7;
    // Seven 4-byte words per entry and then the profile pointers. The capacity is a multiple of
    // 32, so the words fill a multiple of 896 bytes and the pointers start aligned.
    auto *block = static_cast<U8 *>(JP2_Memory_Alloc(h->mem, words * 4 + S64{cap} * static_cast<S64>(sizeof(U8 *))));
    if (!block) return JP2_ERR_MEMORY;
    auto *w = reinterpret_cast<S32 *>(block);
    auto *ptrs = reinterpret_cast<U8 **>(block + words * 4);
    S32 n = l.count;
    if (l.code) {
      std::memcpy(w, l.code, 4 * static_cast<size_t>(n));
      std::memcpy(w + cap, l.approx, 4 * static_cast<size_t>(n));
      std::memcpy(w + 2 * cap, l.prec, 4 * static_cast<size_t>(n));
      std::memcpy(w + 3 * cap, l.icc_length, 4 * static_cast<size_t>(n));
      std::memcpy(w + 4 * cap, l.entries, 12 * static_cast<size_t>(n));
      std::memcpy(ptrs, l.icc, sizeof(U8 *) * static_cast<size_t>(n));
    }
    // code is the start of the old block, so this releases the other arrays too. The profiles
    // themselves stay, because their pointers were copied.
    JP2_Memory_Free(h->mem, &l.code);
    l.code = w;
    l.approx = w + cap;
    l.prec = w + 2 * cap;
    l.icc_length = reinterpret_cast<U32 *>(w + 3 * cap);
    l.entries = w + 4 * cap;
    l.icc = ptrs;
    l.capacity = cap;
  }
  S32 i = l.count++;
  l.code[i] = code;
  l.approx[i] = approx;
  l.prec[i] = prec;
  l.icc_length[i] = icc_len;
  l.icc[i] = icc;
  // The same data again as triples, the form JP2_Decompress_GetColorSpec hands out.
  l.entries[3 * i] = code;
  l.entries[3 * i + 1] = prec;
  l.entries[3 * i + 2] = approx;
  return JP2_OK;
}

S32 make_current(JP2_Decomp *h, S32 index) {
  JP2_CSpec_List &l = h->cspec;
  JP2_Output &o = h->out;
  l.current = index;
  o.colour_space = l.code[index];
  // Cleared first, so that changing from a profile to an enumerated colour space leaves no old
  // profile behind.
  o.icc = nullptr;
  o.icc_length = 0;
  o.icc_restricted = o.icc_channels = 0;
  if (o.colour_space != JP2_CS_ICC) return JP2_OK;
  o.icc = l.icc[index];
  o.icc_length = l.icc_length[index];
  // The check also fills in icc_channels, which JP2_File_Build_Component_Map takes as the number
  // of colours. If it fails, the entry remains selected and the error is returned.
  return JP2_ICC_Check(nullptr, o.icc, o.icc_length, &o.icc_restricted, &o.icc_channels);
}
}  // namespace

// index counts the colour boxes in file order, the same order as the entries of
// JP2_Decompress_GetColorSpec. Precedence plays no part here.
S32 JP2_Decompress_SetColorSpec(JP2_Decomp_Handle h, S32 index) {
  if (!h || h->magic != JP2_MAGIC) return JP2_ERR_HANDLE;
  if (index < 0 || index >= h->cspec.count) return JP2_ERR_CSPEC_INDEX;
  return make_current(h, index);
}

S32 JP2_File_CSpec_Free(JP2_Decomp *h, JP2_CSpec_List *l) {
  // The profiles go first, because their pointers lie in the block that is freed after them.
  for (S32 i = 0; i < l->count; ++i) {
    S32 rc = JP2_Memory_Free(h->mem, &l->icc[i]);
    if (rc != 0) return rc;
  }
  S32 rc = JP2_Memory_Free(h->mem, &l->code);
  l->count = l->capacity = 0;
  return rc;
}

S32 JP2_File_Free_Header_Boxes(JP2_Decomp *h) {
  S32 rc = JP2_OK;
  if (h->palette) {
    // depth is the start of the block with the palette's arrays. It is reached through the palette
    // record, so that record is freed second.
    rc = JP2_Memory_Free(h->mem, &h->palette->depth);
    if (rc == 0) rc = JP2_Memory_Free(h->mem, &h->palette);
  }
  if (rc == 0) rc = JP2_Memory_Free(h->mem, &h->cmap);
  if (rc == 0) rc = JP2_Memory_Free(h->mem, &h->cdef);
  if (rc == 0) rc = JP2_Memory_Free(h->mem, &h->channels);
  return rc;
}

// Decides which component each output channel comes from and what it means. Colours come first in
// association order, then opacity, then what is left over. It needs the header boxes, the current
// colour space and the component depths.
S32 JP2_File_Build_Component_Map(JP2_Decomp *h) {
  JP2_Image *img = h->image;
  JP2_Output &o = h->out;
  if (o.lab_defaults) {
    // The default offset is half the range of the component: a depth of 8 gives 128. The sign of
    // the stored precision is dropped, a missing component counts as 8 bits, and the limit of 30
    // keeps the shift within S32.
    auto half_range = [&](int k) {
      S32 d = k < img->csiz ? static_cast<S8>(img->precision[k]) : 8;
      d = d < 0 ? -d : d;
      return d > 0 ? S32{1} << std::min(d - 1, 30) : 1;
    };
    o.lab[3] = half_range(1);
    o.lab[5] = half_range(2);
  }
  JP2_Palette *pal = h->palette;
  // A palette and a component map make sense only together, so one without the other is refused.
  if (pal && !h->cmap) return JP2_ERR_PCLR_NO_CMAP;
  if (h->cmap && !pal) return JP2_ERR_CMAP_NO_PCLR;
  S32 colours = 0;
  switch (o.colour_space) {
    case JP2_CS_GREY: colours = 1; break;
    case JP2_CS_SRGB:
    case JP2_CS_SYCC:
    case JP2_CS_CIELAB: colours = 3; break;
    case JP2_CS_CMYK: colours = 4; break;
    case JP2_CS_ICC: colours = o.icc_channels; break;
    default: colours = 0; break;
  }
  S32 csiz = img->csiz;
  // The palette's columns take the place of the one component that holds the index: 3 columns with
  // 2 components give 3 + 2 - 1 = 4 channels.
  S32 total = pal ? pal->columns + csiz - 1 : csiz;
  h->channels = JP2_Alloc_Array<JP2_Channel>(h->mem, total);
  o.order = JP2_Alloc_Array<U32>(h->mem, total);
  if (!h->channels || !o.order) return JP2_ERR_MEMORY;
  S32 n = 0;
  auto *placed = JP2_Alloc_Array<U8>(h->mem, csiz);
  if (!placed) return JP2_ERR_MEMORY;
  // Fills channels and order at the same position, which keeps the two in step, and marks the
  // component so that the last pass skips it.
  auto put = [&](S32 comp, S32 type, S32 asoc) {
    if (n >= total) return;
    h->channels[n] = JP2_Channel{type, asoc};
    o.order[n] = static_cast<U32>(comp);
    ++n;
    placed[comp] = 1;
  };
  // Finds the next definition for an association, either colour (type 0) or opacity (1 or 2). cn
  // receives the index of the record, not the channel number in it, and is left alone when nothing
  // is found.
  auto find_def = [&](S32 asoc, bool colour, S32 from, S32 *cn) {
    for (S32 i = from; i < h->cdef_count; ++i) {
      S32 typ = h->cdef[3 * i + 1];
      if (h->cdef[3 * i + 2] == asoc && (colour ? typ == 0 : (typ == 1 || typ == 2))) {
        *cn = i;
        return true;
      }
    }
    return false;
  };
  S32 rc = JP2_OK;
  if (pal) {
    // The first mapping through the palette names the component of the index.
    S32 index_comp = -1;
    for (S32 i = 0; i < h->cmap_count && index_comp < 0; ++i)
      if (h->cmap[4 * i + 1] == 1) index_comp = h->cmap[4 * i];
    if (index_comp < 0 || index_comp >= csiz) rc = JP2_ERR_CMAP;
    auto *used = JP2_Alloc_Array<U8>(h->mem, pal->columns);
    auto *cols = JP2_Alloc_Array<S32>(h->mem, pal->columns);
    auto *types = JP2_Alloc_Array<JP2_Channel>(h->mem, pal->columns);
    if (rc == 0 && (!used || !cols || !types)) rc = JP2_ERR_MEMORY;
    S32 k = 0;
    // Claims the palette column behind a mapping as the next channel. A direct mapping, a column
    // out of range or one already claimed is an error, so no column is used twice.
    auto take = [&](S32 entry, S32 type, S32 asoc) {
      if (entry < 0 || entry >= h->cmap_count || h->cmap[4 * entry + 1] != 1) return JP2_ERR_CMAP;
      S32 col = h->cmap[4 * entry + 2];
      if (col >= pal->columns || used[col]) return JP2_ERR_CMAP;
      used[col] = 1;
      cols[k] = col;
      types[k++] = JP2_Channel{type, asoc};
      return JP2_OK;
    };
    if (rc == 0 && h->cdef_count > 0) {
      // Each colour of the colour space needs a definition of its own; one missing makes the whole
      // map fail.
      for (S32 i = 1; i <= colours && rc == 0; ++i) {
        S32 d;
        if (!find_def(i, true, 0, &d)) rc = JP2_ERR_CDEF;
        else rc = take(h->cdef[3 * d], 0, i);
      }
      // Association 0 stands for the image as a whole, the others for a single colour, so opacity
      // for everything comes ahead of opacity for colour 1.
      for (S32 a = 0; a <= colours && rc == 0; ++a) {
        S32 d = -1;
        // Searching on from d + 1 finds further records with the same association and makes the
        // loop end.
        while (find_def(a, false, d + 1, &d)) {
          S32 cn = h->cdef[3 * d];
          if (cn < h->cmap_count && h->cmap[4 * cn + 1] == 1 && rc == 0) rc = take(cn, h->cdef[3 * d + 1], a);
        }
      }
    } else {
      // Without definitions the mappings are taken as the colours in their own order: entry 0 is
      // colour 1, and so on.
      for (S32 i = 0; i < colours && rc == 0; ++i) rc = take(i, 0, i + 1);
    }
    // Unclaimed columns are added at the end as unspecified, so k then equals the number of
    // columns and the reordering below covers the whole palette.
    for (S32 col = 0; col < pal->columns && rc == 0; ++col)
      if (!used[col]) {
        cols[k] = col;
        types[k++] = JP2_Channel{0xFFFF, 0};
      }
    if (rc == 0) {
      // Reorder the palette's columns into channel order.
      U8 depth[256], sign[256];
      S32 *vals[256];
      // Copied out first, because writing in place would overwrite columns still to be read. If
      // cols is 2, 0, 1, channel 0 gets column 2. The count comes from one byte, so 256 slots are
      // enough.
      for (S32 j = 0; j < k; ++j) {
        depth[j] = pal->depth[cols[j]];
        sign[j] = pal->is_signed[cols[j]];
        vals[j] = pal->values[cols[j]];
      }
      for (S32 j = 0; j < k; ++j) {
        pal->depth[j] = depth[j];
        pal->is_signed[j] = sign[j];
        pal->values[j] = vals[j];
        // The channels made from the palette share one source component, the one holding the
        // index; they differ in the column looked up.
        put(index_comp, types[j].type, types[j].asoc);
      }
    }
    JP2_Memory_Free(h->mem, &used);
    JP2_Memory_Free(h->mem, &cols);
    JP2_Memory_Free(h->mem, &types);
  } else if (h->cdef_count > 0) {
    // The definitions set the order, not the component numbers: if component 2 is associated with
    // colour 1, it becomes channel 0.
    for (S32 i = 1; i <= colours && rc == 0; ++i) {
      S32 d;
      if (!find_def(i, true, 0, &d) || h->cdef[3 * d] >= csiz) rc = JP2_ERR_CDEF;
      else put(h->cdef[3 * d], 0, i);
    }
    for (S32 a = 0; a <= colours && rc == 0; ++a) {
      S32 d = -1;
      while (find_def(a, false, d + 1, &d)) {
        if (h->cdef[3 * d] >= csiz) {
          rc = JP2_ERR_CDEF;
          break;
        }
        // A component that already has a channel, as a colour or as opacity, is not given a second
        // one.
        if (!placed[h->cdef[3 * d]]) put(h->cdef[3 * d], h->cdef[3 * d + 1], a);
      }
    }
  }
  if (rc == 0) {
    S32 colour_placed = n;
    for (S32 comp = 0; comp < csiz; ++comp) {
      if (placed[comp]) continue;
      // With neither definitions nor a palette, the leading components are the colours. Four
      // components in sRGB give colours 1 to 3 for components 0 to 2, and component 3 is left
      // unspecified.
      if (h->cdef_count == 0 && !pal && colour_placed < colours) {
        put(comp, 0, ++colour_placed);
      } else {
        put(comp, 0xFFFF, 0);
      }
    }
  }
  JP2_Memory_Free(h->mem, &placed);
  // order_count is the limit JP2_Decompress_GetProp checks its channel argument against.
  h->channel_count = n;
  o.order_count = n;
  return rc;
}

// ---- the metadata getters ----
namespace {
bool bad(JP2_Decomp *h) { return !h || h->magic != JP2_MAGIC; }

// scan is for lists fed by boxes, as some may lie behind the codestream. The COM list is counted
// as it stands.
S32 count_of(JP2_Decomp *h, JP2_Meta_List *list, S32 *count, bool scan) {
  if (!count) return JP2_ERR_NULL_POINTER;
  *count = 0;
  if (scan) {
    S32 rc = JP2_File_Read_Additional_Boxes(h);
    if (rc != 0) return rc;
  }
  *count = list->count;
  return JP2_OK;
}

// Reads length bytes at offset into the handle's scratch buffer: 10 when fewer arrive.
S32 into_scratch(JP2_Decomp *h, U32 offset, U64 length, U32 *got) {
  // Cut short so that the read does not run past the last 32-bit offset. The result is still
  // compared with the full length, so a cut read is reported as short.
  U32 want = static_cast<U32>(std::min<U64>(length, 0xFFFFFFFFu - U64{offset}));
  // The handle has one scratch buffer for its metadata getters, so a pointer handed out earlier
  // must not be used after the next fetch.
  S32 rc = JP2_Cache_Read_Bounded(h->cache, offset, want, &h->scratch, &h->scratch_cap, got);
  if (rc != 0) return rc;
  return *got < length ? JP2_WARN_SHORT_DATA : JP2_OK;
}

// The contents of the index-th box of a list (skip bytes of it left out).
S32 box_data(JP2_Decomp *h, JP2_Meta_List *list, S32 index, U32 skip, U8 **data, U32 *length) {
  if (!data || !length) return JP2_ERR_NULL_POINTER;
  *data = nullptr;
  *length = 0;
  S32 rc = JP2_File_Read_Additional_Boxes(h);
  if (rc != 0) return rc;
  if (index < 0 || index >= list->count) return JP2_ERR_META_INDEX;
  // Listed positions are 8 bytes ahead of the contents. skip leaves out the id of a UUID box: with
  // a listed length of 52 and skip 16, 28 bytes remain.
  U64 start = U64{list->position[index]} + 8 + skip;
  // A box of length 0 runs to the end of the input: the bounded read finds it.
  U64 len = list->length[index] == 0 ? 0xFFFFFFFFull - start
                                     : (list->length[index] >= 8 + skip ? list->length[index] - 8 - skip : 0);
  if (start > 0xFFFFFFFFu) return JP2_ERR_META_INDEX;
  U32 got = 0;
  rc = into_scratch(h, static_cast<U32>(start), len, &got);
  // An open-ended box asks for more than the input holds, so a short read is expected here and not
  // worth a warning.
  if (list->length[index] == 0 && rc == JP2_WARN_SHORT_DATA) rc = JP2_OK;
  // Only negative codes are failures. A short-data warning still hands over the bytes that
  // arrived.
  if (rc < 0) return rc;
  *data = h->scratch;
  *length = got;
  return rc;
}
}  // namespace

S32 JP2_Decompress_GetColorSpec(JP2_Decomp_Handle h, S32 *count, const S32 **entries) {
  if (count) *count = 0;
  if (entries) *entries = nullptr;
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!count || !entries) return JP2_ERR_NULL_POINTER;
  JP2_CSpec_List &l = h->cspec;
  // Worked out from code on each call, so that repeated calls do not add the palette's 1 again.
  for (S32 i = 0; i < l.count; ++i) l.entries[3 * i] = l.code[i] + (h->palette ? 1 : 0);
  *count = l.count;
  *entries = l.entries;
  return JP2_OK;
}

S32 JP2_Decompress_GetICC(JP2_Decomp_Handle h, U8 **profile, U32 *length) {
  if (profile) *profile = nullptr;
  if (length) *length = 0;
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!profile || !length) return JP2_ERR_NULL_POINTER;
  if (h->out.colour_space != JP2_CS_ICC || !h->out.icc) return JP2_ERR_COLOUR_SPACE;
  // Refreshes the caller's copy from the untouched one, so changes made to an earlier result are
  // undone, also for those still holding that pointer.
  std::memcpy(h->out.icc + h->out.icc_length, h->out.icc, h->out.icc_length);
  *profile = h->out.icc + h->out.icc_length;
  *length = h->out.icc_length;
  return JP2_OK;
}

S32 JP2_Decompress_GetLAB(JP2_Decomp_Handle h, S32 *values7) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (h->out.colour_space != JP2_CS_CIELAB) return JP2_ERR_COLOUR_SPACE;
  if (!values7) return JP2_ERR_NULL_POINTER;
  std::memcpy(values7, h->out.lab, sizeof h->out.lab);
  return JP2_OK;
}

S32 JP2_Decompress_GetPalette(JP2_Decomp_Handle h, const JP2_Palette **palette) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!palette) return JP2_ERR_NULL_POINTER;
  *palette = h->palette;
  return JP2_OK;
}

S32 JP2_Decompress_GetChannelDefs(JP2_Decomp_Handle h, const JP2_Channel **channels, S32 *count) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!channels || !count) return JP2_ERR_NULL_POINTER;
  *channels = h->channels;
  *count = h->channel_count;
  return JP2_OK;
}

namespace {
// For example n 11811, d 1, e 0, m 254 and s -4: the numerator is 2999994, the divisor grows to
// 10000, and the rounded result is 300.
U32 resolution(U16 n, U16 d, S8 e, S32 m, S32 s) {
  S32 p = e + s;
  // Wide arithmetic: n x m x 10^p / d, rounded; clipped to 32 bits.
  unsigned __int128 num = static_cast<unsigned __int128>(n) * static_cast<U32>(m);
  unsigned __int128 den = d;
  // A value of at most 2^100 can still be multiplied by 10 within 128 bits. The limit also ends
  // the loops early when the exponent is large.
  constexpr unsigned __int128 LIMIT = static_cast<unsigned __int128>(1) << 100;
  for (S32 i = 0; i < p; ++i) {
    num *= 10;
    if (num > LIMIT) return 0xFFFFFFFFu;
  }
  for (S32 i = 0; i < -p; ++i) {
    den *= 10;
    // The numerator is not scaled when the power is negative and stays far below this divisor, so
    // the result would round to 0.
    if (den > LIMIT) return 0;
  }
  // Half the divisor rounds to nearest; (d + 1) / 2 would add 1 to every
  // exact value of divisor 1 (3780 pixels per metre read as 3781).
  unsigned __int128 v = (num + den / 2) / den;
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<U32>(v);
}
}  // namespace

S32 JP2_Decompress_GetResolution(JP2_Decomp_Handle h, U32 *vertical, U32 *horizontal, S32 *raw6, S32 unit, S32 kind) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!vertical || !horizontal) return JP2_ERR_NULL_POINTER;
  *vertical = *horizontal = 0;
  if (kind != 0 && kind != 1) return JP2_ERR_RES_KIND;
  // For each unit, the factor and the power of ten that are applied to the stored value.
  static constexpr S32 M[3] = {254, 100, 1}, S[3] = {-4, 0, 0};
  if (unit < 0 || unit > 2) return JP2_ERR_RES_UNIT;
  JP2_Resolution_Values r = h->out.res[kind];
  // All zero means that no box of this kind gave values. With divisors of 1 the results are 0 and
  // the raw numbers read 0/1. r is a copy, so the handle keeps its zeros.
  if (r.vd == 0 && r.vn == 0 && r.hd == 0 && r.hn == 0) r.vd = r.hd = 1;
  if (raw6) {
    raw6[0] = r.vn, raw6[1] = r.vd, raw6[2] = r.ve;
    raw6[3] = r.hn, raw6[4] = r.hd, raw6[5] = r.he;
  }
  // A zero divisor in either direction leaves both results at 0, though raw6 already has the
  // stored numbers.
  if (r.vd == 0 || r.hd == 0) return JP2_OK;
  *vertical = resolution(r.vn, r.vd, r.ve, M[unit], S[unit]);
  *horizontal = resolution(r.hn, r.hd, r.he, M[unit], S[unit]);
  return JP2_OK;
}

S32 JP2_Decompress_GetXML_Num(JP2_Decomp_Handle h, S32 *n) { return bad(h) ? JP2_ERR_HANDLE : count_of(h, &h->xml, n, true); }
S32 JP2_Decompress_GetIP_Num(JP2_Decomp_Handle h, S32 *n) { return bad(h) ? JP2_ERR_HANDLE : count_of(h, &h->ip, n, true); }
S32 JP2_Decompress_GetUUID_Num(JP2_Decomp_Handle h, S32 *n) {
  return bad(h) ? JP2_ERR_HANDLE : count_of(h, &h->uuid, n, true);
}
S32 JP2_Decompress_GetUUID_Info_Num(JP2_Decomp_Handle h, S32 *n) {
  return bad(h) ? JP2_ERR_HANDLE : count_of(h, &h->uinf, n, true);
}
S32 JP2_Decompress_GetCOM_Num(JP2_Decomp_Handle h, S32 *n) {
  return bad(h) ? JP2_ERR_HANDLE : count_of(h, &h->com, n, false);
}

S32 JP2_Decompress_GetXML_Data(JP2_Decomp_Handle h, S32 index, U8 **data, U32 *length) {
  return bad(h) ? JP2_ERR_HANDLE : box_data(h, &h->xml, index, 0, data, length);
}
S32 JP2_Decompress_GetIP_Data(JP2_Decomp_Handle h, S32 index, U8 **data, U32 *length) {
  return bad(h) ? JP2_ERR_HANDLE : box_data(h, &h->ip, index, 0, data, length);
}
S32 JP2_Decompress_GetUUID_Data(JP2_Decomp_Handle h, S32 index, U8 **data, U32 *length) {
  // The id is left out of the data; JP2_Decompress_GetUUID_Id returns it.
  return bad(h) ? JP2_ERR_HANDLE : box_data(h, &h->uuid, index, 16, data, length);
}

S32 JP2_Decompress_GetUUID_Id(JP2_Decomp_Handle h, S32 index, U8 *uuid16) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!uuid16) return JP2_ERR_NULL_POINTER;
  // The scan comes before the index is checked, as it may add UUID boxes from behind the
  // codestream.
  S32 rc = JP2_File_Read_Additional_Boxes(h);
  if (rc != 0) return rc;
  if (index < 0 || index >= h->uuid.count) return JP2_ERR_META_INDEX;
  std::memcpy(uuid16, h->uuid.ids + 16 * index, 16);
  return JP2_OK;
}

S32 JP2_Decompress_GetCOM_Data(JP2_Decomp_Handle h, S32 index, S16 *rcom, U8 **text, U32 *length) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!rcom || !text || !length) return JP2_ERR_NULL_POINTER;
  *rcom = 0;
  *text = nullptr;
  *length = 0;
  if (index < 0 || index >= h->com.count) return JP2_ERR_META_INDEX;
  U32 lcom = h->com.length[index];
  U32 got = 0;
  // The 4 bytes skipped are the marker and its length field. That length counts its own 2 bytes,
  // so 12 means 10 bytes to read: 2 for the registration value and 8 of text.
  S32 rc = into_scratch(h, h->com.position[index] + 4, lcom >= 2 ? lcom - 2 : 0, &got);
  if (rc < 0) return rc;
  if (got >= 2) {
    *rcom = static_cast<S16>(h->scratch[0] << 8 | h->scratch[1]);
    *text = h->scratch + 2;
    *length = got - 2;
  } else {
    *text = h->scratch;
  }
  return rc;
}

S32 JP2_Decompress_GetUUID_Info_Data(JP2_Decomp_Handle h, S32 index, U8 **uuids, S16 *count, U8 **url,
                                     U32 *url_length) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!uuids || !count || !url || !url_length) return JP2_ERR_NULL_POINTER;
  *uuids = nullptr;
  *count = 0;
  *url = nullptr;
  *url_length = 0;
  U8 *data;
  U32 len;
  S32 rc = box_data(h, &h->uinf, index, 0, &data, &len);
  if (rc < 0) return rc;
  // A UUID list box (header, NU, NU UUIDs), then a URL box (header, version and flags, the text).
  if (len < 10) return JP2_WARN_SHORT_DATA;
  // The count follows the 8 header bytes of the inner list box, high byte first, and the ids start
  // at offset 10.
  U32 nu = static_cast<U32>(data[8] << 8 | data[9]);
  // Only the UUIDs that arrived are handed out.
  U32 whole = std::min<U32>(nu, (len - 10) / 16);
  *uuids = data + 10;
  *count = static_cast<S16>(whole);
  // With ids missing, the URL box behind them cannot have arrived either.
  if (whole < nu) return JP2_WARN_SHORT_DATA;
  // 22 is 8 + 2 for the list box's header and count, plus 8 + 4 for the URL box's header, version
  // and flags. With 2 ids the text starts at 54.
  U64 at = 22 + 16 * U64{nu};
  if (at > len) return JP2_WARN_SHORT_DATA;
  *url = data + at;
  *url_length = len - static_cast<U32>(at);
  return rc;
}

namespace {
constexpr U8 IPTC_UUID[16] = {0x33, 0xC7, 0xA4, 0xD2, 0xB8, 0x1D, 0x47, 0x23,
                              0xA0, 0xBA, 0xF1, 0xA3, 0xE0, 0x97, 0xAD, 0x38};

// The index in the UUID list of the n-th IPTC box, or the number of them when there are fewer.
S32 iptc_index(JP2_Decomp *h, S32 n, S32 *found) {
  *found = 0;
  // found goes up on a match alone, since the comparison is tested first. No match number equals
  // -1, so passing n as -1 runs through the whole list and leaves the total in found.
  for (S32 i = 0; i < h->uuid.count; ++i)
    if (std::memcmp(h->uuid.ids + 16 * i, IPTC_UUID, 16) == 0 && (*found)++ == n) return i;
  return -1;
}
}  // namespace

S32 JP2_Decompress_GetIPTC_Num(JP2_Decomp_Handle h, S32 *n) {
  if (bad(h)) return JP2_ERR_HANDLE;
  // Used for its null check and its scan of the remaining boxes; the UUID count it stores in n is
  // replaced by the IPTC count below.
  S32 rc = count_of(h, &h->uuid, n, true);
  if (rc != 0) return rc;
  iptc_index(h, -1, n);
  return JP2_OK;
}

S32 JP2_Decompress_GetIPTC_Data(JP2_Decomp_Handle h, S32 index, U8 **data, U32 *length) {
  if (bad(h)) return JP2_ERR_HANDLE;
  if (!data || !length) return JP2_ERR_NULL_POINTER;
  *data = nullptr;
  *length = 0;
  S32 rc = JP2_File_Read_Additional_Boxes(h);
  if (rc != 0) return rc;
  S32 found;
  // A negative index is caught here, because iptc_index would take -1 as a request to count. The
  // result is a position in the UUID list, which is what box_data expects.
  S32 i = index < 0 ? -1 : iptc_index(h, index, &found);
  if (i < 0) return JP2_ERR_META_INDEX;
  return box_data(h, &h->uuid, i, 16, data, length);
}
