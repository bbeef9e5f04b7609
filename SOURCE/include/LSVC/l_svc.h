// Runtime services: result codes, object counts, object number types and the
// mailbox message header shared by every task.
#pragma once

#include "cmd_id.h"
#include "types.h"

// Results of the runtime services, returned negated (0 = success).
enum LINUX_SVC_RETURN_CODES : S32 {
  lsTIMEOUT = 1,
  lsSEMA_INVALID = 2,
  lsSEMA_OVERRUN = 3,
  lsSEMA_PENDING = 4,
  lsSEMA_DONE = 5,
  lsSEMA_WAIT_CONFLICT = 6,
  lsTASK_INVALID = 7,
  lsTASK_PARAMS = 8,
  lsTASK_MEMORY = 9,
  lsTASK_START = 10,
  lsNO_TIMER = 11,
  lsTIMER_ILLEGAL = 12,
  lsTIMER_UNINIT = 13,
  lsTIMER_INACTIVE = 14,
  lsNO_CLOCK = 15,
  lsQUEUE_INVALID = 16,
  lsQCOND_INVALID = 17,
  lsQUEUE_NO_MEMORY = 18,
  lsQUEUE_FULL = 19,
  lsQUEUE_EMPTY = 20,
  lsMUTEX_INVALID = 21,
  lsMUTEX_BUSY = 22,
  lsMUTEX_NESTED = 23,
  lsMAP_INVALID = 24,
  lsMAP_CROSSED = 25,
  lsMAP_NO_MEMORY = 26,
  lsMAP_NONE_AVAIL = 27,
  lsMBOX_INVALID = 28,
};

// Object counts fixed at build time; every object is numbered from 1, 0 = none.
constexpr int ntasks = 69;  // tasks 1..69; the main thread counts as 70
constexpr int nmboxes = 71;
constexpr int nsemas = 280;
constexpr int nres = 104;
constexpr int nqueues = 12;
constexpr int ntmrs = 50;
constexpr int nmaps = 0;   // statically configured memory maps
constexpr int dnmaps = 8;  // memory maps created at run time

// The number reported for any thread that is no task (the main thread included).
constexpr int MAIN_THREAD_TASK = ntasks + 1;

// Object numbers.
typedef S32 TASK;
typedef S32 MUTEX;
typedef S32 RESOURCE;
typedef S32 QUEUE;
typedef S32 MAP;
typedef U16 PRIORITY;

// Mailbox priorities: the lower number is taken first.
constexpr PRIORITY EXTREMELY_HIGH_PRIORITY = 1;
constexpr PRIORITY HIGH_PRIORITY = 2;
constexpr PRIORITY NORMAL_PRIORITY = 3;
constexpr PRIORITY DATABASE_PRIORITY = 3;
constexpr PRIORITY SHUTDOWN_PRIORITY = 3;
constexpr PRIORITY LOW_PRIORITY = 4;
constexpr PRIORITY EXTREMELY_LOW_PRIORITY = 5;

// The header at the start of every mailbox message. Sending fills sema,
// MsgPriority and task; the mailbox links MsgNext.
typedef struct MsgHeader {
  struct MsgHeader *MsgNext;  // next message in the mailbox, null at the end
  SEMA sema;                  // signalled when the receiver is done; 0 = none
  PRIORITY MsgPriority;       // mailbox priority, lower first
  TASK task;                  // sender's task number (70 for a thread that is no task)
} MSGHEADER;
typedef MSGHEADER RTXCMSG;

// Every mailbox message begins with this; its payload follows Cmd.
typedef struct tag_GENERIC_MESSAGE {
  RTXCMSG msghdr;
  CMD_ID Cmd;
} GENERIC_MESSAGE;
