// The sort of a listing with CompareNodes, tuned for directories of 100,000
// entries and more. The comparisons are cheap, but each reads two nodes
// scattered over the model's memory, so the time goes into waiting for
// memory. This stable merge sort reads nodes a few places ahead of the merge,
// and sorts large listings in slices on several threads before merging them.
// CompareNodes only reads the nodes and the options, which nothing changes
// while the sort runs.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

#include "model/ordering.h"

namespace node_sort_detail {

inline constexpr size_t kRun = 16;
inline constexpr size_t kAhead = 8;
inline constexpr size_t kSliceMin = 16384;
inline constexpr size_t kSlicesMax = 8;

// A file node's header and the start of its name fill two cache lines.
inline void Prefetch(const void* p) {
  __builtin_prefetch(p, 0, 3);
  __builtin_prefetch(static_cast<const char*>(p) + 64, 0, 3);
}

template <class T, class NodeOf>
void InsertionSort(T* first, T* last, const NodeOf& nodeOf) {
  for (T* i = first + 1; i < last; ++i) {
    T value = std::move(*i);
    T* j = i;
    while (j > first && CompareNodes(nodeOf(value), nodeOf(*(j - 1))) < 0) {
      *j = std::move(*(j - 1));
      --j;
    }
    *j = std::move(value);
  }
}

// Ties take the left run first, so the sort is stable.
template <class T, class NodeOf>
void Merge(const T* a, const T* aEnd, const T* b, const T* bEnd, T* out, const NodeOf& nodeOf) {
  while (a < aEnd && b < bEnd) {
    if (a + kAhead < aEnd) Prefetch(nodeOf(a[kAhead]));
    if (b + kAhead < bEnd) Prefetch(nodeOf(b[kAhead]));
    if (CompareNodes(nodeOf(*b), nodeOf(*a)) < 0) {
      *out++ = *b++;
    } else {
      *out++ = *a++;
    }
  }
  out = std::copy(a, aEnd, out);
  std::copy(b, bEnd, out);
}

// Sorts data[0, n) in place; scratch holds n items.
template <class T, class NodeOf>
void SortSlice(T* data, T* scratch, size_t n, const NodeOf& nodeOf) {
  for (size_t i = 0; i < n; i += kRun) {
    const size_t end = std::min(i + kRun, n);
    for (size_t k = i; k < end; ++k) Prefetch(nodeOf(data[k]));
    InsertionSort(data + i, data + end, nodeOf);
  }
  T* from = data;
  T* to = scratch;
  for (size_t width = kRun; width < n; width *= 2) {
    for (size_t i = 0; i < n; i += 2 * width) {
      const size_t mid = std::min(i + width, n);
      const size_t end = std::min(i + 2 * width, n);
      Merge(from + i, from + mid, from + mid, from + end, to + i, nodeOf);
    }
    std::swap(from, to);
  }
  if (from != data) std::copy(from, from + n, data);
}

// Runs job(0) .. job(count - 1), job(0) on the calling thread.
template <class Job>
void RunParallel(size_t count, const Job& job) {
  std::vector<std::thread> workers;
  for (size_t i = 1; i < count; ++i) workers.emplace_back([&job, i] { job(i); });
  job(0);
  for (std::thread& w : workers) w.join();
}

}  // namespace node_sort_detail

// Sorts items[first, end) stably by CompareNodes of nodeOf(item).
template <class T, class NodeOf>
void SortByNodes(std::vector<T>& items, size_t first, const NodeOf& nodeOf) {
  using namespace node_sort_detail;
  const size_t n = items.size() - std::min(first, items.size());
  if (n < 2) return;
  T* data = items.data() + first;
  std::vector<T> scratch(n);
  const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
  const size_t slices = std::clamp<size_t>(n / kSliceMin, 1, std::min(cores, kSlicesMax));
  std::vector<size_t> bounds(slices + 1);
  for (size_t i = 0; i <= slices; ++i) bounds[i] = n * i / slices;
  RunParallel(slices, [&](size_t s) {
    SortSlice(data + bounds[s], scratch.data() + bounds[s], bounds[s + 1] - bounds[s], nodeOf);
  });
  // Merge neighbouring slices pairwise until one is left.
  for (size_t step = 1; step < slices; step *= 2) {
    const size_t pairs = (slices + 2 * step - 1) / (2 * step);
    RunParallel(pairs, [&](size_t p) {
      const size_t lo = bounds[2 * step * p];
      const size_t mid = bounds[std::min(2 * step * p + step, slices)];
      const size_t hi = bounds[std::min(2 * step * (p + 1), slices)];
      Merge(data + lo, data + mid, data + mid, data + hi, scratch.data() + lo, nodeOf);
      std::copy(scratch.data() + lo, scratch.data() + hi, data + lo);
    });
  }
}
