// Code-block decoding and band buffers: the bands of lossless streams made by
// opj_compress (Debian's libopenjp2-tools; skipped without it) equal the bands
// this test computes itself from the picture (DC shift, the reversible colour
// transform, the forward 5/3 wavelet), and the edge cases of the block passes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "jp2_block.h"
#include "jp2_oracle.h"
#include "jp2_streams.h"
#include "build_paths.h"

namespace {
// Samples lie row by row with the channels of a pixel side by side, so at(2, 1, 1) of a 40-wide
// RGB picture is v[(40 + 2) * 3 + 1] = v[127].
struct Picture {
  U32 w, h;
  int channels, depth;
  std::vector<S32> v;  // channel-interleaved
  S32 at(U32 x, U32 y, int c) const { return v[(static_cast<size_t>(y) * w + x) * channels + c]; }
};

// A diagonal gradient with pseudo-random noise on top. The fixed seed makes each run produce the
// same picture, so a failure can be repeated. The depth must be at least 8, since the gradient is
// shifted left by depth - 8.
Picture make_picture(U32 w, U32 h, int channels, int depth) {
  Picture p{w, h, channels, depth, {}};
  U32 seed = 777;
  for (U32 y = 0; y < h; ++y)
    for (U32 x = 0; x < w; ++x)
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1103515245 + 12345;
        S32 smooth = static_cast<S32>((x * 7 + y * 5 + c * 60) << (depth - 8));
        // The noise is the top depth - 4 bits of the seed: 0 to 15 at depth 8, 0 to 255 at depth
        // 12. The mask wraps sums that leave the range, so 392 at depth 8 becomes 136, which also
        // puts sharp edges into the picture.
        p.v.push_back((smooth + static_cast<S32>(seed >> (36 - depth))) & ((1 << depth) - 1));
      }
  return p;
}

void write_pnm(const fs::path &path, const Picture &p) {
  std::ofstream f(path, std::ios::binary);
  f << (p.channels == 3 ? "P6" : "P5") << "\n" << p.w << " " << p.h << "\n" << (1 << p.depth) - 1 << "\n";
  for (S32 s : p.v) {
    // PNM stores samples of more than 8 bits high byte first: 0xABC goes out as 0x0A 0xBC.
    if (p.depth > 8) f.put(static_cast<char>(s >> 8));
    f.put(static_cast<char>(s & 0xFF));
  }
}

