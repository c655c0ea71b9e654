#include "export/ncdu_json_import.h"

#include <fcntl.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "export/json_number_guard.h"
#include "export/ncdu_json_input.h"
#include "model/hard_links.h"
#include "model/node.h"
#include "model/tree_builder.h"
#include "scan/reader.h"

namespace {

constexpr unsigned kPumpEvery = 4096;
// The parser's own stack holds one string and a few bytes per open level;
// beyond this the file is not an export but an attack.
constexpr size_t kParserStackMax = 64 * 1024 * 1024;
// What a node can hold below the Root.
constexpr size_t kNameMax = kNodeNameMax;

// A type of its own, so that Parse can report an oversized value as Damaged while std::bad_alloc
// ends as NoMemory.
struct ParserStackTooLarge {};

// The parser's stack allocator: fails by exception, never with a null
// pointer the parser would write through.
class CappedAllocator {
 public:
  // Tells RapidJSON that it has to call Free on what it got from here.
  static const bool kNeedFree = true;
  void* Malloc(size_t size) { return Realloc(nullptr, 0, size); }
  void* Realloc(void* original, size_t, size_t newSize) {
    if (newSize == 0) {
      std::free(original);
      return nullptr;
    }
    if (newSize > kParserStackMax) throw ParserStackTooLarge{};
    // When realloc fails, or the cap above throws, the original block is untouched and still
    // belongs to the parser's stack, which frees it as the exception unwinds.
    void* p = std::realloc(original, newSize);
    if (p == nullptr) throw std::bad_alloc();
    return p;
  }
  static void Free(void* p) { std::free(p); }
};

// RapidJSON's input stream over the decoded blocks.
class JsonStream {
 public:
  using Ch = char;
  explicit JsonStream(NcduJsonInput& input) : input_(input) {}

  Ch Peek() {
    if (cur_ == end_ && !Refill()) return '\0';
    return *cur_;
  }
  Ch Take() {
    if (cur_ == end_ && !Refill()) return '\0';
    return *cur_++;
  }
  size_t Tell() const { return consumed_ + static_cast<size_t>(cur_ - begin_); }
  // Whether the bytes end here: a NUL byte ends the parser's input early.
  bool AtEnd() {
    if (cur_ != end_) return false;
    return !Refill();
  }
  // Whether a number token too long for the parser ended the text early, and
  // where it was.
  bool NumberRefused() const { return numberRefused_; }
  size_t RefusedAt() const { return refusedAt_; }

  // Only for in-place parsing, which is not used.
  Ch* PutBegin() { return nullptr; }
  void Put(Ch) {}
  void Flush() {}
  size_t PutEnd(Ch*) { return 0; }

 private:
  bool Refill() {
    consumed_ += static_cast<size_t>(end_ - begin_);
    if (numberRefused_) {
      begin_ = cur_ = end_ = nullptr;
      return false;
    }
    NcduJsonInput::Block block = input_.Next();
    if (!numbers_.Scan(block.data, block.size, refusedAt_)) {
      // The parser sees the text up to the refused byte, then its end.
      numberRefused_ = true;
      block.size = refusedAt_ - consumed_;
    }
    begin_ = cur_ = block.data;
    end_ = block.data + block.size;
    return block.size > 0;
  }

