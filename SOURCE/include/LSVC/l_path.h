// Platform paths under the board root.
//
// Every absolute device or system path ("/dev/fb1", "/sys/...", "/mnt/mmc0", ...)
// is opened through this helper. On the unit the board root is "/"; on a PC the
// run and test scripts point VELMAR_ROOT at a directory that holds the stand-ins,
// so that nothing outside it is ever touched.
#pragma once

#include <cstddef>
#include <string>

// The board root without a trailing slash ("" for "/").
const std::string &L_PATH_Root();

// The board-root path of an absolute platform path ("/dev/fb1" -> "$VELMAR_ROOT/dev/fb1").
std::string L_PATH_Board(const char *pcAbsolute);

// The same into a caller's buffer; false (buffer set to "") when it does not fit.
bool L_PATH_bBoard(const char *pcAbsolute, char *pcBuffer, size_t size);

// Forgets the cached root, so that a test can change VELMAR_ROOT.
void L_PATH_vReset();
