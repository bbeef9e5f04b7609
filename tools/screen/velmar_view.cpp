// velmar-view BOARD_ROOT: the unit's screen in a window, live, and the PC's keys
// passed to the unit's key device "dev/input/event0" as Linux input events.
#include <SDL2/SDL.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Platform/fb_host.h"
#include "key_device.h"
#include "view_keys.h"

namespace {

// Wakes the window's event loop with an event of its own when the screen may
// have changed: at once when a file of the screen changes in the board's "dev"
// (a pan renames the state file, the 3-D plane is written), and every 100 ms
// for writes through a mapping, which leave no trace. In between the viewer
// sleeps. Without a watch on "dev" (not made yet) it wakes the loop every 16 ms.
class ScreenHints {
 public:
  ScreenHints(std::string dir, Uint32 eventType)
      : dir_(std::move(dir)), eventType_(eventType), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    thread_ = std::thread([this] { Run(); });
  }
  ~ScreenHints() {
    Stop();
    if (fd_ >= 0) close(fd_);
  }
  // No more events after this (before SDL goes).
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  ScreenHints(const ScreenHints &) = delete;
  ScreenHints &operator=(const ScreenHints &) = delete;

  // The loop has taken the event: the next hint sends another.
  void Taken() { pending_ = false; }

 private:
  void Run() {
    bool watching = false;
    while (!stop_) {
      if (!watching && fd_ >= 0) {
        watching = inotify_add_watch(fd_, dir_.c_str(), IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE | IN_CREATE) >= 0;
      }
      pollfd p{fd_, POLLIN, 0};
      const int n = poll(&p, watching ? 1 : 0, watching ? 100 : 16);
      bool hint = n == 0;  // the time is up
      if (n > 0) hint = Drain();
      if (hint && !pending_.exchange(true)) {
        SDL_Event event{};
        event.type = eventType_;
        SDL_PushEvent(&event);
      }
    }
  }
  // Reads the waiting notices; true when one names a file of the screen.
  bool Drain() {
    alignas(inotify_event) char buf[4096];
    bool screen = false;
    ssize_t got;
    while ((got = read(fd_, buf, sizeof buf)) > 0) {
      for (ssize_t at = 0; at < got;) {
        const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
        const char *name = e->len > 0 ? e->name : "";
        screen = screen || std::strcmp(name, "fb0") == 0 || std::strcmp(name, "fb1") == 0 ||
                 std::strcmp(name, "fb1.state") == 0;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return screen;
  }
  std::string dir_;
  Uint32 eventType_;
  int fd_;
  std::atomic<bool> stop_{false}, pending_{false};
  std::thread thread_;
};

}  // namespace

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
  HOST_FB_SCREEN_WATCH watch(root);
  std::vector<U16> screen(static_cast<size_t>(HOST_FB_WIDTH) * HOST_FB_HEIGHT, 0);
  std::string error, lastError;
  const Uint32 look = SDL_RegisterEvents(1);
  ScreenHints hints(root + "/dev", look);
  bool running = true;
  bool present = true;  // the window needs drawing
  while (running) {
    // Keys are passed on as they come; the screen is looked at when a hint
    // comes, and drawn only when it has changed, so an idle unit costs next to
    // nothing.
    SDL_Event event;
    bool any = SDL_WaitEventTimeout(&event, 1000) != 0;
    while (any) {
      if (event.type == SDL_QUIT) {
        running = false;
      } else if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
        const U16 code = VIEW_u16KeyCode(event.key.keysym.scancode);
        if (code != 0) {
          keys.Send(code, event.type == SDL_KEYUP ? 0 : (event.key.repeat ? 2 : 1));
        }
      } else if (event.type == SDL_WINDOWEVENT) {
        present = true;  // uncovered, resized or shown again
      } else if (event.type == look) {
        hints.Taken();
      }
      any = SDL_PollEvent(&event) != 0;
    }
    switch (watch.Update(screen, error)) {
      case HOST_FB_SCREEN_WATCH::CHANGED:
        lastError.clear();
        SDL_UpdateTexture(texture, nullptr, screen.data(), HOST_FB_WIDTH * 2);
        present = true;
        break;
      case HOST_FB_SCREEN_WATCH::FAILED:
        if (error != lastError) {
          // The unit may not have made its frame buffers yet: say so once, keep trying.
          std::fprintf(stderr, "velmar-view: %s\n", error.c_str());
          lastError = error;
        }
        break;
      case HOST_FB_SCREEN_WATCH::UNCHANGED:
        break;
    }
    if (present) {
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
      present = false;
    }
  }
  hints.Stop();
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
