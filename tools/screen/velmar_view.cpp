// velmar-view BOARD_ROOT: the unit's screen in a window, live, and the PC's keys
// passed to the unit's key device "dev/input/event0" as Linux input events.
#include <SDL2/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/fb_host.h"
#include "key_device.h"
#include "view_keys.h"

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: velmar-view BOARD_ROOT\n");
    return 2;
  }
  std::string root = argv[1];
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root == "/") root.clear();

  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "velmar-view: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window *window =
      SDL_CreateWindow("Velmar", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, HOST_FB_WIDTH, HOST_FB_HEIGHT, 0);
  SDL_Renderer *renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  SDL_Texture *texture = renderer ? SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                                      HOST_FB_WIDTH, HOST_FB_HEIGHT)
                                  : nullptr;
  if (texture == nullptr) {
    std::fprintf(stderr, "velmar-view: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  std::printf("velmar-view: showing %s\n", root.empty() ? "/" : root.c_str());
  std::fflush(stdout);

  KeyDevice keys(root + "/dev/input/event0", "velmar-view");
  std::vector<U16> screen(static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT, 0);
  std::string error, lastError;
  bool running = true;
  while (running) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      if (event.type == SDL_QUIT) {
        running = false;
      } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const U16 code = VIEW_u16KeyCode(event.key.keysym.scancode);
        if (code != 0) {
          keys.Send(code, event.type == SDL_KEYUP ? 0 : (event.key.repeat ? 2 : 1));
        }
      }
    }
    if (HOST_FB_bComposeScreen(root, screen, error)) {
      lastError.clear();
    } else if (error != lastError) {
      // The unit may not have made its frame buffers yet: say so once, keep trying.
      std::fprintf(stderr, "velmar-view: %s\n", error.c_str());
      lastError = error;
    }
    SDL_UpdateTexture(texture, nullptr, screen.data(), HOST_FB_WIDTH * 2);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
    SDL_Delay(16);
  }
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
