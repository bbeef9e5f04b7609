// Terrain tiles on OpenGL ES 2.0: a cache of 64 tiles' GPU objects, the
// per-scene matrix, clear and present, the overlay frames with their colour
// key, and the fusion of the terrain maps into a tile texture.
#include <cstring>

#include "tsdisplay/tsDisplay.h"
#include "DAMLIB/damlib.h"
#include "LSVC/l_timer.h"
#include "Platform/dd_lcd_gl.h"

tsTileCache g_TileCache[TS_TILE_CACHE_ENTRIES];

namespace {

constexpr i32 kTexture = TS_TILE_TEXTURE_SIZE;
constexpr u32 kSpread = 0x07E0F81Fu;

// The matrix loaded by the last scene; zeros before the first.
float s_lastScene[16];

// A free entry, else the one idle for longest (evicted: its tile goes back
// to the terrain library). On equal ages the lower entry goes.
tsTileCache *Claim() {
  if (!g_TileCache[0].active) {
    return &g_TileCache[0];
  }
  tsTileCache *oldest = nullptr;
  u32 oldestAge = 0;
  for (tsTileCache &e : g_TileCache) {
    if (!e.active) {
      return &e;
    }
    u32 stamp = e.tix;
    const u32 age = L_TIMER_GetElapsed(&stamp);
    if (oldest == nullptr || age > oldestAge) {
      oldest = &e;
      oldestAge = age;
    }
  }
  ReleaseTile(oldest->tile);
  oldest->active = 0;
  return oldest;
}

void UploadTexture(tsTileCache *e, const u16 *texture) {
  if (e->TexBuffTag == 0) {
    glGenTextures(1, &e->TexBuffTag);
  }
  glBindTexture(GL_TEXTURE_2D, e->TexBuffTag);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, kTexture, kTexture, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texture);
}

// Positions become (x, -z, y) floats in place, after the vertex offset.
void UploadMesh(const tsDisplay *d, tsTileCache *e, i32 *vertices, i32 vCount, const i32 *texCoords) {
  if (e->vbos[0] == 0) {
    glGenBuffers(2, e->vbos);
  }
  const i32 count = vCount > 0 ? vCount : 0;
  e->vcount = count;
  e->vertOffsetX = d->vertOffsetX;
  e->vertOffsetY = d->vertOffsetY;
  if (vertices != nullptr) {
    const i32 offX = d->vertOffsetX / 32, offY = d->vertOffsetY / 32;
    for (i32 i = 0; i < count; ++i) {
      i32 *v = vertices + 3 * static_cast<i64>(i);
      const i32 x = static_cast<i32>(static_cast<u32>(v[0]) + static_cast<u32>(offX));
      const i32 y = static_cast<i32>(static_cast<u32>(v[1]) + static_cast<u32>(offY));
      // x * 32 * 2^-16 is x / 2048, exact in float for every whole x below 2^24.
      const float f[3] = {static_cast<float>(x) / 2048.0f, -static_cast<float>(v[2]) / 2048.0f,
                          static_cast<float>(y) / 2048.0f};
      std::memcpy(v, f, sizeof(f));
    }
  }
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 12, vertices != nullptr ? vertices : nullptr,
               GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[1]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * 8, texCoords, GL_STATIC_DRAW);
}

