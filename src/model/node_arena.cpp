#include "model/node_arena.h"

#include <atomic>
#include <new>
#include <utility>

#include "model/node_space.h"

namespace {
// Large enough that chunk bookkeeping is negligible, small enough that a
// scanner thread with little work wastes little.
constexpr size_t kChunkBytes = node_space::kChunkBytes;

std::atomic<long> chunksBeforeFailure{-1};

bool InjectedFailure() {
  long left = chunksBeforeFailure.load(std::memory_order_relaxed);
  while (left >= 0) {
    if (left == 0) return true;
    if (chunksBeforeFailure.compare_exchange_weak(left, left - 1)) return false;
  }
  return false;
}
}  // namespace

void NodeArena::FailChunksAfterForTesting(long chunks) { chunksBeforeFailure.store(chunks); }

NodeArena::NodeArena(NodeArena&& other) noexcept { Absorb(std::move(other)); }

NodeArena& NodeArena::operator=(NodeArena&& other) noexcept {
  if (this != &other) {
    Release();
    Absorb(std::move(other));
  }
  return *this;
}

NodeArena::~NodeArena() { Release(); }

void NodeArena::NewChunk(size_t bytes) {
  const size_t size = (bytes + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
  chunks_.reserve(chunks_.size() + 1);
  char* chunk = InjectedFailure() ? nullptr : node_space::TakeChunk(size);
  if (chunk == nullptr) throw std::bad_alloc();
  chunks_.push_back({chunk, size});
  reserved_ += size;
  cursor_ = chunk;
  end_ = chunk + size;
}

void NodeArena::Release() {
  for (const Chunk& chunk : chunks_) node_space::GiveBack(chunk.start, chunk.bytes);
  chunks_.clear();
  chunks_.shrink_to_fit();
  cursor_ = end_ = nullptr;
  reserved_ = 0;
}

void NodeArena::Absorb(NodeArena&& other) {
  // Keep allocating into our own current chunk; the absorbed ones are full
  // enough and only need to live as long as we do.
  chunks_.insert(chunks_.end(), other.chunks_.begin(), other.chunks_.end());
  reserved_ += other.reserved_;
  if (cursor_ == nullptr) {
    cursor_ = other.cursor_;
    end_ = other.end_;
  }
  other.chunks_.clear();
  other.cursor_ = other.end_ = nullptr;
  other.reserved_ = 0;
}
