// Exports as text, fed to the importer, and the tools of the field run on
// real folders, for the tests of the ncdu JSON format.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "export/ncdu_json_import.h"
#include "model/node.h"
#include "node_builder.h"
#include "scan_fixture.h"

// An in-memory file holding `bytes`, read from its start.
inline ImportOutcome ImportText(const std::string& bytes) {
  const int fd = memfd_create("export", MFD_CLOEXEC);
  if (fd < 0) return {ImportResult::FileError, errno, 0, {}};
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  lseek(fd, 0, SEEK_SET);
  const ImportOutcome outcome = ImportNcduJson(fd);
  close(fd);
  return outcome;
}

// Runs a shell command; its standard output, and its exit status in `status`.
inline std::string RunTool(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return out;
  }
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

inline bool HaveTool(const std::string& name) {
  int status = 0;
  RunTool("command -v " + name + " >/dev/null 2>&1", status);
  return status == 0;
}

// Quotes `path` for the shell.
inline std::string ShellQuoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// The model and options as a fresh start has them, around every test.
class NcduModelTest : public ModelTreeTest {
 protected:
  void SetUp() override {
    ModelTreeTest::SetUp();
    ClearModel();
    InitNode(&Root);
  }
};

// One line per node of the Root's tree, in walk order: path, kind, sizes,
// the marks that a read or an import sets, time.
inline std::vector<std::string> DescribeTree() {
  std::vector<std::string> lines;
  for (const s_flinfo* n = &Root; n != nullptr; n = NextInSubtree(n, &Root)) {
    std::string line = NodeFullPath(n, false) + (IsDir(n) ? "/ " : " ") + std::to_string(n->size) + " " +
                       std::to_string(AllocatedBytes(n)) + " " + std::to_string(n->totsize()) + " " +
                       std::to_string(n->totclsize());
    if (n->attr & kAttrUnreadable) line += " unreadable";
    if (n->attr & kAttrHardLink) line += " hardlink";
    if (n->attr & kAttrOtherFileSystem) line += " otherfs";
    if (n->attr & kAttrExcluded) line += " excluded";
    if (!IsDir(n) && (n->attr & kAttrArchive) == 0) line += " notreg";
    if (n->mtime().known()) line += " t" + std::to_string(n->mtime().seconds());
    lines.push_back(line);
  }
  return lines;
}

// The name of an item line of ncdu's export; names in these trees need no
// JSON escape.
inline std::string NcduItemName(const std::string& line) {
  const size_t start = line.find("\"name\":\"") + 8;
  return line.substr(start, line.find('"', start) - start);
}

// The paths that ncdu's export marks as excluded by a pattern: it writes one
// item a line, a directory opening with "[" and closing with "]" after it.
inline std::set<std::string> NcduExcluded(const std::string& options, const std::string& dir,
                                          const char* locale) {
  int status = 0;
  const std::string json = RunTool(
      std::string("LC_ALL=") + locale + " ncdu -o- " + options + " " + ShellQuoted(dir) + " 2>/dev/null",
      status);
  std::set<std::string> excluded;
  std::vector<std::string> stack;
  size_t at = 0;
  while (at < json.size()) {
    size_t end = json.find('\n', at);
    if (end == std::string::npos) end = json.size();
    std::string line = json.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("[1,")) continue;
    const bool opens = line.starts_with("[{");
    if (opens) line.erase(0, 1);
    if (!line.starts_with("{")) continue;
    const std::string name = NcduItemName(line);
    const std::string path = stack.empty() ? name : stack.back() + "/" + name;
    if (line.find("\"excluded\":\"pattern\"") != std::string::npos) excluded.insert(path);
    if (opens) stack.push_back(path);
    for (size_t i = line.rfind('}') + 1; i < line.size() && line[i] == ']' && !stack.empty(); ++i)
      stack.pop_back();
  }
  return excluded;
}
