// The ICC profile check: is a profile well formed, how many colour channels
// does it describe, and is it a restricted (monochrome or three-component
// matrix-based input) profile.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "jp2_internal.h"

namespace {
// Packs four characters with the first in the top byte, the same order be32 reads from a profile,
// so the two compare directly: 'GRAY' is 0x47524159. Being constexpr, it can serve as a case
// label.
constexpr U32 sig(char a, char b, char c, char d) {
  return U32(U8(a)) << 24 | U32(U8(b)) << 16 | U32(U8(c)) << 8 | U32(U8(d));
}
// Assembles the value byte by byte, so neither the host's byte order nor the alignment of p
// matters. The caller must have made sure that four bytes are there.
U32 be32(const U8 *p) { return U32{p[0]} << 24 | U32{p[1]} << 16 | U32{p[2]} << 8 | p[3]; }
U16 be16(const U8 *p) { return static_cast<U16>(p[0] << 8 | p[1]); }

// Answers 0 for a colour space it does not know, which JP2_ICC_Check turns into a failure.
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
    // 'ACLR' gives 'A' - 'A' + 10 = 10 channels. The digits 2 to 4 were answered by the switch,
    // and other leading characters, such as '1', fall through to 0.
    char n = static_cast<char>(cs >> 24);
    if (n >= '5' && n <= '9') return n - '0';
    if (n >= 'A' && n <= 'F') return n - 'A' + 10;
  }
  return 0;
}

// The tag table has its count at byte 128 and 12-byte entries from byte 132, each starting with
// the tag's signature. Only the signature is compared; the caller must first have checked that
// count entries fit in the profile.
bool has_tag(const U8 *profile, U32 count, U32 tag) {
  for (U32 i = 0; i < count; ++i)
    if (be32(profile + 132 + 12 * i) == tag) return true;
  return false;
}
}  // namespace