  NcduJsonInput& input_;
  const char* begin_ = nullptr;
  const char* cur_ = nullptr;
  const char* end_ = nullptr;
  size_t consumed_ = 0;
  JsonNumberGuard numbers_;
  bool numberRefused_ = false;
  size_t refusedAt_ = 0;
};

// The keys the import knows. Other stands for the rest, whose values may be of any kind and are
// passed over.
enum class Field {
  Other,
  Name,
  Asize,
  Dsize,
  Dev,
  Ino,
  Hlnkc,
  Nlink,
  ReadError,
  Notreg,
  Excluded,
  Mtime,
  Mode
};

Field FieldOf(std::string_view k) {
  // The keys of nearly every entry first: this runs for each key of a
  // million entries.
  static const struct {
    std::string_view text;
    Field key;
  } kKeys[] = {{"name", Field::Name},     {"asize", Field::Asize},       {"dsize", Field::Dsize},
               {"mtime", Field::Mtime},   {"dev", Field::Dev},           {"ino", Field::Ino},
               {"hlnkc", Field::Hlnkc},   {"nlink", Field::Nlink},       {"read_error", Field::ReadError},
               {"notreg", Field::Notreg}, {"excluded", Field::Excluded}, {"mode", Field::Mode}};
  for (const auto& k2 : kKeys)
    if (k2.text == k) return k2.key;
  return Field::Other;
}

// What an info object says of one entry.
struct EntryInfo {
  std::string name;
  bool hasName = false;
  int64_t asize = 0, dsize = 0;
  bool hasDev = false, hasIno = false, hasMtime = false, hasMode = false;
  uint64_t dev = 0, ino = 0, nlink = 0;
  int64_t mtime = 0;
  uint32_t mode = 0;
  bool hlnkc = false, readError = false, notreg = false;
  // An entry on another file system or a kernel file system: a directory
  // that was not entered, as a read leaves a mount point (a kernel file
  // system's is written back as another file system's). An entry the user
  // excluded ("pattern", or a value this program does not know): listed
  // excluded, a file unless it opens a directory.
  bool excludedDir = false, excludedByUser = false;

  void Reset() {
    name.clear();
    hasName = hasDev = hasIno = hasMtime = hasMode = false;
    asize = dsize = 0;
    dev = ino = nlink = 0;
    mtime = 0;
    mode = 0;
    hlnkc = readError = notreg = excludedDir = excludedByUser = false;
  }
};

// A name below the Root that no file system gives.
bool DamagedName(std::string_view name) {
  return name.empty() || name == "." || name == ".." || name.size() > kNameMax ||
         name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos;
}

class ImportHandler {
 public:
  // Into the Root, or, given `separate`, into a root node of its own.
  ImportHandler(const ImportPump& pump, SeparateRead* separate, const ApartLoad& how)
      : pump_(pump), separate_(separate), how_(how) {}

  bool Null() { return Scalar(); }
  bool Bool(bool b) {
    if (!ValueExpected()) return Scalar();
    switch (key_) {
      case Field::Hlnkc: info_.hlnkc = b; break;
      case Field::ReadError: info_.readError = b; break;
      case Field::Notreg: info_.notreg = b; break;
      case Field::Other: break;
      default: return Damage("a field holds true or false where a number or text belongs");
    }
    return ValueDone();
  }
  bool Int(int i) { return Signed(i); }
  bool Int64(int64_t i) { return Signed(i); }
  bool Uint(unsigned u) { return Unsigned(u); }
  bool Uint64(uint64_t u) { return Unsigned(u); }
  bool Double(double) {
    if (where_ == Where::Major || where_ == Where::Minor)
      return Damage("the format version is not a whole number");
    if (!ValueExpected()) return Scalar();
    if (key_ != Field::Other) return Damage("a field holds a fraction or a number too large");
    return ValueDone();
  }
  bool RawNumber(const char*, rapidjson::SizeType, bool) { return Damage("unexpected number"); }
  bool String(const char* s, rapidjson::SizeType len, bool) {
    if (!ValueExpected()) return Scalar();
    const std::string_view text(s, len);
    switch (key_) {
      case Field::Name:
        info_.name.assign(text);
        info_.hasName = true;
        break;
      case Field::Excluded:
        if (text == "otherfs" || text == "othfs" || text == "kernfs" || text == "frmlnk") {
          info_.excludedDir = true;
        } else {
          info_.excludedByUser = true;
        }
        break;
      case Field::Other: break;
      default: return Damage("a field holds text where a number belongs");
    }
    return ValueDone();
  }
  bool Key(const char* s, rapidjson::SizeType len, bool) {
    if (skipDepth_ > 0) {
      timestampDue_ = inMeta_ && skipDepth_ == 1 && std::string_view(s, len) == "timestamp";
      return true;
    }
    if (where_ != Where::Info) return Damage("unexpected key");
    key_ = FieldOf(std::string_view(s, len));
    where_ = Where::Value;
    return true;
  }
  bool StartObject() {
    if (skipDepth_ > 0) return ++skipDepth_, true;
    switch (where_) {
      case Where::Meta: inMeta_ = true; return Skip(Where::RootExpected);
      case Where::Value:
        if (key_ != Field::Other) return Damage("a field holds an object");
        return Skip(Where::Info);
      case Where::DirInfoExpected: infoIsDir_ = true; break;
      case Where::Items: infoIsDir_ = false; break;
      case Where::AfterRoot: return Skip(Where::AfterRoot);
      default: return Damage("unexpected object");
    }
    info_.Reset();
    where_ = Where::Info;
    return true;
  }
  bool EndObject(rapidjson::SizeType) {
    if (skipDepth_ > 0) return Unskip();
    // Only an info object ends here: the parser matches the brackets.
    if (!info_.hasName) return Damage("an entry without a name");
    if (infoIsDir_) return OpenDirectory();
    return AddItem();
  }
  bool StartArray() {
    if (skipDepth_ > 0) return ++skipDepth_, true;
    switch (where_) {
      case Where::Top: where_ = Where::Major; return true;
      case Where::RootExpected:
      case Where::Items: where_ = Where::DirInfoExpected; return true;
      case Where::Value:
        if (key_ != Field::Other) return Damage("a field holds a list");
        return Skip(Where::Info);
      case Where::AfterRoot: return Skip(Where::AfterRoot);
      default: return Damage("unexpected list");
    }
  }
  bool EndArray(rapidjson::SizeType) {
    if (skipDepth_ > 0) return Unskip();
    switch (where_) {
      case Where::Items: return CloseDirectory();
      case Where::AfterRoot: where_ = Where::Done; return true;
      default:
        return Damage(where_ == Where::DirInfoExpected ? "a directory without its info"
                                                       : "the file ends early");
    }
  }

