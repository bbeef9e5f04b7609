// The EGL context of the 3-D view and its textured-triangle shader (the
// renderer calls the set-up and draws with the shader).
#pragma once

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include "types.h"

typedef struct shader {
  GLuint program;
  GLuint fragShader;
  GLuint vertexShader;
} shader_t;

typedef struct {
  int index;
  const char *label;
} shader_attr_t;

extern EGLDisplay gEglDisplay;
extern EGLConfig gEglConfNum;
extern EGLint gEglConfigs;
extern EGLSurface gEglSurface;
extern EGLContext gEglContext;
extern shader_t g_texturedShader;

// Builds what is missing of the EGL chain, makes it current and builds the
// textured shader (once).
void DD_LCD_vInitGraphicsLib();
BOOLEAN createTexturedShader();
BOOLEAN internalCompileShader(const char **pShaderSource, GLuint shaderHandle);
BOOLEAN destroyShader(shader_t *sptr);
