// The one way the program hands an entry to the desktop. It receives exactly
// what the commands give (verb, file or target, parameters, working
// directory), so tests can put their own in its place and check them.
#pragma once

#include <string>

class Launcher {
 public:
  virtual ~Launcher() = default;
  // True when the action was started.
  virtual bool Execute(const std::string& verb, const std::string& target, const std::string& parameters,
                       const std::string& workingDirectory) = 0;
};
