#include "model/node.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "model/hard_links.h"
#include "model/listing_rules.h"
#include "model/saturating.h"

namespace {

constexpr size_t kHeaderBytes = sizeof(s_flinfo);
constexpr size_t kDirPartBytes = sizeof(s_dirpart);

static_assert(kHeaderBytes == 48, "the file node header is meant to stay at 48 bytes");

// The Root lives at the start of the node space for the whole run: directory
// part, header, and room for the longest mount point path.
s_flinfo& MakeRoot() {
  char* room = node_space::RootRoom(kDirPartBytes + kHeaderBytes + kRootNameMax);
  new (room) s_dirpart{};
  auto* root = new (room + kDirPartBytes) s_flinfo{};
  root->SetDirPart(true);
  return *root;
}

// Never destroyed: the system takes the nodes back at exit faster than a
// release would.
NodeArena& modelArena = *new NodeArena;

void ClearFields(s_flinfo* n) {
  n->set_ctime({});
  n->set_atime({});
  n->set_mtime({});
  n->size = n->clsize = 0;
  n->parent = n->next = nullptr;
  n->attr = 0;
  if (n->hasDirPart()) *n->Dir() = s_dirpart{};
}

}  // namespace

s_flinfo& Root = MakeRoot();
const ListingRules* RulesInForce = &kDefaultListingRules;

void SetRootName(std::string_view name) {
  if (name.size() > kRootNameMax) name = name.substr(0, kRootNameMax);
  std::memcpy(const_cast<char*>(Root.NameBytes()), name.data(), name.size());
  Root.SetNameLength(name.size());
}

NodeArena& ModelArena() { return modelArena; }

void AdoptArena(NodeArena&& arena) { modelArena.Absorb(std::move(arena)); }

s_flinfo* NewNode(NodeArena& arena, std::string_view name, bool directory) {
  if (name.size() > kNodeNameMax) name = name.substr(0, kNodeNameMax);
  const size_t part = directory ? kDirPartBytes : 0;
  char* bytes = static_cast<char*>(arena.Allocate(part + kHeaderBytes + name.size()));
  auto* n = reinterpret_cast<s_flinfo*>(bytes + part);
  // All bits 0: every number 0, every link none, every time none.
  std::memset(static_cast<void*>(n), 0, kHeaderBytes);
  n->SetNameLengthAndDirPart(name.size(), directory);
  if (directory) *n->Dir() = s_dirpart{};
  std::memcpy(const_cast<char*>(n->NameBytes()), name.data(), name.size());
  return n;
}

void AppendChild(s_flinfo* dir, s_flinfo* node) {
  node->parent = dir;
  node->next = nullptr;
  s_flinfo* last = dir->child();
  if (last == nullptr) {
    dir->set_child(node);
  } else {
    while (last->next != nullptr) last = last->next;
    last->next = node;
  }
  dir->set_count(dir->count() + 1);
}

void InitNode(s_flinfo* n) {
  ClearFields(n);
  // The name's bytes stay allocated with the node; only its length goes.
  n->SetNameLength(0);
}

void ResetModel() { InitNode(&Root); }

std::string NodeName(const s_flinfo* n) { return std::string(n->name()); }

int64_t NodeSize(const s_flinfo* n) {
  const bool clusters = RulesInForce->Size == SizeKind::Cluster;
  if (IsDir(n)) return clusters ? n->totclsize() : n->totsize();
  return clusters ? ClusterOccupancy(n) : n->size;
}

int64_t ContentsSize(const s_flinfo* d) {
  int64_t sum = 0;
  for (const s_flinfo* c = d->child(); c != nullptr; c = c->next) sum = SaturatingAdd(sum, NodeSize(c));
  return sum;
}

FileInstant NodeTime(const s_flinfo* n) {
  FileInstant t;
  if (IsDir(n)) {
    t = n->ctime();
  } else {
    switch (RulesInForce->FileTime) {
      case TimeKind::Created: t = n->ctime(); break;
      case TimeKind::Accessed: t = n->atime(); break;
      case TimeKind::Modified: t = n->mtime(); break;
      default: break;
    }
  }
  return t.known() ? t : n->mtime();
}

std::string NodeFullPath(const s_flinfo* n, bool withDrive) {
  std::vector<const s_flinfo*> chain;
  for (const s_flinfo* p = n; p != &Root && p != nullptr; p = p->parent) chain.push_back(p);
  std::string path;
  if (withDrive) path = Root.name();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    // A path that already ends in "/" (the drive "/") gets none added.
    if (path.empty() || path.back() != '/') path += '/';
    path += (*it)->name();
  }
  return path;
}

s_flinfo* NextInSubtree(const s_flinfo* n, const s_flinfo* top) {
  if (s_flinfo* c = n->child()) return c;
  while (n != top) {
    if (n->next != nullptr) return n->next;
    n = n->parent;
  }
  return nullptr;
}

bool IsBelowOrSame(const s_flinfo* n, const s_flinfo* top) {
  for (const s_flinfo* p = n; p != nullptr; p = p->parent)
    if (p == top) return true;
  return false;
}

int32_t CountFiles(const s_flinfo* n) {
  int32_t files = 0;
  for (const s_flinfo* p = NextInSubtree(n, n); p != nullptr; p = NextInSubtree(p, n))
    if (!IsDir(p) && !IsExcluded(p)) ++files;
  return files;
}

int32_t CountDirs(const s_flinfo* n) {
  int32_t dirs = 0;
  for (const s_flinfo* p = NextInSubtree(n, n); p != nullptr; p = NextInSubtree(p, n))
    if (IsDir(p) && !IsExcluded(p)) ++dirs;
  return dirs;
}

int64_t EffectiveClusterSize(int64_t driveClusterBytes) {
  const int64_t c =
      RulesInForce->Cluster == ClusterKind::Drive ? driveClusterBytes : RulesInForce->ClusterSize;
  return c > 0 ? c : 1;
}

void SetAllocated(s_flinfo* n, int64_t bytes) {
  if (!n->hasDirPart()) {
    n->clsize = bytes;
    return;
  }
  constexpr int64_t kBlock = 512;
  const int64_t blocks = bytes <= 0 ? 0 : bytes / kBlock + (bytes % kBlock != 0 ? 1 : 0);
  n->Dir()->allocatedBlocks = static_cast<uint32_t>(std::min<int64_t>(blocks, UINT32_MAX));
  n->clsize = ClusterOccupancy(n);
}

int64_t AllocatedBytes(const s_flinfo* n) {
  return n->hasDirPart() ? int64_t{n->Dir()->allocatedBlocks} * 512 : n->clsize;
}

int64_t ClusterOccupancy(const s_flinfo* n) {
  // Under any cluster size: what was not read takes nothing.
  if (IsExcluded(n)) return 0;
  if (RulesInForce->Cluster == ClusterKind::Drive) return AllocatedBytes(n);
  const int64_t c = EffectiveClusterSize(0);
  if (IsDir(n)) return c;
  // Rounded up without overflowing near the largest size.
  return SaturatingAdd(n->size / c * c, n->size % c != 0 ? c : 0);
}

void RecomputeOccupancy(s_flinfo* n) { RecountTotals(n); }

void FreeChildren(s_flinfo* n) {
  if (!n->hasDirPart()) return;
  n->set_child(nullptr);
  // Nodes live in arenas, which are released as a whole: once the Root holds
  // nothing, no node is linked anywhere. Below the Root, unlinked nodes stay
  // allocated until then.
  if (n == &Root) modelArena.Release();
}

void ClearModel() {
  FreeChildren(&Root);
  ForgetAllLinks();
}
