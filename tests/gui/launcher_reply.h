// Runs a launcher's action and waits for its reply.
#pragma once

#include <QTest>
#include <memory>
#include <optional>
#include <string>

#include "fileops/launcher.h"

// The reply, or none when none came within the deadline (a fault: every path
// of the launcher replies well within it).
inline std::optional<bool> ReplyOf(Launcher& launcher, const std::string& verb, const std::string& target,
                                   const std::string& parameters, const std::string& workingDirectory) {
  auto reply = std::make_shared<std::optional<bool>>();
  launcher.Execute(verb, target, parameters, workingDirectory, [reply](bool started) {
    EXPECT_FALSE(reply->has_value()) << "replied twice";
    *reply = started;
  });
  EXPECT_TRUE(QTest::qWaitFor([reply] { return reply->has_value(); }, 30000)) << verb << " " << target;
  return *reply;
}
