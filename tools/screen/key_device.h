// The unit's key device as a PC tool writes it: "dev/input/event0" under a
// board root, a FIFO that the unit reads (or a plain file), each key event
// written as the kernel's input devices deliver it (see VIEW_nEncodeKey).
#pragma once

#include <string>

#include "types.h"

class KeyDevice {
 public:
  // tool: the name the warnings begin with.
  KeyDevice(std::string path, std::string tool) : path_(std::move(path)), tool_(std::move(tool)) {}
  ~KeyDevice();
  KeyDevice(const KeyDevice &) = delete;
  KeyDevice &operator=(const KeyDevice &) = delete;

  // Opens the device, waiting up to waitMs for the unit to start reading it.
  bool Open(int waitMs);
  // Sends one key event (value 1 press, 0 release, 2 repeat), opening the
  // device first when needed; false, with a warning once, when the unit is not
  // reading. The device is opened again at the next key after a failure.
  bool Send(U16 code, int value);

 private:
  bool OpenNow(bool warn);
  void Warn(const std::string &text);
  std::string path_, tool_;
  int fd_ = -1;
  bool warned_ = false;
};