  bool Finished() const { return where_ == Where::Done; }
  int64_t timestamp() const { return timestamp_; }
  bool Cancelled() const { return cancelled_; }
  const std::string& damage() const { return damage_; }
  BuildSink& sink() { return sink_; }

 private:
  enum class Where {
    Top,
    Major,
    Minor,
    Meta,
    RootExpected,
    DirInfoExpected,
    Info,
    Value,
    Items,
    AfterRoot,
    Done
  };

  struct Frame {
    OpenListing listing;
    uint64_t dev;
  };

  // Keeps the first reason. The false makes the parser stop with an error of its own, so Parse
  // looks at damage() before the parser's error.
  bool Damage(const char* why) {
    if (damage_.empty()) damage_ = why;
    return false;
  }

  // A value of a field inside an info object is due.
  bool ValueExpected() const { return skipDepth_ == 0 && where_ == Where::Value; }
  bool ValueDone() {
    where_ = Where::Info;
    return true;
  }
  bool Scalar() {
    if (skipDepth_ > 0) return true;
    if (where_ == Where::Value) {
      if (key_ != Field::Other) return Damage("a field holds a value of the wrong kind");
      return ValueDone();
    }
    if (where_ == Where::AfterRoot) return true;
    return Damage("unexpected value");
  }
  bool Skip(Where after) {
    skipDepth_ = 1;
    resume_ = after;
    return true;
  }
  bool Unskip() {
    if (--skipDepth_ == 0) {
      where_ = resume_;
      inMeta_ = false;
    }
    return true;
  }

