/*
 * Keeps a single path with its directory's identity, which each new recording replaces.
 */
#include "scan/read_root.h"

namespace {

struct ReadRoot {
  std::string path;
  DirectoryIdentity identity;
};

ReadRoot& LastReadRoot() {
  static ReadRoot root;
  return root;
}

}  // namespace

void RememberReadRoot(const std::string& rootPath) {
  LastReadRoot() = {rootPath, IdentifyDirectory(rootPath)};
}

DirectoryIdentity ReadRootIdentity(const std::string& rootPath) {
  // Paths compare as text: after "/mnt/a" is recorded, "/mnt/a/" gets the default identity.
  return LastReadRoot().path == rootPath ? LastReadRoot().identity : DirectoryIdentity{};
}
