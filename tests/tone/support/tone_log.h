// The recorded tone log of the tone tests: the frequencies the buzzer stand-in
// received (dev/buzzer0 of the board root, one 32-bit Hz value per tone), and
// the start and end of every pulse as the sonar history is told them.
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "board_root.h"
#include "types.h"

namespace tonetest {

// Frequencies in the order the buzzer received them.
inline std::vector<U32> Frequencies(const BoardRoot &board) {
  const std::string raw = board.Read("dev/buzzer0");
  std::vector<U32> out(raw.size() / 4);
  if (!out.empty()) std::memcpy(out.data(), raw.data(), out.size() * 4);
  return out;
}

// The sonar history's view of the sound: FALSE when a pulse starts, TRUE when it ends.
struct HistoryEvent {
  U32 u32AtMs;  // the test's clock when it was told
  bool bComplete;
};

inline std::mutex g_historyLock;
inline std::vector<HistoryEvent> g_history;
inline std::atomic<int> g_pulsesEnded{0};
inline std::atomic<U32> g_nowMs{0};

inline void ClearHistory() {
  std::lock_guard<std::mutex> g(g_historyLock);
  g_history.clear();
  g_pulsesEnded = 0;
}

}  // namespace tonetest

// Replaces the sonar history's stand-in: the tests record what the
// sonar history would be told.
inline void RecordToneState(BOOLEAN bComplete) {
  std::lock_guard<std::mutex> g(tonetest::g_historyLock);
  tonetest::g_history.push_back({tonetest::g_nowMs.load(), bComplete != FALSE});
  if (bComplete) ++tonetest::g_pulsesEnded;
}
