// The file reader of the "local" transport: reads the channel's page file in
// 512-byte blocks through the page-file layer and puts them into the net's
// target stream until the file ends or the stream refuses.
#include "www_private.h"

namespace {

// Pumps a channel's file into the stream that its net names as target. The reader is itself an
// HTStream, with the base as first member so that both pointers share one address. It looks the
// target up through the host on each use, and freeing or aborting it ends the target too and
// clears the host's pointer. The target must therefore be set on the net before reading starts.
struct Reader {
  HTStream base;
  HTNet *host;
  HTChannel *channel;
  char buffer[HT_ANSI_BLOCK];
};

Reader *readerOf(HTStream *me) { return reinterpret_cast<Reader *>(me); }

HTStream *targetOf(HTStream *me) {
  Reader *r = readerOf(me);
  return r->host != nullptr ? r->host->target : nullptr;
}

int forwardFlush(HTStream *me) {
  HTStream *t = targetOf(me);
  return t != nullptr ? t->isa->flush(t) : HT_ERROR;
}

int readerFree(HTStream *me) {
  HTStream *t = targetOf(me);
  // A reader without a target frees cleanly with HT_OK, whereas flush and abort report HT_ERROR.
  int result = t != nullptr ? t->isa->_free(t) : HT_OK;
  if (Reader *r = readerOf(me); r->host != nullptr) r->host->target = nullptr;
  // The reader's own block goes last, since the host is reached through it.
  HTMemory_free(me);
  return result;
}

int readerAbort(HTStream *me, void *e) {
  HTStream *t = targetOf(me);
  int result = t != nullptr ? t->isa->abort(t, e) : HT_ERROR;
  if (Reader *r = readerOf(me); r->host != nullptr) r->host->target = nullptr;
  HTMemory_free(me);
  return result;
}

// Data only flows out of a reader, so writes into it are refused.
int noCharacter(HTStream *, char) { return HT_ERROR; }
int noString(HTStream *, const char *) { return HT_ERROR; }
int noBlock(HTStream *, const char *, int) { return HT_ERROR; }

const HTStreamClass kReaderClass = {"ANSIReader", forwardFlush, readerFree, readerAbort,
                                    noCharacter,  noString,     noBlock};

}  // namespace

HTStream *HTANSIReader_new(HTNet *host, HTChannel *channel) {
  // A channel has one input stream; asking again returns that one and ignores the host passed.
  if (HTStream *existing = HTChannel_input(channel)) return existing;
  Reader *r = static_cast<Reader *>(HTMemory_calloc(1, sizeof(Reader)));
  r->base.isa = &kReaderClass;
  r->host = host;
  r->channel = channel;
  return &r->base;
}

HTStream *HTANSIWriter_new(HTNet *, HTChannel *) { return nullptr; }

int HTANSIReader_read(HTStream *reader) {
  Reader *r = readerOf(reader);
  HT_FILE *file = HTChannel_file(r->channel);
  HTStream *target = targetOf(reader);
  if (file == nullptr || target == nullptr) return HT_ERROR;
  while (true) {
    // The size is reset on each pass because the read overwrites it with the count delivered.
    unsigned long size = sizeof(r->buffer);
    pb_readblock(reinterpret_cast<U8 *>(r->buffer), &size, file);
    // Both conditions are needed: a last short block may arrive with the end mark and must still
    // reach the target.
    if (size == 0 && file->end == 1) return HT_LOADED;
    int status = target->isa->put_block(target, r->buffer, static_cast<int>(size));
    if (status != HT_OK) return status;
  }
}