// Both outputs are cleared first and set only at the very end, so a refused profile leaves them at
// 0. The header record is filled as the checks go, so after a failure it may hold some or all of
// the fields.
S32 JP2_ICC_Check(JP2_ICC_Header *h, const U8 *p, U32 length, S32 *restricted, S32 *channels) {
  *restricted = 0;
  *channels = 0;
  // The fixed header takes 128 bytes, so this one test covers all the header reads below, the last
  // of which ends at byte 99.
  if (!p || length < 128) return JP2_ERR_ICC;
  JP2_ICC_Header local{};
  if (!h) h = &local;
  h->size = be32(p);
  // The declared size may be smaller than the buffer, but not larger. Later bounds use length, not
  // this size.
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
  // Only an input profile with an XYZ connection space and one or three channels can be
  // restricted. Any other profile that got this far still succeeds, with restricted at 0 and its
  // tag table unread.
  if (h->device_class == sig('s', 'c', 'n', 'r') && h->pcs == sig('X', 'Y', 'Z', ' ') && (n == 1 || n == 3)) {
    if (length <= 131) return JP2_ERR_ICC;
    U32 count = be32(p + 128);
    // The sum is done in 64 bits because a huge count would wrap in 32: 0x15555556 entries of 12
    // bytes come to 2^32 + 8, which would look like 8.
    if (U64{length} < 132 + 12 * U64{count}) return JP2_ERR_ICC;
    if (n == 1) {
      restr = has_tag(p, count, sig('k', 'T', 'R', 'C'));
    } else {
      // Starts as restricted, and one missing tag clears it: all three curves and all three matrix
      // columns must be present.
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
  // A well-formed profile need not be usable: an output profile in CMYK returns success with 4
  // channels, yet usable stays 0.
  if (rc == 0 && usable) {
    *usable = (*restricted || h.colour_space == sig('G', 'R', 'A', 'Y') || h.colour_space == sig('R', 'G', 'B', ' ') ||
               h.colour_space == sig('Y', 'C', 'b', 'r'))
                  ? 1
                  : 0;
  }
  return rc;
}

namespace {
const char *class_name(U32 c) {
  switch (c) {
    case sig('a', 'b', 's', 't'): return "Abstract";
    case sig('l', 'i', 'n', 'k'): return "DeviceLink";
    case sig('m', 'n', 't', 'r'): return "Display Device";
    case sig('n', 'm', 'c', 'l'): return "Named Color";
    case sig('p', 'r', 't', 'r'): return "Output Device";
    case sig('s', 'c', 'n', 'r'): return "Input Device";
    case sig('s', 'p', 'a', 'c'): return "ColorSpace Conversion";
    default: return "Unknown";
  }
}

// Null for an unknown signature lets the caller print an error line instead of a name.
const char *platform_name(U32 p) {
  switch (p) {
    case sig('A', 'P', 'P', 'L'): return "Apple Computer, Inc.";
    case sig('M', 'S', 'F', 'T'): return "Microsoft Corporation";
    case sig('S', 'G', 'I', ' '): return "Silicon Graphics, Inc.";
    case sig('S', 'U', 'N', 'W'): return "Sun Microsystems, Inc.";
    case sig('T', 'G', 'N', 'T'): return "Taligent, Inc.";
    default: return nullptr;
  }
}

const char *tag_name(U32 t) {
  switch (t) {
    case sig('r', 'T', 'R', 'C'): return "Red TRC";
    case sig('g', 'T', 'R', 'C'): return "Green TRC";
    case sig('b', 'T', 'R', 'C'): return "Blue TRC";
    case sig('k', 'T', 'R', 'C'): return "Gray TRC";
    case sig('r', 'X', 'Y', 'Z'): return "Red matrix column";
    case sig('g', 'X', 'Y', 'Z'): return "Green matrix column";
    case sig('b', 'X', 'Y', 'Z'): return "Blue matrix column";
    default: return "";
  }
}

// A signature as text without its trailing blanks.
std::string sig_text(U32 s) {
  std::string t;
  // The cast keeps just the low byte of each shift, so no mask is needed. 'RGB ' ends up as "RGB"
  // after the trimming below.
  for (int i = 24; i >= 0; i -= 8) t += static_cast<char>(s >> i);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

char ch(U32 s, int byte) { return static_cast<char>(s >> (24 - 8 * byte)); }

// Closes the log on every return path of JP2_ICC_Parse; f is null when the file could not be
// opened.
struct File {
  FILE *f;
  ~File() {
    if (f) std::fclose(f);
  }
};
}  // namespace

// The log is opened before the profile is checked, so an earlier log.txt is emptied even when this
// profile is then refused.
S32 JP2_ICC_Parse(const U8 *p, U32 length) {
  File log{std::fopen("log.txt", "w")};
  JP2_ICC_Header h{};
  S32 restricted, channels;
  S32 rc = JP2_ICC_Check(&h, p, length, &restricted, &channels);
  if (rc != 0) return rc;
  // JP2_ICC_Check looks at the tag table only for candidates for a restricted profile, so the
  // count and the table's extent have to be checked here for all the others.
  if (length < 132) return JP2_ERR_ICC;
  U32 count = be32(p + 128);
  if (U64{length} < 132 + 12 * U64{count}) return JP2_ERR_ICC;
  // Without a place to write there is nothing more to do; the profile itself is sound.
  FILE *f = log.f;
  if (!f) return JP2_OK;
  std::fprintf(f, "\nParsing ICC Profile Header\n%s\n", std::string(26, '-').c_str());
  std::fprintf(f, "Profile Size      : %ld\n", static_cast<long>(h.size));
  std::fprintf(f, "CMM Type signature: %ld\n", static_cast<long>(h.cmm));
  // Taken from the raw bytes of the version field, one number per byte, rather than from the
  // packed h.version.
  std::fprintf(f, "Profile Version   : %02d.%02d.%02d.%02d\n", p[8], p[9], p[10], p[11]);
  std::fprintf(f, "Device/Profile    : 0x%08lx (%s)\n", static_cast<unsigned long>(h.device_class),
               class_name(h.device_class));
  if (channels_of(h.colour_space) != 0)
    std::fprintf(f, "Colour Space      : '%s'\n", sig_text(h.colour_space).c_str());
  else
    std::fprintf(f, "Colour Space      : error - unknown colour space\n");
  if (h.pcs == sig('X', 'Y', 'Z', ' ') || h.pcs == sig('L', 'a', 'b', ' '))
    std::fprintf(f, "PCS               : '%s'\n", sig_text(h.pcs).c_str());
  else
    std::fprintf(f, "PCS               : error - unknown PCS\n");
  // The header stores year, month, day, hours, minutes and seconds in that order; the day is
  // printed first.
  std::fprintf(f, "Created           : %02d/%02d/%4d at %02d:%2d:%2d\n", h.date[2], h.date[1], h.date[0], h.date[3],
               h.date[4], h.date[5]);
  std::fprintf(f, "Profile File Sig  : 0x%08lx\n", static_cast<unsigned long>(h.signature));
  // Zero means that no platform was given, so it is told apart from an unknown signature before
  // the lookup.
  if (h.platform == 0)
    std::fprintf(f, "Primary Platform  : None specified\n");
  else if (const char *name = platform_name(h.platform))
    std::fprintf(f, "Primary Platform  : %s\n", name);
  else
    std::fprintf(f, "Primary Platform  : error - unrecognised signature\n");
  std::fprintf(f, "Profile Flags     : 0x%08lx\n", static_cast<unsigned long>(h.flags));
  // The four bytes go out as they are, so a zero field writes four NUL characters into the log.
  std::fprintf(f, "Device Man.       : %c%c%c%c\n", ch(h.manufacturer, 0), ch(h.manufacturer, 1), ch(h.manufacturer, 2),
               ch(h.manufacturer, 3));
  std::fprintf(f, "Device Model      : %c%c%c%c\n", ch(h.model, 0), ch(h.model, 1), ch(h.model, 2), ch(h.model, 3));
  std::fprintf(f, "Device Attribute  : 0x%0lx8 0x%0lx8\n", static_cast<unsigned long>(h.attributes[0]),
               static_cast<unsigned long>(h.attributes[1]));
  std::fprintf(f, "Rendering Intent  : 0x%0lx8\n", static_cast<unsigned long>(h.intent));
  // These are the raw 16.16 fixed-point values: 1.0 appears as 65536.
  std::fprintf(f, "XYZ Number        : (%ld, %ld, %ld)\n", static_cast<long>(h.illuminant[0]),
               static_cast<long>(h.illuminant[1]), static_cast<long>(h.illuminant[2]));
  std::fprintf(f, "Profile Creator   : '%c%c%c%c'\n", ch(h.creator, 0), ch(h.creator, 1), ch(h.creator, 2),
               ch(h.creator, 3));
  std::fprintf(f, "Profile ID        : 0x");
  // Splits the 16 bytes into two groups of eight, the second opened by its own 0x at index 8.
  for (int i = 0; i < 16; ++i) std::fprintf(f, i == 8 ? " 0x%02x" : "%02x", h.id[i]);
  std::fprintf(f, "\n\nParsing ICC Profile Tag Table\n%s\n", std::string(29, '-').c_str());
  for (U32 i = 0; i < count; ++i) {
    const U8 *t = p + 132 + 12 * i;
    U32 tag = be32(t), offset = be32(t + 4), size = be32(t + 8);
    // The range shows the first and last byte of the tag's data: offset 240 with size 20 prints
    // 240 -> 259. Offset and size are only printed, never followed, so they are not compared with
    // length.
    std::fprintf(f, "Tag %4ld : 0x%08lx (%5ld -> %5ld)  %s\n", static_cast<long>(i), static_cast<unsigned long>(tag),
                 static_cast<long>(offset), static_cast<long>(offset) + static_cast<long>(size) - 1, tag_name(tag));
  }
  return JP2_OK;
}