  bool Signed(int64_t i) {
    if (i >= 0) return Unsigned(static_cast<uint64_t>(i));
    if (where_ == Where::Major || where_ == Where::Minor) return Damage("a negative format version");
    if (!ValueExpected()) return Scalar();
    switch (key_) {
      case Field::Mtime:
        info_.mtime = i;
        info_.hasMtime = true;
        break;
      case Field::Other: break;
      default: return Damage("a size or number is negative");
    }
    return ValueDone();
  }
  bool Unsigned(uint64_t u) {
    if (skipDepth_ > 0) {
      if (timestampDue_ && skipDepth_ == 1 && u <= INT64_MAX) timestamp_ = static_cast<int64_t>(u);
      return true;
    }
    if (where_ == Where::Major) {
      if (u != 1) return Damage("not major version 1 of the format");
      where_ = Where::Minor;
      return true;
    }
    if (where_ == Where::Minor) {
      where_ = Where::Meta;
      return true;
    }
    if (!ValueExpected()) return Scalar();
    const bool fitsSigned = u <= static_cast<uint64_t>(INT64_MAX);
    switch (key_) {
      case Field::Asize:
      case Field::Dsize:
        if (!fitsSigned) return Damage("a size is too large");
        (key_ == Field::Asize ? info_.asize : info_.dsize) = static_cast<int64_t>(u);
        break;
      case Field::Mtime:
        // A time before 1970 comes as its two's complement from writers
        // that keep times unsigned.
        info_.mtime = static_cast<int64_t>(u);
        info_.hasMtime = true;
        break;
      case Field::Dev:
        info_.dev = u;
        info_.hasDev = true;
        break;
      case Field::Ino:
        info_.ino = u;
        info_.hasIno = true;
        break;
      case Field::Nlink: info_.nlink = u; break;
      case Field::Mode:
        // A mode without a file type says nothing (ncdu writes 0 when it
        // has none to give).
        info_.mode = static_cast<uint32_t>(u);
        info_.hasMode = u <= UINT32_MAX && (info_.mode & S_IFMT) != 0;
        break;
      case Field::Other: break;
      default: return Damage("a field holds a number where true, false or text belongs");
    }
    return ValueDone();
  }

  uint32_t Attributes(bool directory) {
    entry_.name = info_.name;
    entry_.statOk = true;
    entry_.isDirectory = directory;
    entry_.isSymlink = !directory && info_.hasMode && S_ISLNK(info_.mode);
    entry_.isRegular = !directory && (info_.hasMode ? S_ISREG(info_.mode) : !info_.notreg);
    entry_.ownerWritable = !info_.hasMode || (info_.mode & S_IWUSR) != 0;
    uint32_t attr = EntryAttributes(entry_);
    if (info_.readError) attr |= kAttrUnreadable;
    if (info_.excludedDir) attr |= kAttrOtherFileSystem;
    return attr;
  }

  FileInstant Time() const { return info_.hasMtime ? FileInstant::FromUnix(info_.mtime, 0) : FileInstant{}; }

  // What the info object says of the entry, for the builder.
  ListedFacts Facts(bool directory, bool enter) {
    ListedFacts facts;
    facts.name = info_.name;
    facts.attr = Attributes(directory);
    if (info_.excludedByUser) facts.attr |= kAttrExcluded;
    facts.directory = directory;
    facts.enter = enter;
    const bool excluded = info_.excludedByUser || (directory && info_.excludedDir);
    facts.size = excluded ? 0 : info_.asize;
    // A directory's own occupancy is its dsize; its own size is 0, as in a read.
    facts.allocated = excluded ? 0 : info_.dsize;
    facts.linked = !directory && (info_.hlnkc || info_.nlink > 1) && info_.hasIno && !info_.excludedByUser;
    facts.device = info_.hasDev ? info_.dev : frames_.back().dev;
    if (facts.linked && how_.deviceKey) facts.device = how_.deviceKey(facts.device);
    facts.inode = info_.ino;
    facts.linkCount = static_cast<uint32_t>(std::min<uint64_t>(info_.nlink, UINT32_MAX));
    return facts;
  }

  // Adds the entry at the end of the open directory's list.
  s_flinfo* AddEntry(bool directory, bool enter) {
    OpenListing& listing = frames_.back().listing;
    s_flinfo* node = builder_->Add(listing, sink_, Facts(directory, enter));
    if (node == nullptr && listing.full) Damage("a directory holds too many entries");
    if (node != nullptr) node->set_mtime(Time());
    return node;
  }

