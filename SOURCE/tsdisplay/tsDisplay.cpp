// The renderer context: viewport, the model-view and projection stacks and
// the matrix operations on their tops.
#include "tsdisplay/tsDisplay.h"

#include <cstring>

#include "Platform/dd_lcd_gl.h"

// Keeps the renderer's context: viewport values, the model-view and projection stacks and their
// combined matrix. MatrixMode selects the stack that the load, push, pop and multiply calls
// change; in another mode they do nothing. The geometry code transforms through Combine alone, so
// tsDisplay_CombineMatrices has to run after the last matrix change and before vertices are
// processed. Stack overflow and underflow are reported through Error, not by a return value.
tsDisplay *g_CurDisplay = nullptr;

namespace {

void SetViewport(tsDisplay *d, i32 width, i32 height) {
  d->Width = width;
  d->Height = height;
  d->DispSize = width * height;
  d->RenderPitch = width * 2;
  // The scales are plain integers and the offsets 16.16, so a 16.16 normalised coordinate times
  // the scale stays 16.16. At width 800, x = 1.0 gives 400.0 + 400.0 = 800.0.
  d->ViewScaleX = width >> 1;
  d->ViewScaleY = height >> 1;
  d->ViewTransX = (width >> 1) * 65536;
  d->ViewTransY = (height >> 1) * 65536;
}

// The top of the current stack, or none in texture mode (or any other).
tsMatrix *Top(tsDisplay *d) {
  if (d->MatrixMode == TS_MODELVIEW) {
    return &d->ModelView[d->MVStackPtr];
  }
  if (d->MatrixMode == TS_PROJECTION) {
    return &d->Projection[d->ProjStackPtr];
  }
  return nullptr;
}

// top := x * top.
void PreMultiply(tsDisplay *d, const tsMatrix &x) {
  tsMatrix *top = Top(d);
  if (top == nullptr) {
    return;
  }
  // The copy is needed because the multiplication writes its result cell by cell while still
  // reading its operands.
  const tsMatrix current = *top;
  tsMatrix_Multiply(top, &current, &x);
}

}  // namespace

void tsDisplay_Init(tsDisplay *d, i32 width, i32 height, u32 *front, u32 *back, void * /*param*/) {
  // Zeroing also leaves both stacks with a zero matrix on top, not an identity. Load a matrix
  // before translating or setting a perspective, since a zero top stays zero under multiplication.
  std::memset(d, 0, sizeof(*d));
  d->FrontBuffer = front;
  d->BackBuffer = back;
  d->RenderSurface = back;
  SetViewport(d, width, height);
  d->RenderMode = tsRM_FLAT;
  d->MatrixMode = TS_MODELVIEW;
  DD_LCD_vInitGraphicsLib();
  glViewport(0, 0, d->Width, d->Height);
  glEnable(GL_CULL_FACE);
}

void tsDisplay_Resize(tsDisplay *d, i32 width, i32 height) {
  SetViewport(d, width, height);
  glViewport(0, 0, width, height);
}

void tsDisplay_MatrixMode(tsDisplay *d, i32 mode) { d->MatrixMode = mode; }

void tsDisplay_PushMatrix(tsDisplay *d) {
  i32 *index = nullptr;
  tsMatrix *stack = nullptr;
  u32 overflow = 0;
  if (d->MatrixMode == TS_MODELVIEW) {
    index = &d->MVStackPtr;
    stack = d->ModelView;
    overflow = TS_ERR_MVStackOverflow;
  } else if (d->MatrixMode == TS_PROJECTION) {
    index = &d->ProjStackPtr;
    stack = d->Projection;
    overflow = TS_ERR_ProjStackOverflow;
  } else {
    return;
  }
  // TS_STACK_TOP is the highest usable index. A refused push leaves the stack as it was.
  if (*index >= TS_STACK_TOP) {
    d->Error = static_cast<i32>(overflow);
    return;
  }
  stack[*index + 1] = stack[*index];
  ++*index;
}

void tsDisplay_PopMatrix(tsDisplay *d) {
  i32 *index = nullptr;
  u32 underflow = 0;
  if (d->MatrixMode == TS_MODELVIEW) {
    index = &d->MVStackPtr;
    underflow = TS_ERR_MVStackUnderflow;
  } else if (d->MatrixMode == TS_PROJECTION) {
    index = &d->ProjStackPtr;
    underflow = TS_ERR_ProjStackUnderflow;
  } else {
    return;
  }
  // The bottom entry can't be popped, so Top always has a matrix to return in either mode.
  if (*index <= 0) {
    d->Error = static_cast<i32>(underflow);
    return;
  }
  --*index;
}

void tsDisplay_LoadMatrixx(tsDisplay *d, const tsMatrix *m) {
  if (tsMatrix *top = Top(d)) {
    *top = *m;
  }
}

void tsDisplay_LoadIdentity(tsDisplay *d) {
  if (tsMatrix *top = Top(d)) {
    tsMatrix_Identity(top);
  }
}

void tsDisplay_Translatex(tsDisplay *d, i32 x, i32 y, i32 z) {
  tsMatrix t;
  tsMatrix_Identity(&t);
  t.m[3][0] = x;
  t.m[3][1] = y;
  t.m[3][2] = z;
  // Points are row vectors, so multiplying from the left moves them before the existing top acts.
  PreMultiply(d, t);
}

void tsDisplay_Perspective(tsDisplay *d, float fov, float aspect, float znear, float zfar) {
  tsMatrix f;
  tsMatrix_SetFOV(&f, fov, aspect, znear, zfar);
  PreMultiply(d, f);
}

void tsDisplay_Rotatex(tsDisplay * /*d*/, i32 /*amount*/, i32 /*x*/, i32 /*y*/, i32 /*z*/) {}

void tsDisplay_CombineMatrices(tsDisplay *d) {
  // The product is model-view times projection: a point passes the model-view first.
  tsMatrix_Multiply(&d->Combine, &d->Projection[d->ProjStackPtr], &d->ModelView[d->MVStackPtr]);
}

void tsDisplay_Enable(tsDisplay *d, u32 state) { d->GeneralState |= state; }
void tsDisplay_Disable(tsDisplay *d, u32 state) { d->GeneralState &= ~state; }
void tsDisplay_ClearColorx(tsDisplay * /*d*/, i32 /*color*/, i32 /*alpha*/) {}

void tsDisplay_SetColor(tsDisplay *d, u32 color) { d->CurColor = color; }
