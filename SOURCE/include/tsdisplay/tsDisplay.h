// The 3-D view's renderer: a context with two matrix stacks, terrain tiles
// drawn with OpenGL ES from a 64-entry texture cache, and fixed-point
// transform, clipping, projection and software drawing on the processor for
// the view's 2-D overlay. One thread (the 3-D chart task's) uses it; no locks.
#pragma once

#include <GLES2/gl2.h>

#include "tsdisplay/tsMatrix.h"
#include "types.h"

enum : u32 {
  TS_OK = 0,
  TS_ERR = 0x80000000u,
  TS_ERR_MVStackOverflow = 0x80000001u,
  TS_ERR_ProjStackOverflow = 0x80000002u,
  TS_ERR_MVStackUnderflow = 0x80000003u,
  TS_ERR_ProjStackUnderflow = 0x80000004u,
  TS_ERR_NoAvailableTextures = 0x80000005u,
};

enum : i32 { TS_MODELVIEW = 0, TS_PROJECTION = 1, TS_TEXTURE = 2 };
enum : i32 { tsRM_FULL = 0, tsRM_FLAT = 1 };

// Matrix stacks hold 16 entries of which 0 to 14 are used.
constexpr i32 TS_STACK_ENTRIES = 16;
constexpr i32 TS_STACK_TOP = 14;
constexpr i32 TS_CLIP_VERTICES = 72;
constexpr i32 TS_SCAN_ROWS = 480;
// The overlay frames: 800 by 480 RGB565 pixels whatever the viewport is.
constexpr i32 TS_FRAME_WIDTH = 800;
constexpr i32 TS_FRAME_HEIGHT = 480;
constexpr u16 TS_COLOR_KEY = 0x8401;
constexpr i32 TS_TILE_CACHE_ENTRIES = 64;
constexpr i32 TS_TILE_TEXTURE_SIZE = 512;

// A transformed vertex: the low words of the homogeneous result.
typedef struct _tsTVertex {
  i32 x, y, z, w;
  i32 u, v;
  i32 color;
  i32 clip;
} tsTVertex;

// A projected vertex: screen position 16.16, w, 1/w 16.16.
typedef struct _tsVertex {
  i32 x, y;
  i32 w, iw;
  i32 u, v;
  i32 color;
} tsVertex;

// One row of the software rasteriser's scan table.
typedef struct _tsScan {
  i32 points;
  i32 x1;
  i64 z1;
  i32 u1, v1;
  i32 x2;
  i32 u2, v2;
} tsScanInfo;

typedef struct _tsDisplay {
  i32 Width;
  i32 Height;
  i32 DispSize;
  i32 RenderPitch;
  u32 ClientState;
  u32 GeneralState;
  i32 Error;
  i32 RenderMode;
  u32 CurColor;
  u32 ClearColor;
  i32 *VertexArray;
  i32 VertexSize, VertexStride, VertexType;
  i32 *ColorArray;
  i32 ColorSize, ColorStride, ColorType;
  i32 *TexCoordArray;
  i32 TexCoordSize, TexCoordStride, TexCoordType;
  tsTVertex *TVerts;
  i32 TVertCount;
  tsVertex *SVerts;
  i32 SVertCount;
  // Whether the work buffers came from the renderer's own allocation: a
  // caller's buffers are never handed to the allocator.
  BOOLEAN TVertsOwned;
  BOOLEAN SVertsOwned;
  tsTVertex ClipTVerts[TS_CLIP_VERTICES];
  tsVertex ClipVerts[TS_CLIP_VERTICES];
  i32 ClipIndices[TS_CLIP_VERTICES];
  i32 MatrixMode;
  i32 MVStackPtr;
  i32 ProjStackPtr;
  BOOLEAN UpdateOpenGlMatrix;
  tsMatrix OpenGlMatrix;
  i32 vertOffsetX, vertOffsetY;
  tsMatrix Combine;
  tsMatrix ModelView[TS_STACK_ENTRIES];
  tsMatrix Projection[TS_STACK_ENTRIES];
  i32 CameraX, CameraY, CameraZ;
  u32 *BackBuffer;
  u32 *FrontBuffer;
  u32 *RenderSurface;
  i32 ViewScaleX, ViewScaleY;
  i32 ViewTransX, ViewTransY;
  u16 *Texture[128];
  u16 *CurTexturePtr;
  i32 WireFrame;
  i32 NoClipping;
  tsScanInfo Scans[TS_SCAN_ROWS];
  i32 MinScan, MaxScan;
} tsDisplay;

// One entry of the tile texture cache.
typedef struct tile_cache {
  i32 tile;
  i32 active;
  u32 tix;
  i32 vcount;
  i32 vertOffsetX, vertOffsetY;
  GLuint vbos[2];
  GLuint TexBuffTag;
} tsTileCache;