void Draw(const tsTileCache *e) {
  glUniform1i(glGetUniformLocation(g_texturedShader.program, "sTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, e->TexBuffTag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[0]);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, e->vbos[1]);
  glVertexAttribPointer(1, 2, GL_FIXED, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDrawArrays(GL_TRIANGLES, 0, e->vcount);
  glDisableVertexAttribArray(0);
  glDisableVertexAttribArray(1);
}

// The photo pixel darkened by k / 32, all three channels in one word.
u16 Darken(u32 p, u32 k) {
  u32 e = (p + p * 65536u) & kSpread;
  e = ((e * k) >> 5) & kSpread;
  return static_cast<u16>(e | (e >> 16));
}

}  // namespace

tsTileCache *tsDisplay_CheckCache(i32 tile) {
  for (tsTileCache &e : g_TileCache) {
    if (e.active && e.tile == tile) {
      return &e;
    }
  }
  return nullptr;
}

void tsDisplay_DrawTile(tsDisplay *d, i32 tile, i32 *vertices, i32 vCount, const u16 *texture, const i32 *texCoords,
                        i32 reload) {
  tsTileCache *e = tsDisplay_CheckCache(tile);
  if (e == nullptr) {
    e = Claim();
    e->tile = tile;
    e->active = 1;
    UploadTexture(e, texture);
    UploadMesh(d, e, vertices, vCount, texCoords);
  } else if (reload != 0) {
    UploadMesh(d, e, vertices, vCount, texCoords);
  }
  L_TIMER_GetElapsed(&e->tix);
  Draw(e);
}

void tsDisplay_KickTiles(tsDisplay * /*d*/, const i32 *kickList, i32 kickCount) {
  for (i32 i = 0; kickList != nullptr && i < kickCount; ++i) {
    if (tsTileCache *e = tsDisplay_CheckCache(kickList[i])) {
      ReleaseTile(e->tile);
      e->active = 0;
    }
  }
}

BOOLEAN tsDisplay_BeginScene(tsDisplay *d) {
  float m[16];
  tsMatrix_ToFloat(m, &d->OpenGlMatrix);
  // The second and third columns produce y and z, which GL has the other way up.
  for (int i : {1, 2, 5, 6, 9, 10, 13, 14}) {
    m[i] = -m[i];
  }
  glUseProgram(g_texturedShader.program);
  glUniformMatrix4fv(glGetUniformLocation(g_texturedShader.program, "MVPMatrix"), 1, GL_FALSE, m);
  if (std::memcmp(m, s_lastScene, sizeof(m)) == 0) {
    return TRUE;
  }
  std::memcpy(s_lastScene, m, sizeof(m));
  return FALSE;
}

void tsDisplay_ClearScene(tsDisplay * /*d*/) { glClear(GL_COLOR_BUFFER_BIT); }

void tsDisplay_EndScene(tsDisplay * /*d*/) { eglSwapBuffers(gEglDisplay, gEglSurface); }

void tsDisplay_DrawColorKey(tsDisplay *d) {
  if (d->BackBuffer == nullptr) {
    return;
  }
  // Whole rows of the 800-pixel frame; a taller viewport stops at its last row.
  const i32 rows = d->Height < TS_FRAME_HEIGHT ? d->Height : TS_FRAME_HEIGHT;
  const i32 words = rows > 0 ? rows * (TS_FRAME_WIDTH / 2) : 0;
  const u32 key = (static_cast<u32>(TS_COLOR_KEY) << 16) | TS_COLOR_KEY;
  for (i32 i = 0; i < words; ++i) {
    d->BackBuffer[i] = key;
  }
}

void tsDisplay_SwapBuffers(tsDisplay *d) {
  u32 *back = d->BackBuffer;
  d->BackBuffer = d->FrontBuffer;
  d->FrontBuffer = back;
  d->RenderSurface = d->BackBuffer;
}

void tsDisplay_FuseShadeHeight(u16 *dst, const u8 *shadeMap, const u8 *heightMap, const u16 *colorMap) {
  for (i32 r = 0; r < kTexture; ++r) {
    const u8 *__restrict shade = shadeMap + (kTexture - 1 - r) * kTexture;
    const u8 *__restrict height = heightMap + (kTexture - 1 - r) * kTexture;
    u16 *__restrict out = dst + r * kTexture;
    for (i32 c = 0; c < kTexture; ++c) {
      out[c] = colorMap[shade[c] + height[c] * 256];
    }
  }
}

void tsDisplay_FusePhotoShadeHeight(u16 *dst, const u16 *photoMap, const u8 *shadeMap, const u8 *heightMap,
                                    const u16 *colorMap, i32 enlarge) {
  const u16 *photo = photoMap;
  for (i32 r = 0; r < kTexture; ++r) {
    const i32 src = (kTexture - 1 - r) * kTexture;
    u16 *out = dst + r * kTexture;
    for (i32 c = 0; c < kTexture; ++c) {
      const u32 shade = shadeMap[src + c];
      const u32 height = heightMap[src + c];
      if (height <= 128) {
        out[c] = colorMap[shade + height * 256];
      } else {
        const u32 k = (shade + 16 < 255 ? shade + 16 : 255) >> 3;
        out[c] = Darken(*photo, k);
      }
      if (!enlarge || (c & 1) != 0) {
        ++photo;
      }
    }
    if (enlarge && (r & 1) == 0) {
      photo -= kTexture / 2;
    }
  }
}

void tsDisplay_SetClearColor(tsDisplay * /*d*/, u32 color) {
  const float r = static_cast<float>((color >> 11) & 31) * 0.032258064f;
  const float g = static_cast<float>((color >> 5) & 63) * 0.015873017f;
  const float b = static_cast<float>(color & 31) * 0.032258064f;
  glClearColor(r, g, b, 0.0f);
}