  bool OpenDirectory() {
    s_flinfo* dir;
    uint64_t dev;
    if (frames_.empty()) {
      // ncdu and gdu write the path that was read whole, slashes and all.
      const std::string_view name = info_.name;
      if (name.empty() || name.size() > kRootNameMax || name.find('\0') != std::string_view::npos)
        return Damage("the root's name is not a path");
      if (separate_ != nullptr) {
        dir = NewNode(sink_.arena, how_.rootName.empty() ? name : how_.rootName, true);
        separate_->root = dir;
        separate_->rootPath = name;
      } else {
        InitNode(&Root);
        SetRootName(name);
        dir = &Root;
      }
      dir->attr = Attributes(true);
      dir->set_mtime(Time());
      SetAllocated(dir, info_.excludedDir ? 0 : info_.dsize);
      builder_.emplace(dir, true);
      dev = info_.hasDev ? info_.dev : 0;
    } else {
      if (DamagedName(info_.name)) return Damage("a damaged name");
      dir = AddEntry(true, true);
      if (dir == nullptr) return false;
      dev = info_.hasDev ? info_.dev : frames_.back().dev;
    }
    frames_.push_back({builder_->Open(dir), dev});
    where_ = Where::Items;
    return Counted();
  }

  bool CloseDirectory() {
    builder_->Close(frames_.back().listing, sink_);
    frames_.pop_back();
    if (frames_.empty()) where_ = Where::AfterRoot;
    return true;
  }

  bool AddItem() {
    if (DamagedName(info_.name)) return Damage("a damaged name");
    // A directory with no list of entries was not entered.
    if (AddEntry(info_.excludedDir || info_.readError, false) == nullptr) return false;
    where_ = Where::Items;
    return Counted();
  }

  // Stops the parse on a cancel without leaving a damage text, so Parse has to ask Cancelled()
  // separately. An import of fewer than 4096 entries does not get as far as the pump or the flag.
  bool Counted() {
    if (++sincePump_ < kPumpEvery) return true;
    sincePump_ = 0;
    // The pump may be empty, and calling an empty std::function would throw.
    if (pump_) pump_();
    if (CancelRequested.load(std::memory_order_relaxed)) {
      cancelled_ = true;
      return false;
    }
    return true;
  }

