// velmar-view BOARD_ROOT: the unit's screen in a window, live, and the PC's keys
// passed to the unit's key device "dev/input/event0" as Linux input events.
#include <SDL2/SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/fb_host.h"
#include "view_keys.h"

namespace {

// The key device: a FIFO read by the unit (or a plain file). Opened when a key
// is first sent and again after the reader went away.
class KeyDevice {
 public:
  explicit KeyDevice(std::string path) : path_(std::move(path)) {}
  ~KeyDevice() {
    if (fd_ >= 0) close(fd_);
  }
  void Send(U16 code, int value) {
    unsigned char buf[64];
    const size_t n = VIEW_nEncodeKey(code, value, buf, sizeof(buf));
    if (fd_ < 0 && !Open()) return;
    const ssize_t written = write(fd_, buf, n);
    if (written != static_cast<ssize_t>(n)) {
      // The unit stopped reading; try again with the next key.
      std::fprintf(stderr, "velmar-view: key not delivered to %s: %s\n", path_.c_str(),
                   written < 0 ? std::strerror(errno) : "short write");
      close(fd_);
      fd_ = -1;
    }
  }

 private:
  bool Open() {
    struct stat st {};
    if (stat(path_.c_str(), &st) != 0) {
      Warn("no key device " + path_);
      return false;
    }
    const int flags = S_ISFIFO(st.st_mode) ? O_WRONLY | O_NONBLOCK : O_WRONLY | O_APPEND;
    fd_ = open(path_.c_str(), flags | O_CLOEXEC);
    if (fd_ < 0) {
      Warn(errno == ENXIO ? "the unit is not reading " + path_ : "cannot open " + path_ + ": " + std::strerror(errno));
      return false;
    }
    if (S_ISFIFO(st.st_mode)) {
      // Writes block briefly rather than drop half a record.
      fcntl(fd_, F_SETFL, O_WRONLY);
    }
    warned_ = false;
    return true;
  }
  void Warn(const std::string &text) {
    if (!warned_) std::fprintf(stderr, "velmar-view: %s; keys are dropped\n", text.c_str());
    warned_ = true;
  }
  std::string path_;
  int fd_ = -1;
  bool warned_ = false;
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

  KeyDevice keys(root + "/dev/input/event0");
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
