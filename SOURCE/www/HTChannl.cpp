// Channels: each carries one open page file from HTFileOpen until its request
// ends. They live in five lists by socket number modulo 5; file channels have
// no socket and go to list 0.
#include <algorithm>
#include <array>
#include <vector>

#include "www_private.h"

namespace {
// Keeps all channels in lists and controls their life by a use count. A channel owns its file
// block and its input and output streams, and ending it ends the streams first, then closes the
// file. Deleting a channel that is still in use only lowers the count, so the last user must bring
// it to zero before the delete that frees it. The two delete-all calls disregard the count.
constexpr int kLists = 5;
std::array<std::vector<HTChannel *>, kLists> s_lists;

std::vector<HTChannel *> &listOf(const HTChannel *channel) {
  // Adding and removing both use this rule, so a channel's socket must not change while it is
  // listed. Socket 7 goes to list 2.
  int s = channel->socket < 0 ? 0 : channel->socket % kLists;
  return s_lists[s];
}

void closeFile(HTChannel *channel) {
  // The file is null when it was closed earlier through HTFileClose, so it is not closed twice.
  if (channel->file != nullptr) {
    pb_fileclose(channel->file);
    HT_FREE(channel->file);
  }
}

// Ends one of a channel's streams: aborted when the load was interrupted or
// timed out, freed otherwise; the channel forgets it.
BOOL_WWW endStream(HTStream *&stream, int status) {
  if (stream == nullptr) return NO;
  HTStream *s = stream;
  // The channel's pointer is cleared before the stream is ended, so nothing reached from that call
  // can find the dying stream through the channel.
  stream = nullptr;
  if (status == HT_INTERRUPTED || status == HT_TIMEOUT) {
    s->isa->abort(s, nullptr);
  } else {
    s->isa->_free(s);
  }
  return YES;
}

void freeStreams(HTChannel *channel, int status) {
  // HT_IGNORE leaves both streams with the channel.
  if (status == HT_IGNORE) return;
  HTChannel_deleteInput(channel, status);
  HTChannel_deleteOutput(channel, status);
}
}  // namespace

HTChannel *HTChannel_new(int socket, HT_FILE *file, BOOL_WWW active) {
  HTChannel *channel = static_cast<HTChannel *>(HTMemory_calloc(1, sizeof(HTChannel)));
  channel->file = file;
  channel->active = active;
  // A new channel counts its creator as one use, so a lone delete does not free it; HTLoadFile
  // lowers the count first.
  channel->semaphore = 1;
  channel->socket = socket;
  listOf(channel).push_back(channel);
  return channel;
}

BOOL_WWW HTChannel_delete(HTChannel *channel, int status) {
  if (channel == nullptr) return NO;
  // The streams end even when the channel itself survives below.
  freeStreams(channel, status);
  // Still in use by another net: only one use less.
  if (channel->semaphore > 0) {
    --channel->semaphore;
    return NO;
  }
  auto &list = listOf(channel);
  list.erase(std::remove(list.begin(), list.end(), channel), list.end());
  closeFile(channel);
  HTMemory_free(channel);
  return YES;
}

BOOL_WWW HTChannel_deleteAll(void) {
  for (auto &list : s_lists) {
    for (HTChannel *channel : list) {
      // The list is left alone during the walk and emptied afterwards, as erasing here would upset
      // the iteration.
      freeStreams(channel, HT_INTERRUPTED);
      closeFile(channel);
      HTMemory_free(channel);
    }
    list.clear();
  }
  return YES;
}

BOOL_WWW HTChannel_safeDeleteAll(void) {
  for (auto &list : s_lists) {
    while (!list.empty()) {
      HTChannel *channel = list.back();
      // With the count at zero the delete frees the channel at once. It also erases it from this
      // list, which is why the loop takes the back element instead of iterating.
      channel->semaphore = 0;
      HTChannel_delete(channel, HT_INTERRUPTED);
    }
  }
  return YES;
}

HTChannel *HTChannel_find(int) { return nullptr; }

HT_FILE *HTChannel_file(const HTChannel *channel) { return channel != nullptr ? channel->file : nullptr; }

BOOL_WWW HTChannel_setFile(HTChannel *channel, HT_FILE *file) {
  if (channel == nullptr) return NO;
  // The former file is neither closed nor freed here; the caller must have done that, as
  // HTFileClose does.
  channel->file = file;
  return YES;
}

void HTChannel_setHost(HTChannel *channel, HTNet *host) {
  if (channel != nullptr) channel->host = host;
}

HTNet *HTChannel_host(const HTChannel *channel) { return channel != nullptr ? channel->host : nullptr; }

void HTChannel_upSemaphore(HTChannel *channel) {
  if (channel != nullptr) ++channel->semaphore;
}

void HTChannel_downSemaphore(HTChannel *channel) {
  if (channel != nullptr && channel->semaphore > 0) --channel->semaphore;
}

void HTChannel_setSemaphore(HTChannel *channel, int semaphore) {
  // Negative counts become 0, keeping the count in the range that the delete expects.
  if (channel != nullptr) channel->semaphore = semaphore < 0 ? 0 : semaphore;
}

BOOL_WWW HTChannel_setInput(HTChannel *channel, HTStream *input) {
  if (channel == nullptr) return NO;
  // An input already set is not ended; use HTChannel_deleteInput first to avoid losing it.
  channel->input = input;
  return YES;
}

HTStream *HTChannel_input(const HTChannel *channel) { return channel != nullptr ? channel->input : nullptr; }

BOOL_WWW HTChannel_deleteInput(HTChannel *channel, int status) {
  return channel != nullptr ? endStream(channel->input, status) : NO;
}

BOOL_WWW HTChannel_setOutput(HTChannel *channel, HTStream *output) {
  if (channel == nullptr) return NO;
  channel->output = output;
  return YES;
}

HTStream *HTChannel_output(const HTChannel *channel) { return channel != nullptr ? channel->output : nullptr; }

BOOL_WWW HTChannel_deleteOutput(HTChannel *channel, int status) {
  return channel != nullptr ? endStream(channel->output, status) : NO;
}

int HTChannel_count(void) {
  int n = 0;
  for (auto &list : s_lists) n += static_cast<int>(list.size());
  return n;
}
