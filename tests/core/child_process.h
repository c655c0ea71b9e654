// Runs a piece of a test in a forked child: to drop privileges, to refuse
// system calls for good, or to keep a call that may hang from stopping the
// whole test run.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

// What became of the child. `code` is its exit code when it exited.
struct ChildOutcome {
  bool exited = false;
  int code = -1;
  bool hung = false;  // still running at the deadline, and killed
};

// Exit code a child gives when it could not set itself up (for a skip).
inline constexpr int kChildCannotSetUp = 77;
// Exit code of a child whose body threw.
inline constexpr int kChildThrew = 78;

// `body` returns the child's exit code. The deadline is far beyond what any
// working call needs; only a call that blocks for good reaches it.
inline ChildOutcome RunInChild(const std::function<int()>& body,
                               std::chrono::seconds deadline = std::chrono::seconds(60)) {
  const pid_t child = fork();
  if (child < 0) return {};
  if (child == 0) {
    // Nothing may unwind into the test framework's copy in the child.
    try {
      _exit(body());
    } catch (...) {
      _exit(kChildThrew);
    }
  }
  ChildOutcome outcome;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() >= end) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      outcome.hung = true;
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  outcome.exited = WIFEXITED(status);
  if (outcome.exited) outcome.code = WEXITSTATUS(status);
  return outcome;
}

// Drops to the unprivileged user nobody (65534); false when that is not possible.
inline bool BecomeNobody() {
  return setresgid(65534, 65534, 65534) == 0 && setresuid(65534, 65534, 65534) == 0;
}
