// The OpenGL ES set-up on the software renderer: the textured shader draws a
// textured quad whose pixels read back as the texture.
#include <gtest/gtest.h>

#include <vector>

#include "board.h"
#include "Platform/dd_lcd_gl.h"
#include "egl_host.h"
#include "Platform/fb_host.h"

// Initialises OpenGL ES through DD_LCD_vInitGraphicsLib and checks what that leaves behind: an EGL
// context and the textured shader as current program. The drawing helper builds on this state, so
// the set-up has to run before it; Pixel then reads the result back from GL. The first test also
// follows the picture into /dev/fb0, where the rows run the other way and a pixel has 16 bits. The
// others cover a repeated set-up and a shader that does not compile.
class GlTest : public BoardRoot {};

namespace {

// A 2 by 2 texture: red, green above blue, white.
void DrawTexturedQuad() {
  // GL takes the first row as t = 0, which texCoords puts at the lower edge, so red and green
  // appear in the lower half of the quad.
  const U8 texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The default minifying filter needs mipmaps; with level 0 alone the texture would be
  // incomplete. Nearest filtering also keeps the four colours unmixed for the exact comparisons.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  const GLuint program = g_texturedShader.program;
  // Half-size projection: the quad covers the middle half of the screen.
  const GLfloat mvp[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // glUniform calls act on the current program, so the set-up must have left this one in use. The
  // factor 0.5 puts the quad at x 200 to 600 and y 120 to 360 of the viewport.
  glUniformMatrix4fv(glGetUniformLocation(program, "MVPMatrix"), 1, GL_FALSE, mvp);
  glUniform1i(glGetUniformLocation(program, "sTexture"), 0);
  const GLfloat vertices[] = {-1, -1, 0, 1, 1, -1, 0, 1, -1, 1, 0, 1, 1, 1, 0, 1};
  const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
  // With no buffer object bound these are plain pointers to the local arrays, which GL reads at
  // glDrawArrays, so both must still be alive then.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, vertices);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glViewport(0, 0, 800, 480);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  glFinish();
}

std::array<int, 3> Pixel(int x, int y) {
  U8 rgba[4] = {};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  return {rgba[0], rgba[1], rgba[2]};
}

}  // namespace

TEST_F(GlTest, TexturedQuadReadsBackAsTheTexture) {
  DD_LCD_vInitGraphicsLib();
  ASSERT_NE(gEglContext, EGL_NO_CONTEXT);
  ASSERT_NE(g_texturedShader.program, 0u);
  EXPECT_NE(g_texturedShader.vertexShader, 0u);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), g_texturedShader.program);
  EXPECT_EQ(glGetAttribLocation(g_texturedShader.program, "inVertex"), 0);
  EXPECT_EQ(glGetAttribLocation(g_texturedShader.program, "inTexCoord"), 1);

  DrawTexturedQuad();
  EXPECT_EQ(Pixel(250, 150), (std::array<int, 3>{255, 0, 0}));  // lower left quarter of the quad
  EXPECT_EQ(Pixel(550, 150), (std::array<int, 3>{0, 255, 0}));  // lower right
  EXPECT_EQ(Pixel(250, 330), (std::array<int, 3>{0, 0, 255}));  // upper left
  EXPECT_EQ(Pixel(550, 330), (std::array<int, 3>{255, 255, 255}));
  EXPECT_EQ(Pixel(100, 50), (std::array<int, 3>{0, 0, 0}));  // outside the quad

  // The picture reaches the graphics plane, top row first.
  ASSERT_TRUE(HOST_EGL_bPresent());
  std::vector<U16> screen;
  std::string error;
  ASSERT_TRUE(HOST_FB_bComposeScreen(root_, screen, error)) << error;  // no overlay key yet: fb1 page 0
  const std::string plane = Read("/dev/fb0");
  const U16 *px = reinterpret_cast<const U16 *>(plane.data());
  // GL row 150, counted from the bottom, is row 479 - 150 = 329 from the top; full red is 0xF800
  // in 5-6-5 bits.
  EXPECT_EQ(px[(479 - 150) * 800 + 250], 0xF800);
  EXPECT_EQ(px[(479 - 330) * 800 + 250], 0x001F);
}

TEST_F(GlTest, ASecondSetUpKeepsTheOneShader) {
  DD_LCD_vInitGraphicsLib();
  const GLuint program = g_texturedShader.program;
  ASSERT_NE(program, 0u);
  const EGLContext context = gEglContext;
  DD_LCD_vInitGraphicsLib();
  EXPECT_EQ(g_texturedShader.program, program);
  EXPECT_EQ(gEglContext, context);
  EXPECT_EQ(eglGetCurrentContext(), context);
  GLint current = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(static_cast<GLuint>(current), program);
}

TEST_F(GlTest, ABrokenShaderIsReportedAndCleared) {
  DD_LCD_vInitGraphicsLib();
  const char *broken = "void main() { gl_Position = undefined_thing; }";
  const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(internalCompileShader(&broken, shader));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("compile shader error \""), std::string::npos) << out;
  glDeleteShader(shader);
  // destroyShader gets a copy, so the zeros are looked for there and not in g_texturedShader.
  shader_t record = g_texturedShader;
  EXPECT_FALSE(destroyShader(&record));
  EXPECT_EQ(record.program, 0u);
  EXPECT_EQ(record.fragShader, 0u);
}