  const ImportPump& pump_;
  SeparateRead* const separate_;
  const ApartLoad& how_;
  bool inMeta_ = false, timestampDue_ = false;
  int64_t timestamp_ = 0;
  Where where_ = Where::Top;
  Where resume_ = Where::Top;
  size_t skipDepth_ = 0;
  Field key_ = Field::Other;
  bool infoIsDir_ = false;
  EntryInfo info_;
  ListedEntry entry_;
  // Made for the root's node once the file names it.
  std::optional<TreeBuilder> builder_;
  BuildSink sink_;
  std::vector<Frame> frames_;
  unsigned sincePump_ = 0;
  bool cancelled_ = false;
  std::string damage_;
};

ImportOutcome Damaged(size_t offset, std::string detail) {
  ImportOutcome o;
  o.result = ImportResult::Damaged;
  o.offset = offset;
  o.detail = std::move(detail);
  return o;
}

ImportOutcome Parse(int fd, const ImportPump& pump, SeparateRead* separate, const ApartLoad& how) {
  NcduJsonInput input(fd, &CancelRequested);
  JsonStream stream(input);
  ImportHandler handler(pump, separate, how);
  CappedAllocator allocator;
  rapidjson::GenericReader<rapidjson::UTF8<>, rapidjson::UTF8<>, CappedAllocator> reader(&allocator);
  rapidjson::ParseResult parsed;
  try {
    parsed = reader.Parse<rapidjson::kParseIterativeFlag>(stream, handler);
  } catch (const ParserStackTooLarge&) {
    return Damaged(stream.Tell(), "a value too large for an export");
  }
  if (input.errorCode() == ECANCELED) return {ImportResult::Cancelled, 0, 0, {}};
  if (input.errorCode() != 0) {
    if (!input.damage().empty()) return Damaged(stream.Tell(), input.damage());
    ImportOutcome o;
    o.result = ImportResult::FileError;
    o.errorCode = input.errorCode();
    return o;
  }
  if (handler.Cancelled()) return {ImportResult::Cancelled, 0, 0, {}};
  if (stream.NumberRefused()) return Damaged(stream.RefusedAt(), "a number too long for an export");
  if (!handler.damage().empty()) return Damaged(parsed.Offset(), handler.damage());
  if (parsed.IsError()) return Damaged(parsed.Offset(), rapidjson::GetParseError_En(parsed.Code()));
  // The parser stops at a NUL byte as at the end of its input.
  if (!handler.Finished() || !stream.AtEnd())
    return Damaged(stream.Tell(), "bytes after the end of the export");
  const KeepGoing keepGoing = [&pump] {
    if (pump) pump();
    return !CancelRequested.load(std::memory_order_relaxed);
  };
  bool counted;
  if (separate != nullptr) {
    separate->arena.Absorb(std::move(handler.sink().arena));
    counted = CountLinksOnceApart(std::move(handler.sink().links), keepGoing,
                                  how.keepLinks ? &separate->links : nullptr);
    separate->timestamp = handler.timestamp();
  } else {
    AdoptArena(std::move(handler.sink().arena));
    counted = CountLinksOnce(std::move(handler.sink().links), keepGoing);
  }
  if (!counted) return {ImportResult::Cancelled, 0, 0, {}};
  ImportOutcome ok;
  ok.timestamp = handler.timestamp();
  return ok;
}

ImportOutcome Load(int fd, const ImportPump& pump, SeparateRead* separate, const ApartLoad& how = {}) {
  ImportOutcome outcome;
  try {
    outcome = Parse(fd, pump, separate, how);
  } catch (const std::bad_alloc&) {
    outcome = {ImportResult::NoMemory, 0, 0, {}};
  }
  return outcome;
}

// Opens `path` for a load and hands the descriptor to `load`.
template <class Load>
ImportOutcome WithExportFile(const std::string& path, Load&& load) {
  // Without O_NONBLOCK a FIFO would hold the open, where no cancel reaches,
  // until a writer comes; the input waits for that writer instead (a shell's
  // process substitution is a FIFO too). A device is no export.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return {ImportResult::FileError, errno, 0, {}};
  struct stat st {};
  if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode))) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
    close(fd);
    return {ImportResult::FileError, error, 0, {}};
  }
  ImportOutcome outcome = load(fd);
  close(fd);
  return outcome;
}

}  // namespace

ImportOutcome ImportNcduJson(int fd, const ImportPump& pump) {
  const ImportOutcome outcome = Load(fd, pump, nullptr);
  if (outcome.result != ImportResult::Ok) ClearModel();
  return outcome;
}

ImportOutcome ImportNcduJsonFile(const std::string& path, const ImportPump& pump) {
  return WithExportFile(path, [&pump](int fd) { return ImportNcduJson(fd, pump); });
}

ImportOutcome ImportNcduJsonApart(int fd, SeparateRead& read, const ImportPump& pump, const ApartLoad& how) {
  read = {};
  const ImportOutcome outcome = Load(fd, pump, &read, how);
  // What a failed load made went with its arena.
  if (outcome.result != ImportResult::Ok) read = {};
  return outcome;
}

ImportOutcome ImportNcduJsonFileApart(const std::string& path, SeparateRead& read, const ImportPump& pump,
                                      const ApartLoad& how) {
  return WithExportFile(path, [&](int fd) { return ImportNcduJsonApart(fd, read, pump, how); });
}

// Leaves out the file's name, which the caller puts in front. The byte given for damage counts
// decoded bytes.
std::string ImportFailureText(const ImportOutcome& outcome) {
  switch (outcome.result) {
    case ImportResult::Ok: return {};
    case ImportResult::FileError:
      return std::string("cannot read the file: ") + std::strerror(outcome.errorCode);
    case ImportResult::Damaged:
      return "not a usable export (byte " + std::to_string(outcome.offset) + "): " + outcome.detail;
    case ImportResult::NoMemory: return "not enough memory for the export";
    case ImportResult::Cancelled: return "cancelled";
  }
  return {};
}
