// The in-memory tree of a read drive: one s_flinfo per directory and per file.
//
// Tuned for size rather than speed of access: a drive easily holds millions of
// entries. A node is (directories only) the subtree fields, then a fixed
// header, then the name bytes, all in one arena allocation. Files carry no
// directory-only fields; the accessors hide the layout and answer 0 / none.
// A node stays at one address while it is linked; arenas are released as a
// whole when the Root's children are freed.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "model/file_instant.h"
#include "model/node_arena.h"
#include "model/node_space.h"

inline constexpr uint32_t kAttrReadOnly = 0x01;
inline constexpr uint32_t kAttrHidden = 0x02;
inline constexpr uint32_t kAttrSystem = 0x04;
inline constexpr uint32_t kAttrDirectory = 0x10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrSymlink = 0x400;
// A non-directory whose link count is above 1 (set by CountLinksOnce).
inline constexpr uint32_t kAttrHardLink = 0x100000;
// A directory that could not be listed, whole or in part.
inline constexpr uint32_t kAttrUnreadable = 0x200000;
// An entry that a read's filter left out: listed with no size or occupancy,
// never entered, in no file or directory count.
inline constexpr uint32_t kAttrExcluded = 0x400000;
// A directory that is another file system's mount point: listed, not entered.
inline constexpr uint32_t kAttrOtherFileSystem = 0x800000;

struct s_flinfo;

// A link to a node, held as the node's index in the node space: half a
// pointer's bytes. Reads and writes as the pointer itself.
class NodeLink {
 public:
  NodeLink() = default;
  NodeLink(s_flinfo* n) : index_(node_space::IndexOf(n)) {}  // NOLINT: as a pointer
  NodeLink& operator=(s_flinfo* n) {
    index_ = node_space::IndexOf(n);
    return *this;
  }
  operator s_flinfo*() const { return static_cast<s_flinfo*>(node_space::AddressOf(index_)); }  // NOLINT
  s_flinfo* operator->() const { return *this; }

 private:
  uint32_t index_;
};

// Directory-only fields, stored right before the header of a directory node.
struct s_dirpart {
  int64_t totsize = 0;
  int64_t totclsize = 0;
  NodeLink child = nullptr;
  int32_t count = 0;
  // The directory's own allocated space in 512-byte blocks: 2 TiB is far
  // beyond any directory's own listing.
  uint32_t allocatedBlocks = 0;
  // The low 32 bits of the directory's inode number as its read found it (0:
  // not known), against which the way to it is checked before it is changed.
  uint32_t inode = 0;
};

// The longest name a node below the Root can hold: far beyond any file
// system's, which give 255 bytes at most.
inline constexpr size_t kNodeNameMax = 4095;

// `clsize` of a file is the space the file system allocated for it, whatever
// the cluster options (write it only through SetAllocated); ClusterOccupancy
// answers the occupancy in force. `clsize` of a directory is its own
// occupancy in force; its allocated space is in the directory part.
//
// The times are those the file system gave: ctime is the birth time. They
// are kept as 49-bit counts of milliseconds from the first instant a
// FileInstant holds, beside the name's length and whether the directory
// part is there, in 20 bytes; the name's bytes follow the 48-byte header
// with no terminator.
struct s_flinfo {
  int64_t size;
  int64_t clsize;
  NodeLink parent;
  NodeLink next;
  uint32_t attr;

  std::string_view name() const { return {NameBytes(), namelen()}; }
  const char* NameBytes() const { return reinterpret_cast<const char*>(this + 1); }
  uint16_t namelen() const { return static_cast<uint16_t>(Bits(kLengthBit, kLengthBits)); }
  bool hasDirPart() const { return Bits(kDirPartBit, 1) != 0; }

  FileInstant ctime() const { return TimeAt(0); }
  FileInstant atime() const { return TimeAt(1); }
  FileInstant mtime() const { return TimeAt(2); }
  void set_ctime(FileInstant t) { SetTimeAt(0, t); }
  void set_atime(FileInstant t) { SetTimeAt(1, t); }
  void set_mtime(FileInstant t) { SetTimeAt(2, t); }
  // The three at once, in one write of the packed bytes.
  void set_times(FileInstant c, FileInstant a, FileInstant m) {
    static_assert(kTimeBit == 13 && kTimeBits == 49 && sizeof packed_ == 20,
                  "the words below follow the layout");
    uint64_t low;
    std::memcpy(&low, packed_, sizeof low);
    const uint64_t ct = TimeBits(c), at = TimeBits(a), mt = TimeBits(m);
    const uint64_t words[2] = {(low & Mask(kTimeBit)) | ct << kTimeBit | at << 62, at >> 2 | mt << 47};
    const auto high = static_cast<uint32_t>(mt >> 17);
    std::memcpy(packed_, words, sizeof words);
    std::memcpy(packed_ + sizeof words, &high, sizeof high);
  }

