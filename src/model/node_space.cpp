#include "model/node_space.h"

#include <sys/mman.h>

#include <mutex>
#include <new>
#include <vector>

namespace node_space {

char* gBase = nullptr;

namespace {

// As far as a 32-bit index of 8-byte grains reaches: about 400 million
// nodes. Where the system will not reserve so much, less.
constexpr size_t kMostBytes = (size_t{1} << 32) * kGrain;
constexpr size_t kLeastBytes = size_t{64} << 20;

struct Span {
  size_t bytes = 0;
  size_t used = kChunkBytes;  // the first chunk is the Root's
  std::mutex mutex;
  std::vector<char*> free;  // chunks of kChunkBytes given back
};

Span& TheSpan() {
  static Span* span = [] {
    auto* s = new Span;
    for (size_t bytes = kMostBytes; bytes >= kLeastBytes; bytes /= 2) {
      void* p =
          mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
      if (p != MAP_FAILED) {
        gBase = static_cast<char*>(p);
        s->bytes = bytes;
        break;
      }
    }
    if (gBase == nullptr) throw std::bad_alloc();
    return s;
  }();
  return *span;
}

}  // namespace

char* TakeChunk(size_t bytes) {
  Span& s = TheSpan();
  std::lock_guard lock(s.mutex);
  if (bytes == kChunkBytes && !s.free.empty()) {
    char* chunk = s.free.back();
    s.free.pop_back();
    return chunk;
  }
  if (s.bytes - s.used < bytes) return nullptr;
  char* chunk = gBase + s.used;
  s.used += bytes;
  return chunk;
}

void GiveBack(char* chunk, size_t bytes) {
  Span& s = TheSpan();
  madvise(chunk, bytes, MADV_DONTNEED);
  std::lock_guard lock(s.mutex);
  try {
    for (size_t at = 0; at < bytes; at += kChunkBytes) s.free.push_back(chunk + at);
  } catch (const std::bad_alloc&) {
    // Only the room is lost; the memory went back above.
  }
}

char* RootRoom(size_t bytes) {
  if (bytes > kChunkBytes) throw std::bad_alloc();
  TheSpan();
  return gBase + kGrain;
}

}  // namespace node_space
