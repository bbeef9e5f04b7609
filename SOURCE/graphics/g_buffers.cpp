// Creation and release of drawing surfaces.
#include "graphics/g_bitmap.h"

#include <cstdint>
#include <cstring>

#include "runtime/h_memory.h"
#include "LSVC/l_utils.h"

namespace {

// Pixel buffers are handed out 16-byte aligned (fills and copies move whole
// words); the raw block address sits in the pointer-sized slot just before the
// buffer so that the release needs nothing but pBuffer.
constexpr size_t kAlign = 16;
// Worst case: the pointer slot plus 15 bytes lost to rounding up.
constexpr size_t kExtra = sizeof(void *) + kAlign - 1;

U32 *G_BUFFERS_pu32AllocatePixels(size_t bytes) {
  // Beyond the largest partition the allocator would reset the unit; a surface
  // that big is refused instead.
  if (bytes > H_MEMORY_LARGEST - kExtra) {
    log_me("bitmap of %zu bytes is larger than any memory partition", bytes);
    return nullptr;
  }
  // Zero bytes still gives a block, so an empty surface gets a non-null buffer without pixels.
  void *raw = H_MEMORY_pvMalloc(static_cast<U32>(bytes + kExtra));
  if (raw == nullptr) {
    return nullptr;
  }
  // Leaving room for the slot before rounding up keeps it inside the block. With 4-byte pointers,
  // raw 0x1004 gives start 0x1008, buffer 0x1010 and slot 0x100C.
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw) + sizeof(void *);
  const uintptr_t aligned = (start + kAlign - 1) & ~static_cast<uintptr_t>(kAlign - 1);
  U8 *buffer = reinterpret_cast<U8 *>(aligned);
  std::memcpy(buffer - sizeof(void *), &raw, sizeof(void *));
  return reinterpret_cast<U32 *>(buffer);
}

// Accepts only buffers from G_BUFFERS_pu32AllocatePixels, or null; other memory has no raw address
// in front of it.
void G_BUFFERS_vFreePixels(U32 *pBuffer) {
  if (pBuffer == nullptr) {
    return;
  }
  void *raw = nullptr;
  std::memcpy(&raw, reinterpret_cast<U8 *>(pBuffer) - sizeof(void *), sizeof(void *));
  H_MEMORY_vFree(raw);
}

void G_BUFFERS_vSetGeometry(BITMAP *pBitmap, U32 u32Width, U32 u32Height) {
  pBitmap->pixels_wide = static_cast<S32>(u32Width);
  pBitmap->pixels_high = static_cast<S32>(u32Height);
  pBitmap->pixels_wide_full_screen = static_cast<S32>(u32Width);
  pBitmap->pixels_high_full_screen = static_cast<S32>(u32Height);
  pBitmap->s32ClipLeft = 0;
  pBitmap->s32ClipBottom = 0;
  // Clip limits are inclusive, so a width of 0 gives -1 and an empty range.
  pBitmap->s32ClipRight = static_cast<S32>(u32Width) - 1;
  pBitmap->s32ClipTop = static_cast<S32>(u32Height) - 1;
  pBitmap->s32ClipLeft_full_screen = 0;
  pBitmap->s32ClipBottom_full_screen = 0;
  pBitmap->s32ClipRight_full_screen = static_cast<S32>(u32Width) - 1;
  pBitmap->s32ClipTop_full_screen = static_cast<S32>(u32Height) - 1;
  // Rounds up to even, 5 to 6, so the buffer can be larger than the visible area. Row steps must
  // use this width, not pixels_wide.
  pBitmap->__u32PixelWidthOfBuffer = (u32Width + 1u) & ~1u;
  pBitmap->__u32PixelHeightOfBuffer = (u32Height + 1u) & ~1u;
}

// Zeroing leaves pBuffer null until a creator attaches pixels.
BITMAP *G_BUFFERS_pAllocateHeader() {
  auto *pBitmap = static_cast<BITMAP *>(H_MEMORY_pvMalloc(sizeof(BITMAP)));
  std::memset(pBitmap, 0, sizeof(BITMAP));
  return pBitmap;
}

}  // namespace

// Header and pixels can each come from the caller. If the pixels are refused, the header is still
// returned with a null pBuffer, so callers must check that field too.
BITMAP *G_BUFFERS_pCreateBitmap(U32 u32Width, U32 u32Height, BITMAP *pBitmap, const U32 *pu32Buffer) {
  // Sizes beyond the signed coordinate range cannot be drawn on.
  if (u32Width > INT32_MAX - 1u) {
    // Turned into an empty surface rather than a failure. 0x7FFFFFFE is the largest size kept; one
    // more would round up to 0x80000000.
    u32Width = 0;
  }
  if (u32Height > INT32_MAX - 1u) {
    u32Height = 0;
  }
  if (pBitmap == nullptr) {
    pBitmap = G_BUFFERS_pAllocateHeader();
  }
  G_BUFFERS_vSetGeometry(pBitmap, u32Width, u32Height);
  if (pu32Buffer != nullptr) {
    // Borrowed, not copied: the memory must outlive the bitmap, and G_BUFFERS_vFreeBitmap does not
    // suit it because it expects a stored raw address.
    pBitmap->pBuffer = const_cast<U32 *>(pu32Buffer);
  } else {
    const size_t bytes =
        static_cast<size_t>(pBitmap->__u32PixelWidthOfBuffer) * pBitmap->__u32PixelHeightOfBuffer * sizeof(COLOR);
    pBitmap->pBuffer = G_BUFFERS_pu32AllocatePixels(bytes);
  }
  return pBitmap;
}

void G_BUFFERS_vFreeBitmap(BITMAP *pBitmap) {
  if (pBitmap == nullptr) {
    return;
  }
  // Pixels go first, as their address is held in the header.
  G_BUFFERS_vFreePixels(pBitmap->pBuffer);
  pBitmap->pBuffer = nullptr;
  H_MEMORY_vFree(pBitmap);
}

void G_BUFFERS_vFreeFullScreenBitmap(BITMAP *pBitmap) { G_BUFFERS_vFreeBitmap(pBitmap); }

// Has no pixels yet; the caller attaches them and keeps ownership, with
// G_BUFFERS_vFreeFullScreenBitmapHeader as the matching release.
BITMAP *G_BUFFERS_pCreateFullScreenBitmapHeader() {
  BITMAP *pBitmap = G_BUFFERS_pAllocateHeader();
  G_BUFFERS_vSetGeometry(pBitmap, G_SCREEN_WIDTH, G_SCREEN_HEIGHT);
  return pBitmap;
}

BITMAP *G_BUFFERS_pCreateFullScreenBitmap() {
  BITMAP *pBitmap = G_BUFFERS_pCreateFullScreenBitmapHeader();
  pBitmap->pBuffer =
      G_BUFFERS_pu32AllocatePixels(static_cast<size_t>(G_SCREEN_WIDTH) * G_SCREEN_HEIGHT * sizeof(COLOR));
  return pBitmap;
}

// Leaves pBuffer alone, so pixels owned elsewhere survive the header.
void G_BUFFERS_vFreeFullScreenBitmapHeader(BITMAP *pBitmap) {
  if (pBitmap != nullptr) {
    H_MEMORY_vFree(pBitmap);
  }
}
