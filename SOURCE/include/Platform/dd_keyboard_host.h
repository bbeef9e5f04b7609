// The PC side of the key device. On a PC "dev/input/event0" is a FIFO that the
// viewer, the key tool and tests write into; a FIFO shows its reader the end of
// input as soon as its last writer closes, which a real input device never does.
#pragma once

// Opens the key device at pcPath for reading, as the reader thread needs it.
// For a FIFO it also opens a write end of its own, returned in *pnKeepOpen
// (-1 otherwise), so that writers can come and go without the reader ever
// seeing the end of input, and the reader does not wait for a first writer.
// Answers the reading descriptor, or -1 with errno set.
int DD_KEYBOARD_HOST_nOpen(const char *pcPath, int *pnKeepOpen);
