// A launcher that starts nothing and records what the shell would be asked
// to do.
#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "fileops/launcher.h"

struct LauncherCall {
  std::string verb, target, parameters, workingDirectory;
  bool operator==(const LauncherCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const LauncherCall& c) {
  return out << '(' << c.verb << ", " << c.target << ", " << c.parameters << ", " << c.workingDirectory
             << ')';
}

// Replies at once, or keeps the reply for the test to give later when
// `holdReplies` is set.
class RecordingLauncher : public Launcher {
 public:
  void Execute(const std::string& verb, const std::string& target, const std::string& parameters,
               const std::string& workingDirectory, Reply reply) override {
    calls.push_back({verb, target, parameters, workingDirectory});
    if (holdReplies) {
      held = std::move(reply);
    } else {
      reply(succeed);
    }
  }
  std::vector<LauncherCall> calls;
  bool succeed = true;
  bool holdReplies = false;
  Reply held;
};
