// Running the tools that a read's figures are checked against.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Standard output of a program run without a shell, so that names with
// newlines, "<" or "&" pass as they are; its errors are dropped.
inline std::string ProgramOutput(const std::vector<std::string>& argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return text;
}

// du -sxB1: the bytes allocated below `path`, each inode once, on its file
// system only; -1 when du gave no figure.
inline int64_t DuBytes(const std::string& path) {
  long long bytes = -1;
  std::sscanf(ProgramOutput({"du", "-sxB1", path}).c_str(), "%lld", &bytes);
  return bytes;
}
