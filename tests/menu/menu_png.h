// A small, deterministic PNG writer for the menu screen tests: 8-bit RGB,
// filter 0, and a deflate stream of fixed-Huffman literals and repeats of the
// previous pixel (distance 3). The same picture always gives the same bytes,
// so a screen is compared with its expected PNG byte for byte; any PNG viewer
// shows the files to a person.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace menupng {

// Packs bits from the low end of each byte upwards, as deflate wants: the first bit written
// becomes bit 0 of the first byte. Up to seven bits wait in cur_ and reach bytes only through
// Flush, so read bytes after the last Flush.
class BitWriter {
 public:
  std::vector<uint8_t> bytes;
  void Bits(uint32_t value, int n) {  // least significant bit first
    for (int i = 0; i < n; ++i) Bit((value >> i) & 1u);
  }
  // Sent from the top bit down, unlike Bits, because a decoder grows a Huffman code one bit at a
  // time: Code(2, 5) writes 0, 0, 0, 1, 0.
  void Code(uint32_t code, int n) {  // Huffman codes: most significant bit first
    for (int i = n - 1; i >= 0; --i) Bit((code >> i) & 1u);
  }
  // Pads a part-filled byte with zero bits. On a byte boundary it adds nothing, so no stray byte
  // follows the stream.
  void Flush() {
    if (fill_ != 0) bytes.push_back(cur_);
    cur_ = 0;
    fill_ = 0;
  }

 private:
  void Bit(uint32_t b) {
    cur_ = static_cast<uint8_t>(cur_ | (b << fill_));
    if (++fill_ == 8) Flush();
  }
  uint8_t cur_ = 0;
  int fill_ = 0;
};

// Takes any literal or length symbol of the fixed code, not just a byte: 65 becomes 0x71 in 8
// bits, and the end mark 256 becomes seven zero bits.
inline void Literal(BitWriter &w, uint32_t sym) {
  if (sym < 144) {
    w.Code(0x30 + sym, 8);
  } else if (sym < 256) {
    w.Code(0x190 + sym - 144, 9);
  } else if (sym < 280) {
    w.Code(sym - 256, 7);
  } else {
    w.Code(0xC0 + sym - 280, 8);
  }
}

// Searching down from the top finds the largest base not above len, and the rest goes into the
// extra bits. Length 20 takes base 19 at index 12, so symbol 269, then 1 in two bits. Below 3 no
// base fits and the index would run under 0.
inline void Length(BitWriter &w, uint32_t len) {  // 3..258
  static const uint16_t base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static const uint8_t extra[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int i = 28;
  while (base[i] > len) --i;
  Literal(w, 257 + static_cast<uint32_t>(i));
  w.Bits(len - base[i], extra[i]);
}

// A match may overlap the bytes it produces, so one pixel repeated four times becomes three
// literals and a single run of 9.
inline std::vector<uint8_t> Deflate(const std::vector<uint8_t> &in) {
  BitWriter w;
  w.Bits(1, 1);  // final block
  w.Bits(1, 2);  // fixed Huffman codes
  size_t i = 0;
  while (i < in.size()) {
    size_t run = 0;
    if (i >= 3) {
      while (run < 258 && i + run < in.size() && in[i + run] == in[i + run - 3]) ++run;
    }
    // Deflate has no length below 3, so shorter runs go out as literals.
    if (run >= 3) {
      Length(w, static_cast<uint32_t>(run));
      w.Code(2, 5);  // distance 3
      i += run;
    } else {
      Literal(w, in[i]);
      ++i;
    }
  }
  // The end-of-block symbol; a decoder would otherwise read the padding as more data.
  Literal(w, 256);
  w.Flush();
  return w.bytes;
}

// Returns the running CRC-32 without its final inversion, which Chunk applies. Passing an earlier
// result as c continues the sum over a further piece.
inline uint32_t Crc(const uint8_t *p, size_t n, uint32_t c = 0xFFFFFFFFu) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t k = 0; k < 256; ++k) {
      uint32_t v = k;
      for (int j = 0; j < 8; ++j) v = (v & 1u) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
      t[k] = v;
    }
    return t;
  }();
  for (size_t k = 0; k < n; ++k) c = table[(c ^ p[k]) & 0xFFu] ^ (c >> 8);
  return c;
}

inline void Be32(std::vector<uint8_t> &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

// The length counts data alone, while the CRC also covers the four type letters. Empty data is
// valid, as for IEND.
inline void Chunk(std::vector<uint8_t> &out, const char *type, const std::vector<uint8_t> &data) {
  Be32(out, static_cast<uint32_t>(data.size()));
  std::vector<uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// The PNG of an RGB565 picture given top row first.
inline std::vector<uint8_t> Encode(const std::vector<uint16_t> &pixels, uint32_t w, uint32_t h) {
  std::vector<uint8_t> raw;
  raw.reserve((static_cast<size_t>(w) * 3 + 1) * h);
  for (uint32_t y = 0; y < h; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t c = pixels[static_cast<size_t>(y) * w + x];
      const uint32_t r = c >> 11, g = (c >> 5) & 0x3Fu, b = c & 0x1Fu;
      // Copying the top bits into the free low bits spreads each channel over 0 to 255: red 31
      // gives 255, and red 16 gives 132.
      raw.push_back(static_cast<uint8_t>((r << 3) | (r >> 2)));
      raw.push_back(static_cast<uint8_t>((g << 2) | (g >> 4)));
      raw.push_back(static_cast<uint8_t>((b << 3) | (b >> 2)));
    }
  }
  // Adler-32 of the uncompressed rows, filter bytes included; zlib wants it big-endian after the
  // deflate data.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521u;
    b = (b + a) % 65521u;
  }
  std::vector<uint8_t> z{0x78, 0x01};
  const std::vector<uint8_t> d = Deflate(raw);
  z.insert(z.end(), d.begin(), d.end());
  Be32(z, (b << 16) | a);

  std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  Be32(ihdr, w);
  Be32(ihdr, h);
  // Bit depth 8, colour type 2 (RGB), then the standard compression and filter methods and no
  // interlacing.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

inline bool Write(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f);
}

// A file that can't be opened leaves bytes as they were; an empty one gives true and an empty
// vector.
inline bool Read(const std::string &path, std::vector<uint8_t> &bytes) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  bytes.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace menupng
