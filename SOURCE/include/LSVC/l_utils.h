// Log, planned exits, fatal errors and small runtime utilities.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdio>

#include "types.h"

// One log line on standard output: "%5d.%03d %5d.%03d %2d %s %s\r\n" (time since
// the previous line, time since program start, task number, task name, text).
void log_me(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The one way the process ends: logs "exit from file %s line #%d status %d",
// flushes the log and ends the process at once. Safe to call from any thread;
// a second caller waits for the first to finish the exit.
[[noreturn]] void lm_exit(const char *fname, int lineno, int status);

// The reset that follows a fatal error is the platform's (it lies above the
// runtime): the program sets it at start. L_UTILS_vReset runs it, or ends the
// process with status 10 when none is set.
void L_UTILS_vSetResetHook(void (*pfnReset)());
[[noreturn]] void L_UTILS_vReset();

// Appends the time and "error: %s in %s at %d" to FATAL.LOG in the data
// directory and logs the line. Callers follow it with U_RESET_vReset().
void ERROR_error(const char *pFilename, U32 u32LineNumber, const char *pDescription);

// The run-time library's error hook: a fatal "rt_raise" and the reset.
extern "C" [[noreturn]] void __rt_raise();

// What SIGTERM, SIGINT and SIGHUP run before the process ends with status 2:
// the program's ordered shut-down of its tasks (none until one is set).
typedef void (*L_UTILS_STOP_FUNCTION)(void);
void L_UTILS_vSetStopFunction(L_UTILS_STOP_FUNCTION pfnStop);

// Dumps every runtime object to standard error; followed by an exit (after a
// SIGINT, by the ordered shut-down first).
void debug_doit();

// Debug names of runtime objects; "INVALID" beyond the tables.
const char *get_task_name(int n);
const char *get_mailbox_name(int n);
const char *get_semaphore_name(int n);
const char *get_mutex_name(int n);
const char *get_queue_name(int n);
const char *get_memory_name(int n);

// Logs the scheduling of the calling thread.
void show_linux_priority(const char *cptr);

// Starts a service thread (24 KiB stack of its own); its id, or 0 on failure.
pthread_t L_UTILS_threadCreateSimpleThread(const char *pThreadName, void *(*start_routine)(void *), void *arg);

// The data directory: "VELMAR_CWD", else "/usr/velmar" under the board root.
const char *L_UTILS_cpGetPathnamePtr();

// Sets the system clock from a UTC time (seconds since 1970) unless it is
// within an hour of the last time set this way.
void L_UTILS_vSetSysDate(U32 u32DateTime);

// Runs a shell command for the unit (clock, TV out, network set-up ...). Every
// system() command of the program goes through here. A PC has none of the
// unit's devices and must never have its own clock or network changed, so this
// build records the command in the board root's "tmp/commands.log" instead of
// running it. Returns 0 when recorded, -1 when the record could not be written.
int L_UTILS_nRunCommand(const char *pcCommand);

// Task 1's entry: nothing to do.
void rtxcbug();

char *itoa(int value, char *optr, int radix);
int atoh(const char *cptr);

// The log line printer behind log_me: prints pcText as one line even when
// "no_log" is set when bForce is TRUE (the command-line bail-out needs that).
void L_UTILS_vLogText(const char *pcText, BOOLEAN bForce);

// Formats one log line (with the "\r\n") into pcBuffer; the length written.
size_t L_UTILS_nFormatLogLine(char *pcBuffer, size_t size, U64 u64SinceLastMs, U64 u64UptimeMs, int nTask,
                              const char *pcTaskName, const char *pcText);

// Milliseconds of the runtime clock since its start (unit time).
U64 L_UTILS_u64UptimeMs();
