// Bump allocator for nodes and their names, in chunks of the node space.
// Memory is returned only as a whole (Release), so a node keeps its address
// for as long as the arena lives. One arena is used by one thread at a time.
#pragma once

#include <cstddef>
#include <vector>

#include "model/node_space.h"

class NodeArena {
 public:
  NodeArena() = default;
  NodeArena(const NodeArena&) = delete;
  NodeArena& operator=(const NodeArena&) = delete;
  NodeArena(NodeArena&& other) noexcept;
  NodeArena& operator=(NodeArena&& other) noexcept;
  ~NodeArena();

  // Storage on a node_space::kGrain boundary; throws std::bad_alloc when
  // memory or the node space runs out.
  void* Allocate(size_t bytes) {
    bytes = (bytes + node_space::kGrain - 1) & ~(node_space::kGrain - 1);
    if (static_cast<size_t>(end_ - cursor_) < bytes) [[unlikely]]
      NewChunk(bytes);
    void* p = cursor_;
    cursor_ += bytes;
    return p;
  }
  void Release();
  // Takes over every chunk of `other`, leaving it empty.
  void Absorb(NodeArena&& other);
  size_t BytesReserved() const { return reserved_; }

  // Test seam: the next `chunks` chunk allocations succeed, every later one
  // fails as if memory had run out; -1 (the default) never fails.
  static void FailChunksAfterForTesting(long chunks);

 private:
  // Makes room for `bytes` (grain-rounded) in a new chunk.
  void NewChunk(size_t bytes);

  struct Chunk {
    char* start;
    size_t bytes;
  };
  std::vector<Chunk> chunks_;
  char* cursor_ = nullptr;
  char* end_ = nullptr;
  size_t reserved_ = 0;
};
