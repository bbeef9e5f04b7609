// The ICC profile check: is a profile well formed, how many colour channels
// does it describe, and is it a restricted (monochrome or three-component
// matrix-based input) profile.
#include <initializer_list>

#include "jp2_internal.h"

namespace {
constexpr U32 sig(char a, char b, char c, char d) {
  return U32(U8(a)) << 24 | U32(U8(b)) << 16 | U32(U8(c)) << 8 | U32(U8(d));
}
U32 be32(const U8 *p) { return U32{p[0]} << 24 | U32{p[1]} << 16 | U32{p[2]} << 8 | p[3]; }
U16 be16(const U8 *p) { return static_cast<U16>(p[0] << 8 | p[1]); }

S32 channels_of(U32 cs) {
  switch (cs) {
    case sig('G', 'R', 'A', 'Y'): return 1;
    case sig('2', 'C', 'L', 'R'): return 2;
    case sig('R', 'G', 'B', ' '):
    case sig('X', 'Y', 'Z', ' '):
    case sig('L', 'a', 'b', ' '):
    case sig('L', 'u', 'v', ' '):
    case sig('Y', 'C', 'b', 'r'):
    case sig('Y', 'x', 'y', ' '):
    case sig('H', 'S', 'V', ' '):
    case sig('H', 'L', 'S', ' '):
    case sig('C', 'M', 'Y', ' '):
    case sig('3', 'C', 'L', 'R'): return 3;
    case sig('C', 'M', 'Y', 'K'):
    case sig('4', 'C', 'L', 'R'): return 4;
    default: break;
  }
  // 'nCLR' with n from 5 to 9 and A to F.
  if ((cs & 0xFFFFFFu) == (sig('0', 'C', 'L', 'R') & 0xFFFFFFu)) {
    char n = static_cast<char>(cs >> 24);
    if (n >= '5' && n <= '9') return n - '0';
    if (n >= 'A' && n <= 'F') return n - 'A' + 10;
  }
  return 0;
}

bool has_tag(const U8 *profile, U32 count, U32 tag) {
  for (U32 i = 0; i < count; ++i)
    if (be32(profile + 132 + 12 * i) == tag) return true;
  return false;
}
}  // namespace

S32 JP2_ICC_Check(JP2_ICC_Header *h, const U8 *p, U32 length, S32 *restricted, S32 *channels) {
  *restricted = 0;
  *channels = 0;
  if (!p || length < 128) return JP2_ERR_ICC;
  JP2_ICC_Header local{};
  if (!h) h = &local;
  h->size = be32(p);
  if (h->size > length) return JP2_ERR_ICC;
  h->cmm = be32(p + 4);
  h->version = be32(p + 8);
  h->device_class = be32(p + 12);
  h->colour_space = be32(p + 16);
  h->pcs = be32(p + 20);
  for (int i = 0; i < 6; ++i) h->date[i] = be16(p + 24 + 2 * i);
  h->signature = be32(p + 36);
  h->platform = be32(p + 40);
  h->flags = be32(p + 44);
  h->manufacturer = be32(p + 48);
  h->model = be32(p + 52);
  h->attributes[0] = be32(p + 56);
  h->attributes[1] = be32(p + 60);
  h->intent = be32(p + 64);
  for (int i = 0; i < 3; ++i) h->illuminant[i] = static_cast<S32>(be32(p + 68 + 4 * i));
  h->creator = be32(p + 80);
  for (int i = 0; i < 16; ++i) h->id[i] = p[84 + i];
  S32 n = channels_of(h->colour_space);
  if (n == 0) return JP2_ERR_ICC;
  if (h->pcs != sig('X', 'Y', 'Z', ' ') && h->pcs != sig('L', 'a', 'b', ' ')) return JP2_ERR_ICC;
  if (h->signature != sig('a', 'c', 's', 'p')) return JP2_ERR_ICC;
  S32 restr = 0;
  if (h->device_class == sig('s', 'c', 'n', 'r') && h->pcs == sig('X', 'Y', 'Z', ' ') && (n == 1 || n == 3)) {
    if (length <= 131) return JP2_ERR_ICC;
    U32 count = be32(p + 128);
    if (U64{length} < 132 + 12 * U64{count}) return JP2_ERR_ICC;
    if (n == 1) {
      restr = has_tag(p, count, sig('k', 'T', 'R', 'C'));
    } else {
      restr = 1;
      for (U32 t : {sig('r', 'T', 'R', 'C'), sig('g', 'T', 'R', 'C'), sig('b', 'T', 'R', 'C'), sig('r', 'X', 'Y', 'Z'),
                    sig('g', 'X', 'Y', 'Z'), sig('b', 'X', 'Y', 'Z')})
        if (!has_tag(p, count, t)) restr = 0;
    }
  }
  *channels = n;
  *restricted = restr;
  return JP2_OK;
}

S32 JP2_General_CheckICC(const U8 *profile, U32 length, S32 *usable, S32 *restricted, S32 *channels) {
  S32 dummy_r = 0, dummy_c = 0;
  if (!restricted) restricted = &dummy_r;
  if (!channels) channels = &dummy_c;
  if (usable) *usable = 0;
  JP2_ICC_Header h{};
  S32 rc = JP2_ICC_Check(&h, profile, length, restricted, channels);
  if (rc == 0 && usable) {
    *usable = (*restricted || h.colour_space == sig('G', 'R', 'A', 'Y') || h.colour_space == sig('R', 'G', 'B', ' ') ||
               h.colour_space == sig('Y', 'C', 'b', 'r'))
                  ? 1
                  : 0;
  }
  return rc;
}