  int64_t totsize() const { return hasDirPart() ? Dir()->totsize : 0; }
  int64_t totclsize() const { return hasDirPart() ? Dir()->totclsize : 0; }
  s_flinfo* child() const { return hasDirPart() ? static_cast<s_flinfo*>(Dir()->child) : nullptr; }
  int32_t count() const { return hasDirPart() ? Dir()->count : 0; }
  uint32_t dirInode() const { return hasDirPart() ? Dir()->inode : 0; }

  // Only directory nodes (hasDirPart) may be given these.
  void set_totsize(int64_t v) { Dir()->totsize = v; }
  void set_totclsize(int64_t v) { Dir()->totclsize = v; }
  void set_child(s_flinfo* v) { Dir()->child = v; }
  void set_count(int32_t v) { Dir()->count = v; }
  void set_dirInode(uint64_t inode) { Dir()->inode = static_cast<uint32_t>(inode); }

  s_dirpart* Dir() { return reinterpret_cast<s_dirpart*>(this) - 1; }
  const s_dirpart* Dir() const { return reinterpret_cast<const s_dirpart*>(this) - 1; }

  // For NewNode and SetRootName; at most kNodeNameMax.
  void SetNameLength(size_t n) { SetBits(kLengthBit, kLengthBits, n); }
  void SetDirPart(bool has) { SetBits(kDirPartBit, 1, has ? 1 : 0); }
  // Both at once, for a new node.
  void SetNameLengthAndDirPart(size_t n, bool has) {
    static_assert(kDirPartBit == kLengthBit + kLengthBits);
    SetBits(kLengthBit, kLengthBits + 1, (n & Mask(kLengthBits)) | (has ? uint64_t{1} << kLengthBits : 0));
  }

 private:
  // packed_ holds, from its lowest bit: the name's length, the directory
  // mark, the three times.
  static constexpr unsigned kLengthBit = 0, kLengthBits = 12, kDirPartBit = 12, kTimeBit = 13;
  static constexpr unsigned kTimeBits = 49;
  static constexpr int64_t kFirstMs = FileInstant::kFirstSecond * 1000;
  static_assert((FileInstant::kPastLastSecond - FileInstant::kFirstSecond) * 1000 <
                (int64_t{1} << kTimeBits) - 1);
  static_assert(kNodeNameMax < (1u << kLengthBits));

  static constexpr uint64_t Mask(unsigned width) { return (uint64_t{1} << width) - 1; }
  // A field is read through the 8 bytes from `Byte` on, which stay inside
  // packed_.
  static constexpr size_t Byte(unsigned bit) { return std::min<size_t>(bit / 8, sizeof packed_ - 8); }
  static constexpr unsigned Shift(unsigned bit) { return bit - 8 * static_cast<unsigned>(Byte(bit)); }

  uint64_t Bits(unsigned bit, unsigned width) const {
    uint64_t w;
    std::memcpy(&w, packed_ + Byte(bit), sizeof w);
    return (w >> Shift(bit)) & Mask(width);
  }
  void SetBits(unsigned bit, unsigned width, uint64_t v) { SetBitsIn(packed_, bit, width, v); }
  static void SetBitsIn(uint8_t* packed, unsigned bit, unsigned width, uint64_t v) {
    uint64_t w;
    std::memcpy(&w, packed + Byte(bit), sizeof w);
    w = (w & ~(Mask(width) << Shift(bit))) | ((v & Mask(width)) << Shift(bit));
    std::memcpy(packed + Byte(bit), &w, sizeof w);
  }
  static uint64_t TimeBits(FileInstant t) {
    return t.known() ? static_cast<uint64_t>(t.milliseconds() - kFirstMs) + 1 : 0;
  }
  FileInstant TimeAt(unsigned k) const {
    const uint64_t v = Bits(kTimeBit + kTimeBits * k, kTimeBits);
    return v == 0 ? FileInstant{} : FileInstant::FromMilliseconds(static_cast<int64_t>(v - 1) + kFirstMs);
  }
  void SetTimeAt(unsigned k, FileInstant t) { SetBits(kTimeBit + kTimeBits * k, kTimeBits, TimeBits(t)); }

