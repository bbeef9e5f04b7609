// The record that a test's recording stand-ins keep: every call, in order,
// safe to add to from the tasks' threads while the test reads it. Call is the
// area's own record type, with a std::string member "what" naming the call.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

template <class Call>
class CallLog {
 public:
  void Add(Call c) {
    std::lock_guard<std::mutex> g(lock_);
    calls_.push_back(std::move(c));
  }
  // A call naming a text table or function p, with a parameter text s (when
  // given) and a value a; for Call types with members p, s and a.
  void AddText(const char *what, const void *p, const char *s = nullptr, unsigned a = 0) {
    Call c{};
    c.what = what;
    c.a = a;
    c.p = p;
    if (s != nullptr) c.s = s;
    Add(std::move(c));
  }
  // Every call since the last clear, in order.
  std::vector<Call> All() const {
    std::lock_guard<std::mutex> g(lock_);
    return calls_;
  }
  // The calls of one kind, in order.
  std::vector<Call> Of(const std::string &what) const {
    std::vector<Call> out;
    for (const Call &c : All()) {
      if (c.what == what) out.push_back(c);
    }
    return out;
  }
  int Count(const std::string &what) const { return static_cast<int>(Of(what).size()); }
  // The last call of the kind (a default one when there is none).
  Call Last(const std::string &what) const {
    Call last{};
    for (const Call &c : All()) {
      if (c.what == what) last = c;
    }
    return last;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(lock_);
    calls_.clear();
  }

 private:
  mutable std::mutex lock_;
  std::vector<Call> calls_;
};

}  // namespace testsupport
