// The "file" protocol: a page file opened through the page-file layer on a
// channel of its own, read, parsed and closed inside the one call that loads
// it.
#include <cerrno>

#include "www_private.h"

int HTFileOpen(HTNet *net, const char *local) {
  if (net == nullptr) return -1;
  HT_FILE *file = static_cast<HT_FILE *>(HTMemory_calloc(1, sizeof(HT_FILE)));
  errno = 0;
  if (pb_fileopen(local, file) != 0) {
    HTRequest_addSystemError(net->request, ERR_FATAL, errno, NO, "fopen");
    HTMemory_free(file);
    return -1;
  }
  HTChannel *channel = HTChannel_new(-1, file, YES);
  HTChannel_setHost(channel, net);
  net->channel = channel;
  if (HTInputGenerator *input = HTTransport_input("local")) HTChannel_setInput(channel, input(net, channel));
  return 0;
}

int HTFileClose(HTNet *net) {
  if (net == nullptr || net->channel == nullptr) return -1;
  HT_FILE *file = HTChannel_file(net->channel);
  if (file == nullptr) return -1;
  int result = pb_fileclose(file);
  HTMemory_free(file);
  HTChannel_setFile(net->channel, nullptr);
  return result == 0 ? 0 : -1;
}

int HTLoadFile(HTRequest *request, const char *address) {
  char *local = HTWWWToLocal(address, nullptr, nullptr);
  HTNet net{request, nullptr, nullptr};
  int status = HT_ERROR;
  if (local != nullptr && HTFileOpen(&net, local) == 0) {
    net.target = HTMLParser_new(static_cast<HText *>(HTRequest_context(request)));
    status = HTANSIReader_read(HTChannel_input(net.channel));
    if (status == HT_LOADED) {
      HTFileClose(&net);
    }
    // Ends the reader, which frees the parser (reporting its last text).
    HTChannel_downSemaphore(net.channel);
    HTChannel_delete(net.channel, status == HT_LOADED ? HT_OK : HT_INTERRUPTED);
  } else if (local == nullptr) {
    HTRequest_addSystemError(request, ERR_FATAL, ENOENT, NO, "HTWWWToLocal");
  }
  HT_FREE(local);
  HTNet_callAfter(request, status);
  return status;
}
