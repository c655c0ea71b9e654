// The one way the program hands an entry to the desktop. It receives exactly
// what the commands give (verb, file or target, parameters, working
// directory), so tests can put their own in its place and check them.
#pragma once

#include <functional>
#include <string>

class Launcher {
 public:
  // Told once whether the action was started: at once, or later from the
  // event loop, so that a slow desktop never holds up the window.
  using Reply = std::function<void(bool started)>;

  virtual ~Launcher() = default;
  virtual void Execute(const std::string& verb, const std::string& target, const std::string& parameters,
                       const std::string& workingDirectory, Reply reply) = 0;
};