 public:
  // Reached only through the accessors above; public so that the header
  // stays a standard layout whose size can be checked.
  uint8_t packed_[20];
};

static_assert(std::endian::native == std::endian::little, "the packed fields' bits overlap within words");
static_assert(sizeof(s_flinfo) == 48 && alignof(s_flinfo) == node_space::kGrain);
static_assert(sizeof(s_dirpart) % node_space::kGrain == 0);

// The longest Root name (a mount point path) that the Root can hold: the
// longest path a system call takes.
inline constexpr size_t kRootNameMax = kNodeNameMax;

// The static node of the drive; never allocated or freed.
extern s_flinfo& Root;

// Sets the Root's name (the drive's mount point).
void SetRootName(std::string_view name);

// The arena that nodes made on the user-interface thread come from; the
// scanner's per-thread arenas are handed over to it with AdoptArena.
NodeArena& ModelArena();
void AdoptArena(NodeArena&& arena);

// A new unlinked node from the arena, with every field 0 / none and the given
// name; `directory` decides whether it has the directory-only fields (it does
// not set the attribute bit). Throws std::bad_alloc when memory runs out.
s_flinfo* NewNode(NodeArena& arena, std::string_view name, bool directory);

// Appends `node` at the end of `dir`'s child list, sets its parent and counts
// it. Walks the list; the scanner keeps its own tail instead.
void AppendChild(s_flinfo* dir, s_flinfo* node);

void InitNode(s_flinfo* n);
void ResetModel();
inline bool IsDir(const s_flinfo* n) { return (n->attr & kAttrDirectory) != 0; }
std::string NodeName(const s_flinfo* n);
inline s_flinfo* FirstChild(const s_flinfo* n) { return n->child(); }
inline s_flinfo* ParentNode(const s_flinfo* n) { return n->parent; }
inline s_flinfo* NextSibling(const s_flinfo* n) { return n->next; }
// Whether n is `top` or below it (false for a null n).
bool IsBelowOrSame(const s_flinfo* n, const s_flinfo* top);

int64_t NodeSize(const s_flinfo* n);
// The sum of what d's entries show (NodeSize), so that their shares add up
// to 100 %; with hard links it can exceed d's own total.
int64_t ContentsSize(const s_flinfo* d);
// The time shown for n under the options: a directory's birth time, a file's
// chosen time; its modification time where that one is none.
FileInstant NodeTime(const s_flinfo* n);
std::string NodeFullPath(const s_flinfo* n, bool withDrive);
inline bool IsExcluded(const s_flinfo* n) { return (n->attr & kAttrExcluded) != 0; }
// The files and directories below n, excluded entries left out.
int32_t CountFiles(const s_flinfo* n);
int32_t CountDirs(const s_flinfo* n);

// The cluster size in force: the drive's (`driveClusterBytes`) or the fixed
// one; 0 or less counts as 1.
int64_t EffectiveClusterSize(int64_t driveClusterBytes);
// The space the file system allocated for n (st_blocks * 512); kept whatever
// the cluster options. A directory's is rounded up to whole 512-byte blocks
// and its clsize set to its occupancy in force.
void SetAllocated(s_flinfo* n, int64_t bytes);
int64_t AllocatedBytes(const s_flinfo* n);
// Under the drive's cluster size (the default) the allocated bytes; under a
// chosen cluster size what n would take on a drive with that cluster size;
// 0 for an excluded entry.
int64_t ClusterOccupancy(const s_flinfo* n);
// Every clsize and totclsize of the subtree under n again, under the options
// in force, each linked inode counted once in every directory below n (its
// totsizes are summed again too: RecountTotals).
void RecomputeOccupancy(s_flinfo* n);
void FreeChildren(s_flinfo* n);
// Frees the Root's children and forgets every hard link.
void ClearModel();

// The next node of a depth-first pre-order walk of the subtree under `top`
// (children before siblings), or none when the walk is done. No stack.
s_flinfo* NextInSubtree(const s_flinfo* n, const s_flinfo* top);