// Returns the codestream, or no bytes when the tool fails. Its messages are discarded, so callers
// must check for an empty result. The process id in the directory name keeps test processes
// running side by side apart.
Bytes compress_picture(const Picture &p, const std::string &options) {
  fs::path dir = fs::temp_directory_path() / ("velmar_jp2_bands_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path pic = dir / (p.channels == 3 ? "in.ppm" : "in.pgm");
  write_pnm(pic, p);
  int rc = std::system(("opj_compress -i " + pic.string() + " -o " + (dir / "out.j2k").string() + " " + options +
                        " >/dev/null 2>&1").c_str());
  // The result has to be read before the directory is removed below.
  Bytes b = rc == 0 ? slurp(dir / "out.j2k") : Bytes{};
  fs::remove_all(dir);
  return b;
}

// A band in absolute band coordinates.
struct Plane {
  U32 x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::vector<S32> v;
  // Takes absolute coordinates: the plane's origin is subtracted here, so x must lie in [x0, x1)
  // and y in [y0, y1).
  S32 &at(U32 x, U32 y) { return v[static_cast<size_t>(y - y0) * (x1 - x0) + (x - x0)]; }
};

// The forward reversible 5/3 of one line starting at absolute index i0.
std::vector<S32> fdwt53(const std::vector<S32> &x, U32 i0) {
  const S64 n = static_cast<S64>(x.size());
  // A single sample is kept at an even position and doubled at an odd one. Returning here also
  // keeps the period below from being 0, which the modulo could not take.
  if (n == 1) return {i0 % 2 ? 2 * x[0] : x[0]};
  auto ext = [&](S64 i) {  // whole-sample symmetric extension
    // With four samples from index 0 the period is 6: index -1 gives k = 5 and reads sample 1,
    // index 4 reads sample 2. The remainder is taken twice because % keeps the sign of a negative
    // k.
    S64 k = i - i0, period = 2 * (n - 1);
    k = ((k % period) + period) % period;
    return x[static_cast<size_t>(k < n ? k : period - k)];
  };
  std::vector<S32> y(x.size());
  // High-pass values are computed from the input x, never from y, so the loop can fill y in index
  // order. The shift rounds down for negative sums too, where a division by 2 would round towards
  // zero.
  auto odd = [&](S64 i) { return ext(i) - ((ext(i - 1) + ext(i + 1)) >> 1); };
  // The parity of the absolute index, not of the place in the vector, picks low or high pass. The
  // output stays interleaved: 10, 12, 20, 8 from index 0 becomes 9, -3, 16, -12, with the low-pass
  // values first and third.
  for (S64 i = i0; i < i0 + n; ++i)
    y[static_cast<size_t>(i - i0)] = i % 2 ? odd(i) : ext(i) + ((odd(i - 1) + odd(i + 1) + 2) >> 2);
  return y;
}

// Bands by resolution: [0] the LL, then HL, LH, HH of resolutions 1 up.
std::vector<Plane> forward(Plane ll, U32 levels) {
  // Filled from the finest level to the coarsest, the reverse of the order returned.
  std::vector<std::vector<Plane>> details;
  for (U32 l = 0; l < levels; ++l) {
    const U32 u0 = ll.x0, u1 = ll.x1, v0 = ll.y0, v1 = ll.y1;
    // Columns are filtered before rows. The rounding inside each step means the two orders can
    // give different values, so this has to follow the order JPEG 2000 prescribes.
    for (U32 x = u0; x < u1 && v1 > v0; ++x) {
      std::vector<S32> col;
      for (U32 y = v0; y < v1; ++y) col.push_back(ll.at(x, y));
      col = fdwt53(col, v0);
      for (U32 y = v0; y < v1; ++y) ll.at(x, y) = col[y - v0];
    }
    for (U32 y = v0; y < v1 && u1 > u0; ++y) {
      std::vector<S32> row;
      for (U32 x = u0; x < u1; ++x) row.push_back(ll.at(x, y));
      row = fdwt53(row, u0);
      for (U32 x = u0; x < u1; ++x) ll.at(x, y) = row[x - u0];
    }
    std::vector<Plane> split(4);
    for (int q = 0; q < 4; ++q) {
      // Bit 0 of q selects the horizontal high pass and bit 1 the vertical one: 0 is LL, 1 HL, 2
      // LH, 3 HH.
      U32 xo = q & 1, yo = q >> 1;
      Plane &p = split[static_cast<size_t>(q)];
      // Halves rounded up for the low pass and down for the high pass. Columns 3 to 73 split into
      // 2 to 37 and 1 to 36, 35 each, which together are the 70 columns. Adding 1 before
      // subtracting xo keeps the unsigned value from wrapping at u0 = 0.
      p.x0 = (u0 + 1 - xo) / 2;
      p.x1 = (u1 + 1 - xo) / 2;
      p.y0 = (v0 + 1 - yo) / 2;
      p.y1 = (v1 + 1 - yo) / 2;
      p.v.assign(static_cast<size_t>(p.x1 - p.x0) * (p.y1 - p.y0), 0);
      for (U32 y = p.y0; y < p.y1; ++y)
        for (U32 x = p.x0; x < p.x1; ++x) p.at(x, y) = ll.at(2 * x + xo, 2 * y + yo);
    }
    details.push_back({split[1], split[2], split[3]});
    // Only the LL quarter goes on to the next level.
    ll = split[0];
  }
  std::vector<Plane> out{ll};
  // Counts down to put the coarsest details right after the LL. With no levels the result is the
  // input plane alone.
  for (size_t l = details.size(); l-- > 0;)
    for (const Plane &p : details[l]) out.push_back(p);
  return out;
}

// The component's samples of the tile-component, DC-shifted, after the RCT when asked.
Plane tile_samples(const Picture &p, const JP2_Image *img, const JP2_Tile_Component &tc, int comp, bool rct) {
  Plane out{tc.tcx0, tc.tcy0, tc.tcx1, tc.tcy1, {}};
  out.v.assign(static_cast<size_t>(tc.width) * tc.height, 0);
  // Moves unsigned samples to a range centred on zero: at depth 8, 0 to 255 becomes -128 to 127.
  const S32 shift = 1 << (p.depth - 1);
  for (U32 y = tc.tcy0; y < tc.tcy1; ++y)
    for (U32 x = tc.tcx0; x < tc.tcx1; ++x) {
      // The picture's first pixel sits at the image offset: with "-d 3,5" the sample at (3, 5) is
      // pixel (0, 0). This holds for components without subsampling.
      U32 px = x - img->xosiz, py = y - img->yosiz;
      S32 s[3];
      for (int c = 0; c < p.channels; ++c) s[c] = p.at(px, py, c) - shift;
      S32 v = s[comp];
      // The transform needs all three channels. Shifted samples 72, -28, -78 give a luma of -62 >>
      // 2 = -16, rounded down, and the differences -50 and 100.
      if (rct) v = comp == 0 ? (s[0] + 2 * s[1] + s[2]) >> 2 : (comp == 1 ? s[2] - s[1] : s[0] - s[1]);
      out.at(x, y) = v;
    }
  return out;
}

// Every band of every tile-component through the band buffers, against the
// computed ones: the first difference, empty when none; the samples compared.
std::string compare_bands(const Picture &pic, const Bytes &stream, bool rct, long *compared, bool narrow = false) {
  Opened o(stream);
  if (o.rc != 0) return "not opened: " + std::to_string(o.rc);
  JP2_Image *img = o.h->image;
  // 16-bit rows, as the output takes for narrow samples.
  for (S32 t = 0; t < img->tile_count && narrow; ++t)
    for (U16 c = 0; c < img->csiz; ++c) img->tiles[t].comps[c].wide = 0;
  *compared = 0;
  for (S32 t = 0; t < img->tile_count; ++t) {
    // The packets supply the code-block data, so they are read before the tile's band buffers are
    // set up.
    if (JP2_Tile_Read_Packets(o.h, t, nullptr, nullptr) != 0) return "packets";
    JP2_Tile &tile = img->tiles[t];
    if (JP2_Tile_Allocate_Band_Buffers(&tile, o.h->mem, img, t) != 0) return "band buffers";
    for (U16 c = 0; c < img->csiz; ++c) {
      const JP2_Tile_Component &tc = tile.comps[c];
      std::vector<Plane> want = forward(tile_samples(pic, img, tc, c, rct), tc.levels);
      // Runs through the computed bands in step with the loops below, which visit them in the
      // order forward() returns: LL, then three for each higher resolution.
      size_t k = 0;
      for (S32 r = 0; r <= tc.levels; ++r) {
        const JP2_Resolution &res = tc.resolutions[r];
        for (S32 b = 0; b < res.bands; ++b, ++k) {
          Plane &p = want[k];
          // The bounds arrays keep LL at 0 and HL, LH, HH at 1 to 3, while buffers[] counts from 0
          // in every resolution.
          S32 slot = res.bands == 3 ? b + 1 : 0;
          const std::string where = "tile " + std::to_string(t) + " comp " + std::to_string(c) + " res " +
                                    std::to_string(r) + " band " + std::to_string(b);
          if (p.x0 != res.bx0[slot] || p.x1 != res.bx1[slot] || p.y0 != res.by0[slot] || p.y1 != res.by1[slot])
            return where + ": bounds";
          // A band without width is skipped, because its buffer answers with a null line, which
          // would be reported as missing.
          for (U32 y = p.y0; y < p.y1 && p.x1 > p.x0; ++y) {
            void *line = nullptr;
            // No row number is passed: each successful call moves on to the next line, so the rows
            // must be taken from the top without gaps.
            S32 rc = JP2_Band_Buffer_Get_Next_Line(res.buffers[b], o.h, &line);
            if (rc != 0 || !line) return where + ": no line " + std::to_string(y);
            for (U32 x = p.x0; x < p.x1; ++x, ++*compared) {
              // The element size of a row follows tc.wide; reading with the other type would mix
              // neighbouring samples.
              S32 got = tc.wide ? static_cast<S32 *>(line)[x - p.x0] : static_cast<S16 *>(line)[x - p.x0];
              if (got != p.at(x, y))
                return where + " x " + std::to_string(x) + " y " + std::to_string(y) + ": " +
                       std::to_string(got) + " for " + std::to_string(p.at(x, y));
            }
          }
        }
      }
    }
    if (JP2_Tile_Free_Band_Buffers(&tile, o.h->mem, img) != 0) return "free";
  }
  return "";
}

TEST(Jp2Bands, LosslessStreamsGiveTheComputedBands) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  struct Case {
    const char *name;
    U32 w, h;
    int channels, depth;
    std::string options;
  } cases[] = {
      {"no levels", 37, 29, 1, 8, "-n 1"},
      {"five levels at an offset", 70, 53, 1, 8, "-n 6 -d 3,5"},
      {"tiles at an offset", 90, 70, 1, 8, "-t 32,24 -d 3,5 -n 3"},
      {"blocks 32x16", 80, 61, 1, 8, "-b 32,16 -n 3"},
      {"blocks 4x4", 30, 21, 1, 8, "-b 4,4 -n 2"},
      {"bypass", 50, 41, 1, 8, "-M 1 -n 3 -b 16,16"},
      {"reset", 50, 41, 1, 8, "-M 2 -n 3 -b 16,16"},
      {"termination", 50, 41, 1, 8, "-M 4 -n 3 -b 16,16"},
      {"vertically causal", 50, 41, 1, 8, "-M 8 -n 3 -b 16,16"},
      {"predictable", 50, 41, 1, 8, "-M 16 -n 3 -b 16,16"},
      {"segmentation symbols", 50, 41, 1, 8, "-M 32 -n 3 -b 16,16"},
      {"every option", 50, 41, 1, 8, "-M 63 -n 3 -b 16,16"},
      {"region of interest", 48, 40, 1, 8, "-ROI c=0,U=8 -n 3"},
      {"layers", 48, 40, 1, 8, "-r 40,10,1 -n 3"},
      {"precincts", 100, 70, 1, 8, "-c [64,64],[32,32],[16,16] -b 16,16 -n 3"},
      {"RGB with RCT", 40, 30, 3, 8, "-mct 1 -n 3"},
      {"RGB without RCT", 40, 30, 3, 8, "-mct 0 -n 3"},
      {"12-bit", 45, 33, 1, 12, "-n 4 -b 16,16"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Picture pic = make_picture(c.w, c.h, c.channels, c.depth);
    Bytes stream = compress_picture(pic, c.options);
    ASSERT_FALSE(stream.empty());
    // Mirrors the encoder's choice: three channels are transformed unless the options switch it
    // off.
    bool rct = c.channels == 3 && c.options.find("-mct 0") == std::string::npos;
    long compared = 0;
    EXPECT_EQ("", compare_bands(pic, stream, rct, &compared));
    // The bands split the samples without loss or overlap, so "no levels" must compare 37 * 29 =
    // 1073. Without this count, bands that wrongly came out empty would pass.
    EXPECT_EQ(static_cast<long>(c.w) * c.h * c.channels, compared);
    if (c.depth == 8) {
      EXPECT_EQ("", compare_bands(pic, stream, rct, &compared, true)) << "16-bit rows";
      EXPECT_EQ(static_cast<long>(c.w) * c.h * c.channels, compared);
    }
  }
}

TEST(Jp2Bands, TheToolListsTheComputedBands) {
  if (!have_tools()) GTEST_SKIP() << "opj_compress not installed";
  // The last component of the second tile of a tiled RGB stream.
  Picture pic = make_picture(50, 30, 3, 8);
  Bytes stream = compress_picture(pic, "-t 32,32 -n 3 -mct 1");
  ASSERT_FALSE(stream.empty());
  Opened o(stream);
  ASSERT_EQ(0, o.rc);
  // Tiles of 32 x 32 cut the 50 x 30 picture into two, so index 1 is the last tile, 18 x 30. The
  // tool is asked for the same pair, "1 2", below.
  const JP2_Tile_Component &tc = o.h->image->tiles[1].comps[2];
  std::vector<Plane> bands = forward(tile_samples(pic, o.h->image, tc, 2, true), tc.levels);
  std::string want;
  for (size_t k = 0; k < bands.size(); ++k) {
    const Plane &p = bands[k];
    // Turns the list position into resolution and band: k = 5 is (5 - 1) / 3 + 1 = 2 and (5 - 1) %
    // 3 = 1, the LH of resolution 2.
    want += "band " + std::to_string(k == 0 ? 0 : (k - 1) / 3 + 1) + " " + std::to_string(k == 0 ? 0 : (k - 1) % 3) +
            " " + std::to_string(p.x0) + " " + std::to_string(p.y0) + " " + std::to_string(p.x1) + " " +
            std::to_string(p.y1) + "\n";
    for (U32 y = 0; y < p.y1 - p.y0 && p.x1 > p.x0; ++y) {
      for (U32 x = 0; x < p.x1 - p.x0; ++x)
        want += (x ? " " : "") + std::to_string(p.v[static_cast<size_t>(y) * (p.x1 - p.x0) + x]);
      want += "\n";
    }
  }
  fs::path file = fs::temp_directory_path() / ("velmar_jp2_tool_" + std::to_string(getpid()) + ".j2k");
  {
    // The enclosing block closes the stream, and so flushes it, before the tool opens the file.
    std::ofstream f(file, std::ios::binary);
    f.write(reinterpret_cast<const char *>(stream.data()), static_cast<std::streamsize>(stream.size()));
  }
  EXPECT_EQ(want, run(std::string(build_paths::Jp2Exe()) + " bands " + file.string() + " 1 2"));
  // A tile or component that is not there is refused.
  EXPECT_NE(0, std::system((std::string(build_paths::Jp2Exe()) + " bands " + file.string() + " 2 0 2>/dev/null").c_str()));
  // The components are numbered 0 to 2, so 3 is the first that does not exist.
  EXPECT_NE(0, std::system((std::string(build_paths::Jp2Exe()) + " bands " + file.string() + " 0 3 2>/dev/null").c_str()));
  fs::remove(file);
}
}  // namespace
