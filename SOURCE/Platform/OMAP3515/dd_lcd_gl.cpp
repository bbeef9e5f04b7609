// OpenGL ES set-up for the 3-D view: display, configuration, surface, context and
// the one textured shader.
#include "Platform/dd_lcd_gl.h"

#include <cstring>

#include "Platform/dd_egl.h"
#include "Platform/dd_lcd.h"
#include "runtime/h_memory.h"
#include "LSVC/l_utils.h"

// Brings up OpenGL ES in fixed steps: display, configuration, surface, context, making it current,
// then the shader program. Each result is kept in a global whose empty value means "not done yet",
// so after a failure a repeated call to DD_LCD_vInitGraphicsLib resumes at the missing step. The
// shader functions need a current context, which is why they come last. Every failure in building
// the shader goes through destroyShader, which leaves the handles at zero for the next attempt.
EGLDisplay gEglDisplay = EGL_NO_DISPLAY;
EGLConfig gEglConfNum = nullptr;
EGLint gEglConfigs = 0;
EGLSurface gEglSurface = EGL_NO_SURFACE;
EGLContext gEglContext = EGL_NO_CONTEXT;
shader_t g_texturedShader = {0, 0, 0};

namespace {

// The pieces join into one line with tabs and no line breaks, so a // comment added inside would
// swallow the rest of the shader.
const char *s_pcVertexShader =
    "attribute highp vec4 inVertex;\t\t"
    "attribute mediump vec2 inTexCoord;\t\t"
    "uniform mediump mat4 MVPMatrix;\t\t"
    "varying mediump vec2 TexCoord;\t\t"
    "void main()\t\t"
    "{\t\t"
    "gl_Position = MVPMatrix * inVertex;\t\t"
    "TexCoord = inTexCoord;\t\t"
    "}";

// Fragment shaders in GLSL ES have no default float precision, so TexCoord must state its own.
const char *s_pcFragmentShader =
    "uniform sampler2D sTexture;\t\t"
    "varying mediump vec2 TexCoord;\t\t"
    "void main()\t\t"
    "{\t\t"
    "gl_FragColor = texture2D(sTexture, TexCoord);\t\t"
    "}";

// Vertex data has to be supplied under these numbers: 0 for the position, 1 for the texture
// coordinate.
const shader_attr_t s_texturedAttributes[] = {
    {0, "inVertex"},
    {1, "inTexCoord"},
};

// Fetches a compiler or linker message of the given length and logs it. The log
// line holds 255 characters, so a longer message is cut there.
template <typename Fetch>
void vLogInfo(const char *pcFormat, const char *pcWhat, GLint length, Fetch fetch) {
  constexpr GLint kMax = 4096;
  if (length <= 0) {
    log_me(pcFormat, pcWhat, "");
    return;
  }
  // A reported length of 5000 is cut to 4096, and 4097 bytes are allocated, leaving room for the
  // terminator.
  length = length > kMax ? kMax : length;
  auto *pc = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(length) + 1));
  GLsizei got = 0;
  fetch(length, &got, pc);
  // The terminator's index is kept between 0 and length: a got of 20 ends the text at 20, a
  // negative one gives an empty text, and one of length or more uses the last allocated byte.
  pc[got < length ? (got < 0 ? 0 : got) : length] = '\0';
  log_me(pcFormat, pcWhat, pc);
  H_MEMORY_vFree(pc);
}

}  // namespace

// Takes a single null-terminated source. On failure the log is written but the shader object stays
// with the caller, who must delete it.
BOOLEAN internalCompileShader(const char **pShaderSource, GLuint shaderHandle) {
  glShaderSource(shaderHandle, 1, pShaderSource, nullptr);
  glCompileShader(shaderHandle);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shaderHandle, GL_COMPILE_STATUS, &compiled);
  if (compiled) {
    return TRUE;
  }
  GLint length = 0;
  glGetShaderiv(shaderHandle, GL_INFO_LOG_LENGTH, &length);
  vLogInfo("%s shader error \"%s\"", "compile", length,
           [&](GLint n, GLsizei *got, char *pc) { glGetShaderInfoLog(shaderHandle, n, got, pc); });
  return FALSE;
}

// Always returns FALSE, so a failing builder can clean up and report in one statement. Zeroing the
// handles makes a second call harmless.
BOOLEAN destroyShader(shader_t *sptr) {
  if (sptr->program != 0) {
    glDeleteProgram(sptr->program);
  }
  if (sptr->fragShader != 0) {
    glDeleteShader(sptr->fragShader);
  }
  if (sptr->vertexShader != 0) {
    glDeleteShader(sptr->vertexShader);
  }
  sptr->program = 0;
  sptr->fragShader = 0;
  sptr->vertexShader = 0;
  return FALSE;
}

