// The one span of address space that every node lives in, so that a node can
// name another with a 32-bit index instead of a pointer. The span is reserved
// once and only touched pages take memory; arenas take it in chunks, and a
// chunk given back returns its memory to the system at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace node_space {

// Nodes start on this many bytes; an index counts them.
inline constexpr size_t kGrain = 8;

// The span's first byte, for turning indices into addresses.
extern char* gBase;

// A chunk of `bytes` (a multiple of kChunkBytes), or none when the span is
// used up. Thread-safe.
inline constexpr size_t kChunkBytes = 256 * 1024;
char* TakeChunk(size_t bytes);
// Gives a chunk back: its memory goes back to the system, its room is kept
// for later chunks. Thread-safe.
void GiveBack(char* chunk, size_t bytes);

// Room for the Root at the start of the span, which no chunk overlaps:
// `bytes` at most kChunkBytes. Index 0 stays unused, so that it means none.
char* RootRoom(size_t bytes);

inline uint32_t IndexOf(const void* p) {
  return p == nullptr ? 0 : static_cast<uint32_t>((static_cast<const char*>(p) - gBase) / kGrain);
}
inline void* AddressOf(uint32_t index) { return index == 0 ? nullptr : gBase + size_t{index} * kGrain; }

}  // namespace node_space
