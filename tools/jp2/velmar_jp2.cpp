// velmar-jp2 info FILE: opens a JPEG 2000 codestream or JP2 file with the
// unit's decoder and prints every readable property as "id value" lines,
// then the metadata counts.
// velmar-jp2 packets FILE: one line per packet in the order the decoder reads
// them: tile, layer, resolution, component, precinct, header offset (its SOP
// included; inside the packed headers when PPM or PPT carry them), body
// offset and body bytes.
// velmar-jp2 decode FILE OUT [reduce F | enlarge F] [region L R T B] [wide]:
// decodes through the public calls and writes what they deliver as PGM (one
// channel), PPM (three) or PAM, samples above 8 bits as 16-bit big-endian.
// velmar-jp2 bands FILE TILE COMPONENT: for each resolution from 0 and each
// band of it, "band R B X0 Y0 X1 Y1", then the band's rows as the band
// buffers hand them out over the whole image: integers, or floats as %.9g.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "JP2LIB/jp2_decoder.h"
#include "LSVC/l_config.h"
#include "jp2_internal.h"

// The decoder stands on the runtime for its default allocator; this tool
// passes its own and starts no task.
const TASK_PARAM TaskParams[ntasks] = {};

namespace {
// Feeds the decoder from the file bytes that main loaded into the vector behind param. A read is
// cut at the end of the data: with 10 bytes held, offset 8 and count 4 give 2 bytes, and an offset
// of 10 or more gives 0.
S32 read_file(U8 *buffer, U32 offset, U32 count, void *param) {
  auto *data = static_cast<std::vector<U8> *>(param);
  if (offset >= data->size()) return 0;
  size_t n = std::min<size_t>(count, data->size() - offset);
  std::memcpy(buffer, data->data() + offset, n);
  return static_cast<S32>(n);
}
void *heap_malloc(S32 size, void *) { return std::malloc(static_cast<size_t>(size)); }
S32 heap_free(void *p, void *) {
  std::free(p);
  return 0;
}

// These are the property numbers handed to JP2_Decompress_GetProp, one list per scope: image,
// channel, tile, and tile with channel. A number the decoder refuses prints no line.
constexpr S32 IMAGE_PROPS[] = {3, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21};
constexpr S32 CHANNEL_PROPS[] = {1, 2, 4, 5};
constexpr S32 TILE_PROPS[] = {60, 61, 62};
constexpr S32 COMPONENT_PROPS[] = {70, 71, 72, 73, 74, 75};

void print_packet(const JP2_Packet_Info *p, void *) {
  std::printf("%d %d %d %d %d %u %u %u\n", p->tile, p->layer, p->resolution, p->component, p->precinct,
              p->header_offset, p->body_offset, p->bytes);
}

// Every tile's packets; the first failure's code, after the packets read before it.
int list_packets(JP2_Decomp_Handle h, const char *name) {
  int status = 0;
  for (S32 t = 0; t < h->image->tile_count; ++t) {
    S32 rc = JP2_Tile_Read_Packets(h, t, print_packet, nullptr);
    // A failing tile does not end the loop, so the packets of later tiles are still listed; only
    // the first failure gets a message.
    if (rc != 0 && status == 0) {
      std::fprintf(stderr, "velmar-jp2: %s: tile %d: packets unreadable (code %d)\n", name, t, rc);
      status = 1;
    }
  }
  return status;
}
// The element type has to follow the component's flags: 16-bit integers when not wide, 32-bit
// integers when wide and reversible, floats otherwise. A null row prints "-" in each column, so
// the line keeps its n fields. Nine significant digits are enough to read a float back unchanged.
void print_row(const void *row, U32 n, const JP2_Tile_Component &tc) {
  for (U32 x = 0; x < n; ++x) {
    if (x) std::putchar(' ');
    if (!row) {
      std::putchar('-');
    } else if (!tc.wide) {
      std::printf("%d", static_cast<const S16 *>(row)[x]);
    } else if (tc.reversible) {
      std::printf("%d", static_cast<const S32 *>(row)[x]);
    } else {
      std::printf("%.9g", static_cast<double>(static_cast<const float *>(row)[x]));
    }
  }
  std::putchar('\n');
}

// Reads the tile's packets, sets up its band buffers from them, then pulls each band row by row.
// The first failing row ends both loops through rc, and the buffers are still freed afterwards.
int list_bands(JP2_Decomp_Handle h, const char *name, const char *tile_arg, const char *comp_arg) {
  JP2_Image *img = h->image;
  char *end = nullptr;
  long t = std::strtol(tile_arg, &end, 10);
  // One end pointer serves both numbers. For a tile text of "2x" it stops at the "x", the
  // component is not parsed, and the test below still sees the leftover character.
  long c = *end ? -1 : std::strtol(comp_arg, &end, 10);
  if (*end || t < 0 || t >= img->tile_count || c < 0 || c >= img->csiz) {
    std::fprintf(stderr, "velmar-jp2: %s: no tile %s component %s\n", name, tile_arg, comp_arg);
    return 1;
  }
  // With no callback the packets are read without being printed; the allocation below runs only if
  // this succeeded.
  S32 rc = JP2_Tile_Read_Packets(h, static_cast<S32>(t), nullptr, nullptr);
  JP2_Tile &tile = img->tiles[t];
  if (rc == 0) rc = JP2_Tile_Allocate_Band_Buffers(&tile, h->mem, img, static_cast<S32>(t));
  if (rc != 0) {
    std::fprintf(stderr, "velmar-jp2: %s: tile %ld not decodable (code %d)\n", name, t, rc);
    return 1;
  }
  const JP2_Tile_Component &tc = tile.comps[c];
  for (S32 r = 0; r <= tc.levels && rc == 0; ++r) {
    const JP2_Resolution &res = tc.resolutions[r];
    for (S32 b = 0; b < res.bands && rc == 0; ++b) {
      // The bounds arrays keep slot 0 for a resolution with a single band, and slots 1 to 3 for
      // one with three. Band 0 of three therefore takes slot 1, while the buffers are indexed by b
      // itself.
      S32 slot = res.bands == 3 ? b + 1 : 0;
      std::printf("band %d %d %u %u %u %u\n", r, b, res.bx0[slot], res.by0[slot], res.bx1[slot], res.by1[slot]);
      // The subtraction is unsigned and would wrap on an empty band, so such a band gets width 0.
      // Its "band" line is printed, but no row is requested.
      U32 width = res.bx1[slot] > res.bx0[slot] ? res.bx1[slot] - res.bx0[slot] : 0;
      for (U32 y = res.by0[slot]; y < res.by1[slot] && width > 0; ++y) {
        void *row = nullptr;
        // The buffer keeps its own position and hands out the next row on each call; y only counts
        // how many to take.
        rc = JP2_Band_Buffer_Get_Next_Line(res.buffers[b], h, &row);
        if (rc != 0) break;
        print_row(row, width, tc);
      }
    }
  }
  JP2_Tile_Free_Band_Buffers(&tile, h->mem, img);
  if (rc != 0) std::fprintf(stderr, "velmar-jp2: %s: code-blocks not decodable (code %d)\n", name, rc);
  return rc == 0 ? 0 : 1;
}
// The target that store_run fills. decode must set the size, the channel count and the sample
// widths before decoding starts, as store_run uses them to index and to clip.
struct Picture {
  U32 width = 0, height = 0, channels = 0;
  std::vector<U32> bytes;  // per channel: bytes of one output sample
  std::vector<U32> samples;  // row by row, channels interleaved
};

// Takes one horizontal run of one channel, with row and column counted from the corner of the
// output picture. Whatever falls outside the picture is dropped. In a picture 4 wide with 3
// channels, row 1, column 2, channel 0 lands at (1 * 4 + 2) * 3 + 0 = 18.
S32 store_run(const void *data, S16 channel, U32 row, U32 column, U32 count, void *param) {
  auto *pic = static_cast<Picture *>(param);
  // Going through U16 turns a negative channel into a large number, -1 into 65535, so the one
  // comparison below covers both ends.
  U32 c = static_cast<U16>(channel);
  if (c >= pic->channels || row >= pic->height) return 0;
  const U8 *p = static_cast<const U8 *>(data);
  U32 b = pic->bytes[c];
  for (U32 i = 0; i < count && column + i < pic->width; ++i) {
    // Cleared for each sample because the copy fills only its b low bytes.
    U32 v = 0;
    std::memcpy(&v, p + U64{i} * b, b);  // native order, little-endian here
    pic->samples[(U64{row} * pic->width + column + i) * pic->channels + c] = v;
  }
  return 0;
}

// Accepts a whole decimal number that fits 32 bits; empty text, trailing characters and larger
// values give false and leave *out alone.
bool parse_u32(const char *s, U32 *out) {
  char *end = nullptr;
  unsigned long v = std::strtoul(s, &end, 10);
  if (!*s || *end || v > 0xFFFFFFFFul) return false;
  *out = static_cast<U32>(v);
  return true;
}

// Sets the options on the decoder, asks for channels, depths and size, decodes into a Picture, and
// only then opens the output. A failed decode thus leaves an existing output file untouched.
// Returns the exit status: 2 for a bad option, 1 for a failure.
int decode(JP2_Decomp_Handle h, int argc, char **argv) {
  U32 region[4] = {0, 0, 0, 0};
  for (int i = 4; i < argc; ++i) {
    U32 f = 0;
    // A keyword whose number is missing or malformed fails its condition and falls through to the
    // "unknown decode option" branch; region does the same.
    if ((std::strcmp(argv[i], "reduce") == 0 || std::strcmp(argv[i], "enlarge") == 0) && i + 1 < argc &&
        parse_u32(argv[i + 1], &f)) {
      // Only "reduce" and "enlarge" get here, so the first letter is enough to choose between
      // property 23 and 24.
      S32 rc = JP2_Decompress_SetProp(h, argv[i][0] == 'r' ? 23 : 24, f);
      if (rc != 0) {
        std::fprintf(stderr, "velmar-jp2: %s %s refused (code %d)\n", argv[i], argv[i + 1], rc);
        return 1;
      }
      ++i;
    } else if (std::strcmp(argv[i], "region") == 0 && i + 4 < argc && parse_u32(argv[i + 1], &region[0]) &&
               parse_u32(argv[i + 2], &region[1]) && parse_u32(argv[i + 3], &region[2]) &&
               parse_u32(argv[i + 4], &region[3])) {
      i += 4;
    } else if (std::strcmp(argv[i], "wide") == 0) {
      JP2_Decompress_SetProp(h, 16, 1);
    } else {
      std::fprintf(stderr, "velmar-jp2: unknown decode option %s\n", argv[i]);
      return 2;
    }
  }
  Picture pic;
  // The channels are counted by asking property 1 for channel 0, 1, 2 and so on until the decoder
  // refuses.
  intptr_t v = 0;
  while (JP2_Decompress_GetProp(h, 1, &v, 0, static_cast<S32>(pic.channels)) == 0) ++pic.channels;
  U32 depth = 1;
  std::vector<U32> depths;
  for (U32 c = 0; c < pic.channels; ++c) {
    JP2_Decompress_GetProp(h, 4, &v, 0, static_cast<S32>(c));
    // The low byte is read as a signed depth, where a negative one stands for signed samples: -8
    // arrives as 248, and 256 - 248 gives 8 bits again.
    U32 p = static_cast<U32>(v) & 0xFF;
    U32 d = p > 32 ? 256 - p : p;
    depths.push_back(d);
    depth = std::max(depth, d);
    // store_run steps through the delivered data by this size, so it must match the decoder's
    // sample width: 8 bits take 1 byte, 12 bits take 2, 20 bits take 4.
    pic.bytes.push_back(d <= 8 ? 1 : d <= 16 ? 2 : 4);
  }
  intptr_t w = 0, ht = 0;
  JP2_Decompress_GetProp(h, 1, &w, 0, 0);
  JP2_Decompress_GetProp(h, 2, &ht, 0, 0);
  // The order is left, right, top, bottom. Equal edges in both directions, as in the all-zero
  // default, mean the whole picture.
  bool whole = region[0] == region[1] && region[2] == region[3];
  // The region is clipped to the picture: in one 100 wide, left 80 and right 120 give 20 columns.
  // A left edge beyond the picture gives 0 instead of a wrapped difference.
  U32 x1 = std::min<U32>(region[1], static_cast<U32>(w)), y1 = std::min<U32>(region[3], static_cast<U32>(ht));
  pic.width = whole ? static_cast<U32>(w) : (x1 > region[0] ? x1 - region[0] : 0);
  pic.height = whole ? static_cast<U32>(ht) : (y1 > region[2] ? y1 - region[2] : 0);
  // Samples the decoder does not deliver stay 0.
  pic.samples.assign(U64{pic.width} * pic.height * pic.channels, 0);
  // Property 51 is the pointer that store_run receives as param, property 50 the function itself;
  // both must be set before the region is decoded.
  JP2_Decompress_SetProp(h, 51, reinterpret_cast<intptr_t>(&pic));
  JP2_Decompress_SetProp(h, 50, reinterpret_cast<intptr_t>(&store_run));
  S32 rc = JP2_Decompress_Region(h, region[0], region[1], region[2], region[3]);
  if (rc != 0) {
    std::fprintf(stderr, "velmar-jp2: %s: not decodable (code %d)\n", argv[2], rc);
    return 1;
  }
  FILE *out = std::fopen(argv[3], "wb");
  if (!out) {
    std::fprintf(stderr, "velmar-jp2: cannot write %s\n", argv[3]);
    return 1;
  }
  // The PNM formats allow a maximum value of at most 65535, hence the cap at 16 bits. A deepest
  // channel of 12 bits gives 4095.
  U32 shown = std::min<U32>(depth, 16);
  U32 maxval = (1u << shown) - 1;
  if (pic.channels == 1 || pic.channels == 3)
    std::fprintf(out, "P%c\n%u %u\n%u\n", pic.channels == 1 ? '5' : '6', pic.width, pic.height, maxval);
  else
    std::fprintf(out, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH %u\nMAXVAL %u\nTUPLTYPE GRAYSCALE\nENDHDR\n", pic.width,
                 pic.height, pic.channels, maxval);
  std::vector<U8> bytes;
  for (U64 i = 0; i < pic.samples.size(); ++i) {
    // The samples are interleaved, so the index modulo the channel count names the channel.
    // Without channels the vector is empty and the division is never reached.
    U32 d = depths[i % pic.channels];
    U32 s = pic.samples[i];
    // A shift by 32 is undefined for a 32-bit value, so full-width samples skip the mask.
    if (d < 32 && d > 0) s &= (1u << d) - 1;
    // Keeps the top bits of a deeper channel: a 20-bit 0xABCDE shown in 16 bits becomes 0xABCD.
    if (d > shown) s >>= d - shown;
    // The deepest channel decides for all of them, because the format has one sample size per
    // file; the high byte goes first.
    if (shown > 8) bytes.push_back(static_cast<U8>(s >> 8));
    bytes.push_back(static_cast<U8>(s));
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  // fclose stands first so that the file is closed after a short write too, and an error while
  // flushing also counts.
  ok = std::fclose(out) == 0 && ok;
  return ok ? 0 : 1;
}
}  // namespace

int main(int argc, char **argv) {
  const bool packets = argc == 3 && std::strcmp(argv[1], "packets") == 0;
  const bool bands = argc == 5 && std::strcmp(argv[1], "bands") == 0;
  const bool decoding = argc >= 4 && std::strcmp(argv[1], "decode") == 0;
  if (!bands && !decoding && (argc != 3 || (!packets && std::strcmp(argv[1], "info") != 0))) {
    std::fprintf(stderr,
                 "usage: velmar-jp2 info|packets FILE | bands FILE TILE COMPONENT |\n"
                 "       decode FILE OUT [reduce F | enlarge F] [region L R T B] [wide]\n");
    return 2;
  }
  FILE *f = std::fopen(argv[2], "rb");
  if (!f) {
    std::fprintf(stderr, "velmar-jp2: cannot open %s\n", argv[2]);
    return 1;
  }
  // read_file reads from this vector, so it has to outlive the decoder handle.
  std::vector<U8> data;
  U8 chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.insert(data.end(), chunk, chunk + n);
  std::fclose(f);
  JP2_Decomp_Handle h = nullptr;
  S32 rc = JP2_Decompress_Start(&h, heap_malloc, nullptr, heap_free, nullptr, read_file, &data);
  if (rc != 0) {
    std::fprintf(stderr, "velmar-jp2: %s: not readable (code %d)\n", argv[2], rc);
    // A failed start can still leave a handle, which then has to be ended as well.
    if (h) JP2_Decompress_End(h);
    return 1;
  }
  if (decoding) {
    int status = decode(h, argc, argv);
    return JP2_Decompress_End(h) == 0 ? status : 1;
  }
  if (bands) {
    int status = list_bands(h, argv[2], argv[3], argv[4]);
    return JP2_Decompress_End(h) == 0 ? status : 1;
  }
  if (packets) {
    int status = list_packets(h, argv[2]);
    return JP2_Decompress_End(h) == 0 ? status : 1;
  }
  intptr_t v = 0;
  for (S32 id : IMAGE_PROPS)
    if (JP2_Decompress_GetProp(h, id, &v, 0, 0) == 0) std::printf("%d %ld\n", id, static_cast<long>(v));
  // These stay 0 if their query fails, and the loops over them then do nothing.
  intptr_t channels = 0, tiles = 0;
  S32 count = 0;
  const S32 *entries = nullptr;
  JP2_Decompress_GetProp(h, 8, &tiles, 0, 0);
  JP2_Decompress_GetColorSpec(h, &count, &entries);
  // Channels: as many as the channel-to-component order holds.
  while (JP2_Decompress_GetProp(h, 1, &v, 0, static_cast<S32>(channels)) == 0) ++channels;
  for (S32 c = 0; c < channels; ++c)
    for (S32 id : CHANNEL_PROPS)
      if (JP2_Decompress_GetProp(h, id, &v, 0, c) == 0) std::printf("%d channel %d %ld\n", id, c, static_cast<long>(v));
  for (S32 t = 0; t < tiles; ++t) {
    for (S32 id : TILE_PROPS)
      if (JP2_Decompress_GetProp(h, id, &v, t, 0) == 0) std::printf("%d tile %d %ld\n", id, t, static_cast<long>(v));
    for (S32 c = 0; c < channels; ++c)
      for (S32 id : COMPONENT_PROPS)
        if (JP2_Decompress_GetProp(h, id, &v, t, c) == 0)
          std::printf("%d tile %d channel %d %ld\n", id, t, c, static_cast<long>(v));
  }
  using Counter = S32 (*)(JP2_Decomp_Handle, S32 *);
  const struct {
    const char *name;
    Counter fn;
  } counts[] = {{"colour specifications", nullptr},   {"XML boxes", JP2_Decompress_GetXML_Num},
                {"IP boxes", JP2_Decompress_GetIP_Num}, {"UUID boxes", JP2_Decompress_GetUUID_Num},
                {"UUID info boxes", JP2_Decompress_GetUUID_Info_Num}, {"comments", JP2_Decompress_GetCOM_Num}};
  for (const auto &c : counts) {
    // The colour specifications have no counter function: their count came from
    // JP2_Decompress_GetColorSpec and is used as it is. For the others the call overwrites n, or
    // fails and the line is left out.
    S32 n = count;
    if (c.fn && c.fn(h, &n) != 0) continue;
    std::printf("%s %d\n", c.name, n);
  }
  rc = JP2_Decompress_End(h);
  return rc == 0 ? 0 : 1;
}