BOOLEAN createTexturedShader() {
  shader_t &s = g_texturedShader;
  // A shader built before is released, not leaked.
  destroyShader(&s);
  s.fragShader = glCreateShader(GL_FRAGMENT_SHADER);
  if (s.fragShader == 0 || !internalCompileShader(&s_pcFragmentShader, s.fragShader)) {
    return destroyShader(&s);
  }
  s.vertexShader = glCreateShader(GL_VERTEX_SHADER);
  if (s.vertexShader == 0 || !internalCompileShader(&s_pcVertexShader, s.vertexShader)) {
    return destroyShader(&s);
  }
  s.program = glCreateProgram();
  if (s.program == 0) {
    return destroyShader(&s);
  }
  glAttachShader(s.program, s.fragShader);
  glAttachShader(s.program, s.vertexShader);
  // Attribute bindings take effect only at the next link, so this must come before glLinkProgram.
  for (const auto &attr : s_texturedAttributes) {
    glBindAttribLocation(s.program, static_cast<GLuint>(attr.index), attr.label);
  }
  glLinkProgram(s.program);
  GLint linked = GL_FALSE;
  glGetProgramiv(s.program, GL_LINK_STATUS, &linked);
  if (!linked) {
    GLint length = 0;
    glGetProgramiv(s.program, GL_INFO_LOG_LENGTH, &length);
    const GLuint program = s.program;
    vLogInfo("%s program error \"%s\"", "link", length,
             [&](GLint n, GLsizei *got, char *pc) { glGetProgramInfoLog(program, n, got, pc); });
    return destroyShader(&s);
  }
  glUseProgram(s.program);
  return TRUE;
}

// May be called again at any time after a failure: finished steps are skipped, while the context
// is made current on every complete pass.
void DD_LCD_vInitGraphicsLib() {
  if (gEglDisplay == EGL_NO_DISPLAY) {
    EGLDisplay display = DD_EGL_GetDisplay();
    if (display == EGL_NO_DISPLAY) {
      log_me("EGL: no display");
      return;
    }
    EGLint major = 0, minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE) {
      // Without an initialised display nothing further can work; a later call tries again.
      log_me("EGL: eglInitialize failed (0x%x)", static_cast<unsigned>(eglGetError()));
      return;
    }
    gEglDisplay = display;
    eglBindAPI(EGL_OPENGL_ES_API);
  }
  // The count doubles as the "done" flag: 1 means a configuration is held. At most one is asked
  // for, and any failure puts the count back to 0 so that the next call chooses again.
  if (gEglConfigs != 1) {
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, DD_EGL_SurfaceType(), EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                       EGL_NONE};
    gEglConfigs = 0;
    if (eglChooseConfig(gEglDisplay, configAttributes, &gEglConfNum, 1, &gEglConfigs) != EGL_TRUE || gEglConfigs != 1) {
      log_me("EGL: no OpenGL ES 2 configuration (%d)", static_cast<int>(gEglConfigs));
      gEglConfigs = 0;
      return;
    }
  }
  if (gEglSurface == EGL_NO_SURFACE) {
    gEglSurface = DD_EGL_CreateWindowSurface(gEglDisplay, gEglConfNum);
    if (gEglSurface == EGL_NO_SURFACE) {
      log_me("EGL: no window surface (0x%x)", static_cast<unsigned>(eglGetError()));
      return;
    }
  }
  if (gEglContext == EGL_NO_CONTEXT) {
    // Version 2 matches the ES2 bit asked for in the configuration, and the shaders need it.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    gEglContext = eglCreateContext(gEglDisplay, gEglConfNum, EGL_NO_CONTEXT, contextAttributes);
    if (gEglContext == EGL_NO_CONTEXT) {
      log_me("EGL: no context (0x%x)", static_cast<unsigned>(eglGetError()));
      return;
    }
  }
  // Done even when everything already exists, because EGL keeps the current context per thread;
  // this binds it to the calling one.
  if (eglMakeCurrent(gEglDisplay, gEglSurface, gEglSurface, gEglContext) != EGL_TRUE) {
    log_me("EGL: eglMakeCurrent failed (0x%x)", static_cast<unsigned>(eglGetError()));
    return;
  }
  if (g_texturedShader.program != 0) {
    // Built by an earlier set-up: make it current again rather than build another.
    glUseProgram(g_texturedShader.program);
    return;
  }
  // The result is not needed here: a failure leaves the program at 0, so the next call builds it
  // again.
  createTexturedShader();
}
