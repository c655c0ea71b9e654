// The read shown: the tree under the Root with its link table, where it came
// from, and whether a read is running. Every change of the tree goes through
// the document, which tells its observers what changed; while a read runs it
// refuses every other change, so that nothing acts on a tree being replaced.
// Call everything on one thread (the user interface's).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "compare/comparison.h"
#include "export/import_group.h"
#include "export/ncdu_json_import.h"
#include "model/subtree_counts.h"
#include "scan/reader.h"

struct s_flinfo;
struct ReachedEntry;

enum class ReadOrigin { None, Drive, Folder, Import };

// What a change did, in the order the observers hear it. A node given to an
// "about to" event still stands; after SubtreeRemoved the removed nodes stay
// readable until the next reset, but belong to no tree.
class DocumentObserver {
 public:
  // The whole tree is about to be freed or replaced: drop every node.
  virtual void DocumentAboutToReset() {}
  // The tree was replaced or emptied (HasTree says which).
  virtual void DocumentReset() {}
  virtual void SubtreeAboutToBeRemoved([[maybe_unused]] s_flinfo* node) {}
  // The subtree that was about to go has gone from `parent`.
  virtual void SubtreeRemoved([[maybe_unused]] s_flinfo* parent) {}
  virtual void ChildrenAboutToBeReplaced([[maybe_unused]] s_flinfo* dir) {}
  virtual void ChildrenReplaced([[maybe_unused]] s_flinfo* dir) {}
  virtual void OptionsChanged() {}
  // A comparison with an earlier read began or ended.
  virtual void ComparisonChanged() {}
  virtual void BusyChanged([[maybe_unused]] bool busy) {}

 protected:
  ~DocumentObserver() = default;
};

enum class OptionChange {
  Listing,    // what is shown and in which order
  Occupancy,  // the cluster options: every occupancy is computed again
};

// Gone: the directory is no longer there as the read found it, and was taken out.
enum class ReadAgainResult { Replaced, Gone, DriveError, NoMemory, Cancelled, Refused };

class Document {
 public:
  // Busy for as long as it lives; the document refuses changes meanwhile.
  class BusyScope {
   public:
    explicit BusyScope(Document& document);
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

   private:
    Document& document_;
  };

  void AddObserver(DocumentObserver* observer);
  void RemoveObserver(DocumentObserver* observer);

  bool Busy() const { return busy_; }
  // Whether a read is shown (the Root then holds it).
  bool HasTree() const { return origin_ != ReadOrigin::None; }
  ReadOrigin Origin() const { return origin_; }
  // Loaded from an export: its paths name another machine's files.
  bool Imported() const { return origin_ == ReadOrigin::Import; }
  // What the read that runs replaces the tree with; None while none runs.
  ReadOrigin Loading() const { return loading_; }
  // The drive, folder or export file the tree came from ("-": standard
  // input); empty for a group of imports, whose reads GroupReads() names.
  const std::string& Source() const { return source_; }
  // An import's time of the read it holds, as its header gives it (seconds
  // since 1970); 0 when it gives none, for a drive or a folder, and for a
  // group of imports.
  int64_t SourceTime() const { return sourceTime_; }
  // The reads of a group of imports in the order given; empty unless a
  // group is shown.
  const std::vector<GroupRead>& GroupReads() const { return groupReads_; }
  // The read of the group that `node` (linked in the tree) belongs to; none
  // for the Root and when no group is shown.
  const GroupRead* GroupReadOf(const s_flinfo* node) const;
  // While a group loads: the place in its list of the file being loaded.
  size_t GroupFileLoading() const { return groupFileLoading_.load(std::memory_order_relaxed); }

  // Changes at every reset: a node taken under an older generation may have
  // been freed.
  uint64_t Generation() const { return generation_; }
  // Whether `node`, taken while Generation() was `generation`, is still
  // linked in the tree; never reads a node of an older generation.
  bool Stands(const s_flinfo* node, uint64_t generation) const;

  // Replaces the tree by a read of the drive or folder at `path`, leaving out
  // what the run's exclusions name; `there` false fails it as a drive that
  // went away. Empty when refused.
  std::optional<ReadResult> Read(const std::string& path, ReadOrigin origin, bool there,
                                 const ReadProgress& progress);
  // Replaces the tree by the export at `path` ("-": standard input), loaded
  // on a worker while `pump` runs here every few hundredths of a second.
  std::optional<ImportOutcome> Import(const std::string& path, const ImportPump& pump);
  // Replaces the tree by a group of the exports at `paths` (two or more;
  // "-": standard input), each read a child of the Root. They load on a
  // worker beside the tree shown, which stays as it is, without a reset,
  // unless every one of them loads.
  std::optional<GroupOutcome> ImportGroup(const std::vector<std::string>& paths, const ImportPump& pump);
  // Reads `dir` again in place, under the run's exclusions (dir itself is
  // read even when it was left out), reaching it from the read's root one
  // name at a time without following a link or leaving the read's mount; its
  // old subtree stays unless the read is ok. A directory no longer reached so
  // is taken out (Gone); one that a mount now covers stays, empty and not
  // entered; one that is now a file is replaced by the file (the parent's
  // children are then replaced). For the Root, all but a read are a
  // DriveError.
  ReadAgainResult ReadAgain(s_flinfo* dir, const ReadProgress& progress);
  // Reads again the directory at `names` below the Root as ReadAgain does;
  // where the model lacks one of them, that one is read as new into its
  // parent (Gone, changing nothing, when it is no directory of the read).
  ReadAgainResult ReadAgainBelow(const std::vector<std::string>& names, const ReadProgress& progress);
  // Takes `node`, whose entry has left the disk, out of the tree. False when
  // refused or when the model was not as expected (the totals follow anyway).
  bool TakeOut(s_flinfo* node);
  // Runs `change` on the option records and lets the tree follow. False,
  // without running it, while busy.
  bool ChangeOptions(OptionChange kind, const std::function<void()>& change = {});
  // Compares what is shown with the export at `path` from now on, through
  // every later change; empty when refused.
  std::optional<ImportOutcome> Compare(const std::string& path, const ImportPump& pump);
  bool EndComparison();
  const Comparison& Earlier() const { return comparison_; }
  // The files and directories below `dir` (not counting it), as CountFiles
  // and CountDirs find them; walked once, then kept through every change.
  EntryCounts Counts(const s_flinfo* dir) { return counts_.Of(dir); }
  // Frees the tree (the drive went away).
  bool Clear();

 private:
  void SetBusy(bool busy);
  // Empty when the directory was swapped for another before it was read.
  std::optional<ReadAgainResult> ListAgain(s_flinfo* dir, const ReachedEntry& there,
                                           const ReadProgress& progress);
  ReadAgainResult ReadNew(s_flinfo* parent, const std::string& name, const ReadProgress& progress);
  // Changes the children of `dir`, telling the observers around it.
  ReadAgainResult Replace(s_flinfo* dir, const std::function<void()>& change);
  void ResetTree();
  // Ends a read that replaced the tree: the last reset, with or without one.
  void EndLoading(ReadOrigin origin, const std::string& source);
  template <typename Event>
  void Tell(Event event);

  std::vector<DocumentObserver*> observers_;
  bool busy_ = false;
  ReadOrigin origin_ = ReadOrigin::None;
  ReadOrigin loading_ = ReadOrigin::None;
  std::string source_;
  int64_t sourceTime_ = 0;
  std::vector<GroupRead> groupReads_;
  std::atomic<size_t> groupFileLoading_ = 0;
  uint64_t generation_ = 0;
  Comparison comparison_;
  SubtreeCounts counts_;
};