extern tsDisplay *g_CurDisplay;
extern tsTileCache g_TileCache[TS_TILE_CACHE_ENTRIES];

// Context, stacks and matrix modes.
void tsDisplay_Init(tsDisplay *d, i32 width, i32 height, u32 *front, u32 *back, void *param);
void tsDisplay_Resize(tsDisplay *d, i32 width, i32 height);
void tsDisplay_MatrixMode(tsDisplay *d, i32 mode);
void tsDisplay_PushMatrix(tsDisplay *d);
void tsDisplay_PopMatrix(tsDisplay *d);
void tsDisplay_LoadMatrixx(tsDisplay *d, const tsMatrix *m);
void tsDisplay_LoadIdentity(tsDisplay *d);
void tsDisplay_Translatex(tsDisplay *d, i32 x, i32 y, i32 z);
void tsDisplay_Perspective(tsDisplay *d, float fov, float aspect, float znear, float zfar);
void tsDisplay_Rotatex(tsDisplay *d, i32 amount, i32 x, i32 y, i32 z);
void tsDisplay_CombineMatrices(tsDisplay *d);
void tsDisplay_Enable(tsDisplay *d, u32 state);
void tsDisplay_Disable(tsDisplay *d, u32 state);
void tsDisplay_ClearColorx(tsDisplay *d, i32 color, i32 alpha);

// Tile texture cache and the GPU scene.
tsTileCache *tsDisplay_CheckCache(i32 tile);
void tsDisplay_DrawTile(tsDisplay *d, i32 tile, i32 *vertices, i32 vCount, const u16 *texture, const i32 *texCoords,
                        i32 reload);
void tsDisplay_KickTiles(tsDisplay *d, const i32 *kickList, i32 kickCount);
BOOLEAN tsDisplay_BeginScene(tsDisplay *d);
void tsDisplay_ClearScene(tsDisplay *d);
void tsDisplay_EndScene(tsDisplay *d);
void tsDisplay_DrawColorKey(tsDisplay *d);
void tsDisplay_SwapBuffers(tsDisplay *d);
void tsDisplay_FuseShadeHeight(u16 *dst, const u8 *shadeMap, const u8 *heightMap, const u16 *colorMap);
void tsDisplay_FusePhotoShadeHeight(u16 *dst, const u16 *photoMap, const u8 *shadeMap, const u8 *heightMap,
                                    const u16 *colorMap, i32 enlarge);
// OpenGL ES 2.0 has no current colour: the colour is kept for the software lines.
void tsDisplay_SetColor(tsDisplay *d, u32 color);
void tsDisplay_SetClearColor(tsDisplay *d, u32 color);

// Transform, clipping and projection on the processor; software lines.
void tsDisplay_SetVertexBuffers(tsDisplay *d, tsTVertex *trans, tsVertex *screen, i32 count);
void tsDisplay_VertexPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array);
void tsDisplay_ColorPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array);
void tsDisplay_TexCoordPointer(tsDisplay *d, i32 size, i32 type, i32 stride, i32 *array);
i32 tsDisplay_ProcessVertices(tsDisplay *d, i32 startVertex, i32 endVertex);
i32 tsDisplay_ClipCheck(tsDisplay *d, i32 x, i32 y, i32 z, u32 clipCheck);
i32 tsDisplay_ProjectPoint(tsDisplay *d, i32 x, i32 y, i32 z, i32 *sx, i32 *sy);
void tsDisplay_CalcZ(tsDisplay *display, i32 screenY, i32 x, i32 y, i32 *z);
void tsDisplay_CalcX(tsDisplay *display, i32 screenX, i32 *x, i32 y, i32 z);
void tsDisplay_DrawLineStrip(tsDisplay *d, i32 count, const i32 *indices);

// Software rasteriser and texture scaling.
void tsDisplay_DrawTextureQuad(tsDisplay *d, i32 count, const i32 *indices);
i32 tsDisplay_CalcScans(tsDisplay *d, const tsVertex *vtx0, const tsVertex *vtx1);
i32 tsDisplay_DrawScans(tsDisplay *d);
void tsDisplay_DownScale24(u16 *dst, i32 width, i32 height, const u8 *pixels);
void tsDisplay_FlipDownScale24(u16 *final, i32 width, i32 height, const u8 *pixels);
void tsDisplay_UpScale24(u8 *dst, i32 width, i32 height, const u16 *pixels);
void tsDisplay_DownScale(u16 *dst, i32 width, i32 height, const u16 *pixels);
void tsDisplay_CreateMipMap(u16 *dst, i32 width, i32 height, const u16 *pixels, i32 levels);
void tsDisplay_Shade(u16 *land, const u8 *shade);
