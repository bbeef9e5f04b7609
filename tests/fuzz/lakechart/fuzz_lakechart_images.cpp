// Lake-chart pictures from outside: a BMP symbol file, a compressed tile, the
// depth symbol list, an image file, the font list or a font file, each
// written over a good one from an offset the input gives (or replaced by the
// input); then loaded, decoded, recoloured, blitted and written with as a
// render would. Nothing resets the unit, nothing
// is read or written out of bounds, and every heap byte comes back.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lakechart/cl_image.h"
#include "lakechart/cl_text.h"
#include "fuzz_lake_input.h"
#include "fuzz_scratch.h"
#include "lakegen.h"

namespace {

// One instance serves the whole run, so the folder and the heap carry over from one input to the
// next; the heap block must not be resized once its address has been handed over.
struct Place {
  Place() {
    heap.assign((4u << 20) / 8, 0);
    if (ClSetHeap(heap.data(), 4u << 20) != 1) std::abort();
    // Measured before anything is allocated, this is the baseline that each input must return to.
    full = ClFreeMemorySize();
  }
  FuzzScratch scratch{"lake-images"};  // removed with the struct at the end of the run
  const std::string &folder = scratch.path;
  std::vector<uint64_t> heap;
  long full;
};

void Put32(lakegen::Bytes &b, size_t at, int32_t v) { std::memcpy(b.data() + at, &v, 4); }

// Headers and 16 four-byte colours take 54 + 64 = 118 bytes, and that size, read before the pixels
// are added, becomes the pixel offset.
lakegen::Bytes SmallBmp() {
  lakegen::Bytes b(54 + 16 * 4, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 10, static_cast<int32_t>(b.size()));
  Put32(b, 14, 40);
  Put32(b, 18, 5);
  // A negative height means the three rows are stored top-down.
  Put32(b, 22, -3);
  b[26] = 1;
  b[28] = 8;
  Put32(b, 46, 16);
  // BMP rows are padded to a multiple of four bytes, so a width of 5 takes 8 bytes; values stay
  // below the 16 colours.
  for (int i = 0; i < 3 * 8; ++i) b.push_back(static_cast<uint8_t>(i % 16));
  return b;
}

// Each row has one value, shifted by the cell: in cell 2, row 3 holds 5 and row 4 wraps to 0.
lakegen::Tile CodedTile(int cell) {
  lakegen::Tile t;
  t.pixels.resize(16 * 16);
  for (size_t i = 0; i < t.pixels.size(); ++i) t.pixels[i] = static_cast<uint8_t>((i / 16 + static_cast<size_t>(cell)) % 6);
  for (int s = 0; s < 5; ++s) {
    t.palette[static_cast<size_t>(s) * 4] = 0xFE;
    t.palette[static_cast<size_t>(s) * 4 + 1] = 0x80;
    t.palette[static_cast<size_t>(s) * 4 + 2] = static_cast<uint8_t>(s);
  }
  return t;
}

// A font of three glyphs: '1', '2' and a fallback, 3 x 4 each.
lakegen::Bytes Font() {
  // Eight header bytes and three 16-byte entries put the glyphs at 56, 68 and 80, and the file
  // ends at 92.
  lakegen::Bytes b(8, 0);
  const int32_t codes[] = {'1', '2', 5};
  for (int i = 0; i < 3; ++i) {
    const int32_t d[4] = {codes[i], 8 + 48 + 12 * i, 3, 4};
    for (int32_t v : d)
      for (int k = 0; k < 4; ++k) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  }
  // Sets the middle column of each three-pixel row.
  for (int i = 0; i < 36; ++i) b.push_back(static_cast<uint8_t>(i % 3 == 1));
  // The first word counts the bytes after itself, 92 - 4 = 88, so it is filled in last.
  Put32(b, 0, static_cast<int32_t>(b.size()) - 4);
  Put32(b, 4, 3);
  return b;
}

void Blit(const ImageTile *t) {
  ClImage image;
  if (BmCreate(&image, 24, 24, nullptr) != 1) return;
  BmClear(&image, 0);
  // This rectangle starts left of the image and runs past its 24 pixels, which exercises clipping;
  // the next one fits inside.
  StretchTile(&image, {-4, 3, 30, 11}, t->source, t->pixels, t->height, t->width, 256, t->palette, 0);
  StretchTile(&image, {2, 2, 7, 9}, t->source, t->pixels, t->height, t->width, 256, t->palette, 1);
  BmDestroy(&image);
}

}  // namespace

