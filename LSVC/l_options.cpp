/*
 * Turns command-line words into the global settings below, which keep their initial values until a
 * word changes them. L_OPTIONS_bParse takes the words from left to right and passes values to
 * readNumber or setTaskList, which store nothing unless the whole value is good. The first bad
 * word ends the parse, while settings made by earlier words stay in force. The settings are plain
 * variables without a lock, and L_TASK_Start looks at task_disabled on each start.
 */
#include "LSVC/l_options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Indexed by task number minus one, so task 17 is entry 16.
BOOLEAN task_disabled[OPTIONS_TASK_COUNT] = {};
// Holds the quit_sec number times 1000, so 5 is stored as 5000; debug_seconds keeps its number
// unscaled.
U64 quit_seconds = 0;
U32 debug_seconds = 0;
U64 opt_sleeper = 1000;
U32 opt_fakekey = OPTIONS_FAKEKEY_OFF;
BOOLEAN opt_fake_transducer = FALSE;
BOOLEAN opt_nolog = FALSE;
BOOLEAN opt_noadc = FALSE;
BOOLEAN opt_fsync = FALSE;
BOOLEAN opt_nodisclaimer = FALSE;
BOOLEAN opt_notone = FALSE;

const char model_string[8] = "VM800";

namespace {

constexpr const char *kInvalid = "invalid argument %s";
constexpr const char *kMissing = "specifier required for argument %s";

// A whole decimal number within [min, max]; anything else (sign, garbage,
// overflow) is refused so that a typo never becomes a surprising setting.
bool readNumber(const char *pcText, U64 min, U64 max, U64 *pValue) {
  // strtoull would skip blanks and accept a sign, wrapping "-1" to a huge value, so the first
  // character must be a digit.
  if (pcText == nullptr || *pcText < '0' || *pcText > '9') return false;
  // strtoull does not clear errno on success; a stale value would make the check below refuse a
  // good number.
  errno = 0;
  char *end = nullptr;
  unsigned long long value = std::strtoull(pcText, &end, 10);
  if (errno != 0 || end == pcText || *end != '\0' || value < min || value > max) return false;
  *pValue = value;
  return true;
}

// "2,17": every number must be a task of the table; the flags change only
// when the whole list is good.
bool setTaskList(const char *pcList, BOOLEAN bDisable) {
  BOOLEAN flags[OPTIONS_TASK_COUNT];
  // Changes go to a copy, so "2,x" fails without touching task 2.
  std::memcpy(flags, task_disabled, sizeof flags);
  const char *p = pcList;
  for (;;) {
    const char *comma = std::strchr(p, ',');
    size_t len = comma ? static_cast<size_t>(comma - p) : std::strlen(p);
    char number[16];
    if (len == 0 || len >= sizeof number) return false;
    std::memcpy(number, p, len);
    number[len] = '\0';
    U64 task = 0;
    if (!readNumber(number, 1, OPTIONS_TASK_COUNT, &task)) return false;
    flags[task - 1] = bDisable;
    if (comma == nullptr) break;
    p = comma + 1;
  }
  std::memcpy(task_disabled, flags, sizeof flags);
  return true;
}

}  // namespace

BOOLEAN L_OPTIONS_bParse(int argc, char *argv[], const char **ppcFormat, const char **ppcWord) {
  for (int i = 1; i < argc; ++i) {
    const char *word = argv[i];
    auto fail = [&](const char *format, const char *named) {
      *ppcFormat = format;
      *ppcWord = named;
      return FALSE;
    };
    auto flag = [&](const char *name, BOOLEAN *pFlag) {
      if (std::strcmp(word, name) != 0) return false;
      *pFlag = TRUE;
      return true;
    };
    // Order matters: "task_flush task_add 2,17" leaves just those two tasks enabled, while the
    // reverse order disables them all.
    if (std::strcmp(word, "task_flush") == 0) {
      for (BOOLEAN &f : task_disabled) f = TRUE;
      continue;
    }
    if (flag("fake_transducer", &opt_fake_transducer) || flag("no_log", &opt_nolog) || flag("no_adc", &opt_noadc) ||
        flag("fsync", &opt_fsync) || flag("nodisclaimer", &opt_nodisclaimer) || flag("notone", &opt_notone)) {
      continue;
    }
    static const char *const kValued[] = {"task_add", "task_rem", "quit_sec", "fake_key", "debug_sec", "sleeper"};
    bool valued = false;
    for (const char *name : kValued) valued = valued || std::strcmp(word, name) == 0;
    if (!valued) return fail(kInvalid, word);
    if (i + 1 >= argc) return fail(kMissing, word);
    const char *value = argv[++i];
    U64 n = 0;
    if (std::strcmp(word, "task_add") == 0 || std::strcmp(word, "task_rem") == 0) {
      // Index 5 is the first letter after "task_": 'r' disables the listed tasks, 'a' enables
      // them.
      if (!setTaskList(value, word[5] == 'r' ? TRUE : FALSE)) return fail(kInvalid, value);
    } else if (std::strcmp(word, "fake_key") == 0) {
      if (!readNumber(value, 0, 15, &n)) return fail(kInvalid, value);
      opt_fakekey = static_cast<U32>(n);
    } else if (std::strcmp(word, "quit_sec") == 0) {
      if (!readNumber(value, 0, UINT32_MAX, &n)) return fail(kInvalid, value);
      quit_seconds = n * 1000;
    } else if (std::strcmp(word, "debug_sec") == 0) {
      if (!readNumber(value, 0, UINT32_MAX, &n)) return fail(kInvalid, value);
      debug_seconds = static_cast<U32>(n);
    } else {  // sleeper
      if (!readNumber(value, 0, UINT32_MAX, &n)) return fail(kInvalid, value);
      opt_sleeper = n * 1000;
    }
  }
  return TRUE;
}
