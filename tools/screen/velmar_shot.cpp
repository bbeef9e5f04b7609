// velmar-shot BOARD_ROOT FILE.png: the unit's screen as it is shown now.
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/fb_host.h"
#include "screen_png.h"

// Composes the screen found under the board root and writes it as a PNG. The second step runs only
// if the first succeeded, so error names the step that failed. Exit code 2 is wrong usage, 1 a
// failure.
int main(int argc, char **argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmar-shot BOARD_ROOT FILE.png\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();
  std::vector<U16> screen;
  std::string error;
  if (!HOST_FB_bComposeScreen(root, screen, error) ||
      !SCREEN_bWritePng(argv[2], screen, HOST_FB_WIDTH, HOST_FB_HEIGHT, error)) {
    std::fprintf(stderr, "velmar-shot: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
