// The web library's own records: requests, nets, channels, the user profile
// and the file reader, shared by its modules.
#pragma once

#include "www/htwww.h"
#include "www/t_html_fileio.h"

struct HTUserProfile {
  char *hostName;  // the host this program runs on ("" on the unit)
};
// The profile's host name; NULL without a profile.
const char *HTUserProfile_hostName(const HTUserProfile *up);

// A channel: the library's channel with the socket and stdio stream replaced
// by the page file it carries.
struct HTChannel {
  HT_FILE *file;
  HTStream *input;   // the reader that takes the file's blocks
  HTStream *output;  // none on the "local" transport
  BOOL_WWW active;
  int semaphore;  // use count: 1 when created, never below 0
  HTNet *host;
  int socket;  // -1: file channels have none
};

HTChannel *HTChannel_new(int socket, HT_FILE *file, BOOL_WWW active);
BOOL_WWW HTChannel_delete(HTChannel *channel, int status);
BOOL_WWW HTChannel_deleteAll(void);
BOOL_WWW HTChannel_safeDeleteAll(void);
HTChannel *HTChannel_find(int socket);
HT_FILE *HTChannel_file(const HTChannel *channel);
BOOL_WWW HTChannel_setFile(HTChannel *channel, HT_FILE *file);
void HTChannel_setHost(HTChannel *channel, HTNet *host);
HTNet *HTChannel_host(const HTChannel *channel);
void HTChannel_upSemaphore(HTChannel *channel);
void HTChannel_downSemaphore(HTChannel *channel);
void HTChannel_setSemaphore(HTChannel *channel, int semaphore);
BOOL_WWW HTChannel_setInput(HTChannel *channel, HTStream *input);
HTStream *HTChannel_input(const HTChannel *channel);
BOOL_WWW HTChannel_deleteInput(HTChannel *channel, int status);
BOOL_WWW HTChannel_setOutput(HTChannel *channel, HTStream *output);
HTStream *HTChannel_output(const HTChannel *channel);
BOOL_WWW HTChannel_deleteOutput(HTChannel *channel, int status);
// Channels alive (for tests).
int HTChannel_count(void);

// One load in progress: the request, its channel and the stream its blocks go to.
struct HTNet {
  HTRequest *request;
  HTChannel *channel;
  HTStream *target;  // the HTML parser
};

struct HTRequest {
  void *context;
  int status;
  const char *systemCall;  // static text of the failing call
  int systemErrno;
};

// The file reader on a channel: reads its page file in 512-byte blocks and
// hands them to the net's target stream.
HTStream *HTANSIReader_new(HTNet *host, HTChannel *channel);
HTStream *HTANSIWriter_new(HTNet *host, HTChannel *channel);
int HTANSIReader_read(HTStream *reader);
constexpr int HT_ANSI_BLOCK = 512;

// The "file" protocol's load: opens, reads, parses and closes the anchor's file.
int HTLoadFile(HTRequest *request, const char *address);
// Runs the after-filters for a finished request (they may delete it).
void HTNet_callAfter(HTRequest *request, int status);

// Protocol and transport registration (HTInit).
typedef int HTProtocolClient(HTRequest *request, const char *address);
BOOL_WWW HTProtocol_add(const char *name, const char *transport, int port, BOOL_WWW preemptive,
                        HTProtocolClient *client);
HTProtocolClient *HTProtocol_client(const char *name);
BOOL_WWW HTProtocol_deleteAll(void);
typedef HTStream *HTInputGenerator(HTNet *host, HTChannel *channel);
BOOL_WWW HTTransport_add(const char *name, int mode, HTInputGenerator *input, HTInputGenerator *output);
HTInputGenerator *HTTransport_input(const char *name);
BOOL_WWW HTTransport_deleteAll(void);
BOOL_WWW HTConverterInit(void);
BOOL_WWW HTMIMEInit(void);
BOOL_WWW HTProtocolInit(void);
BOOL_WWW HTProtocolPreemptiveInit(void);
BOOL_WWW HTTransportInit(void);
BOOL_WWW HTNetInit(void);
BOOL_WWW HTBeforeInit(void);
BOOL_WWW HTAfterInit(void);
void HTLib_setAppName(const char *name, const char *version);

// The tokenizer's way to the registered HText callbacks (each does nothing
// when none is registered).
void HText_callBegin(HText *t, int e, const BOOL_WWW *p, const char **v);
void HText_callEnd(HText *t, int e);
void HText_callText(HText *t, const char *b, int l);
void HText_callUnparsedBegin(HText *t, const char *b, int l);
void HText_callEntity(HText *t, const char *b, int l);
void HText_callLink(HText *t, int e, int a, const char *address, const BOOL_WWW *p, const char **v);
