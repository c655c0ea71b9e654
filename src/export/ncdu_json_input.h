// The bytes of an exported read, plain or compressed: zstd and gzip are told
// apart from plain JSON by their first bytes, whatever the file is called.
// Reads in fixed-size blocks, so a file of any size costs the same memory.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class NcduJsonInput {
 public:
  // Reads from `fd`, which it does not close. A FIFO or a pipe is waited on
  // until a writer comes and writes or leaves; while it waits, `cancel`
  // (when given) is looked at a few times a second from any thread.
  explicit NcduJsonInput(int fd, const std::atomic<bool>* cancel = nullptr);
  NcduJsonInput(const NcduJsonInput&) = delete;
  NcduJsonInput& operator=(const NcduJsonInput&) = delete;
  ~NcduJsonInput();

  // The next decoded bytes, or an empty span at the end or after a failure.
  // Valid until the next call.
  struct Block {
    const char* data;
    size_t size;
  };
  Block Next();

  // The system's code of a failed read (EIO for a damaged compressed stream,
  // ECANCELED when `cancel` ended a wait), or 0.
  int errorCode() const { return error_; }
  // Why the compressed stream could not be decoded, empty when it could.
  const std::string& damage() const { return damage_; }

 private:
  enum class Kind { Plain, Zstd, Gzip };

  // Fills raw_ from the file; false at the end of the file or on failure.
  bool ReadRaw();
  // Waits until a read will not block; false after a cancel or a failure.
  bool WaitReadable();
  Block NextZstd();
  Block NextGzip();
  void Fail(const std::string& why);

  int fd_;
  const std::atomic<bool>* cancel_;
  Kind kind_ = Kind::Plain;
  std::vector<char> raw_, decoded_;
  size_t rawStart_ = 0, rawEnd_ = 0;
  bool rawAtEnd_ = false;
  bool started_ = false;
  bool failed_ = false;
  int error_ = 0;
  std::string damage_;
  ZSTD_DStream* zstd_ = nullptr;
  size_t zstdPending_ = 0;  // ZSTD_decompressStream's hint: 0 once a frame is complete
  z_stream gzip_{};
  bool gzipOpen_ = false;
  bool gzipMemberEnded_ = false;
};