// With input bytes 2, 4, 9 the symbol list is chosen, and 9 replaces its byte at offset 4.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static Place place;
  if (size < 2) return 0;
  const int which = data[0] % 6;
  static const std::array<lakegen::Bytes, 6> originals = [] {
    std::map<int32_t, lakegen::Tile> tiles;
    for (int32_t cell : {0, 1, 2, 3}) tiles[cell] = CodedTile(cell);
    const lakegen::Bytes syms = {0, 0, 4, 0, 0, 0, 5, 0, 5, 0, 10, 0, 5, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0};
    const std::string list = "12 ,font12.bin\r\n16 ,font16.bin\n";
    return std::array<lakegen::Bytes, 6>{SmallBmp(),
                                         lakegen::EncodeTile(CodedTile(0), 16, 16),
                                         syms,
                                         lakegen::ImageFile(tiles, 16, 16, 2, 2),
                                         lakegen::Bytes(list.begin(), list.end()),
                                         Font()};
  }();
  const lakegen::Bytes &original = originals[static_cast<size_t>(which)];
  const lakegen::Bytes bytes = FuzzedFile(original, data, size);
  const std::string names[] = {"sym.bmp", "", "symls2.bin", "mn5A.bin", "fonts.txt", "font12.bin"};
  // The other font files stay good.
  if (which == 4 && !lakegen::WriteFile(place.folder + "font12.bin", originals[5])) std::abort();
  // Files outlive an input, so a list damaged by an earlier one has to be restored before the font
  // file is tested.
  if (which == 5 && !lakegen::WriteFile(place.folder + "fonts.txt", originals[4])) std::abort();
  const std::string path = place.folder + names[which];
  // The compressed tile is decoded straight from memory and needs no file.
  if (which != 1 && !lakegen::WriteFile(path, bytes)) std::abort();
  if (which == 0) {
    ClImage image;
    // BmLoad reports success as 0, whereas BmCreate reports it as 1.
    if (BmLoad(&image, path.c_str()) == 0) {
      if (image.width <= 0 || image.height <= 0 || image.palette.nColorCount > 256) std::abort();
      ClImage canvas;
      if (BmCreate(&canvas, 20, 20, nullptr) == 1) {
        // Room for 256 four-byte colours, which the check on nColorCount above guarantees is
        // enough.
        U8 quads[1024] = {};
        PaletteCopyToRgbQuad(quads, 256, &image.palette);
        TransparentStretchVCBits(&canvas, {1, 1, 30, 7}, {0, 0, image.width, image.height}, image.pixels, image.height,
                                 image.width, image.palette.nColorCount, quads, 1, 0xFFFFFF);
        BmDestroy(&canvas);
      }
      BmDestroy(&image);
    }
  } else if (which == 1) {
    // The buffer is sized for a 16 x 16 tile whatever the input claims, so the decoder has to keep
    // to the capacity it is given.
    std::vector<U8> out(TileBlockBytes(16, 16));
    (void)DecompressTile(out.data(), out.size(), bytes.data(), bytes.size());
  } else if (which == 2) {
    if (LoadVCSymList(place.folder.c_str()) && (maxsym < minsym || maxsym - minsym >= kMaxSymbols)) std::abort();
    std::vector<U8> palette = CodedTile(0).palette;
    ConvertVellacorColors(256, palette.data());
    // These globals outlast the input; an empty range keeps this list out of later palette
    // conversions.
    minsym = 0;
    maxsym = -1;
  } else if (which >= 4) {
    TextImages text;
    if (TextImagesInit(&text, place.folder.c_str(), 12) == 0) {
      ClImage image;
      if (BmCreate(&image, 30, 20, nullptr) == 1) {
        // Mixes characters the good font has with ones it lacks, a line break and the byte 0xFF;
        // the length passed leaves out the closing zero.
        const char sample[] = "12.5\n\x01\xFF 7";
        TextRender(&text, &image, sample, sizeof sample - 1, 1, 15, 10, 0, 12, 0, 0xFFFFFF);
        TextRender(&text, &image, sample, sizeof sample - 1, 1, 15, 10, 77, 12, 0, 0xFFFFFF);
        BmDestroy(&image);
      }
      TextImagesDestroy(&text);
    }
  } else {
    // The grid table is filled by hand because no card is opened here; its 5 matches mn5A.bin and
    // the LoadTile call.
    GridDefs[0] = {5, 0, 0, 64, 64, 16, 16, 4, 4, 1.0};
    NumGrids = 1;
    SetGridVals(0);
    ClearReadBuffer(1, -1);
    FILE *f = db_fopen2(path.c_str(), "rb");
    IMAGEHEADER h;
    if (f != nullptr && ReadImageHeader(f, &h)) {
      // The good file holds four cells, so 4 and 5 ask for tiles beyond its index.
      for (S32 cell = 0; cell < 6; ++cell) {
        int error = 0;
        ImageTile *t = LoadTile(f, h, 5, 'A', cell, &error);
        if (t == nullptr) continue;
        // The palette is converted and blitted as 256 entries below, so a larger count must not
        // get through.
        if (t->width != t->height || t->paletteEntries > 256) std::abort();
        ConvertVellacorColors(256, t->palette);
        Blit(t);
        FreeTile(t);
      }
    }
    if (f != nullptr) db_fclose(f);
    ClearReadBuffer(1, -1);
  }
  // Reached by every branch, including failed loads, so a block left behind on an error path also
  // aborts.
  if (ClFreeMemorySize() != place.full) std::abort();
  return 0;
}
