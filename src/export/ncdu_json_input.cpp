#include "export/ncdu_json_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr size_t kRawBytes = 128 * 1024;
constexpr size_t kDecodedBytes = 256 * 1024;
// How long one wait for a writer lasts before a cancel is looked at.
constexpr int kWaitSliceMs = 100;

bool StartsWith(const char* data, size_t size, const unsigned char* magic, size_t magicSize) {
  return size >= magicSize && std::memcmp(data, magic, magicSize) == 0;
}

// A zstd frame, or a skippable frame (pzstd writes one first): zstd -d takes
// both. Their magic numbers are little-endian; a skippable one ends in any
// of 16 nibbles.
bool StartsZstd(const char* data, size_t size) {
  static const unsigned char kFrameMagic[] = {0x28, 0xB5, 0x2F, 0xFD};
  static const unsigned char kSkippableTail[] = {0x2A, 0x4D, 0x18};
  if (StartsWith(data, size, kFrameMagic, sizeof kFrameMagic)) return true;
  return size >= 4 && (static_cast<unsigned char>(data[0]) & 0xF0) == 0x50 &&
         std::memcmp(data + 1, kSkippableTail, sizeof kSkippableTail) == 0;
}

}  // namespace

NcduJsonInput::NcduJsonInput(int fd, const std::atomic<bool>* cancel)
    : fd_(fd), cancel_(cancel), raw_(kRawBytes) {}

NcduJsonInput::~NcduJsonInput() {
  if (zstd_ != nullptr) ZSTD_freeDStream(zstd_);
  // gzip_ is a plain struct with no null state, so gzipOpen_ records that inflateInit2 succeeded.
  if (gzipOpen_) inflateEnd(&gzip_);
}

// For damaged streams only: a failed read sets error_ itself and leaves damage_ empty.
void NcduJsonInput::Fail(const std::string& why) {
  failed_ = true;
  if (error_ == 0) error_ = EIO;
  if (damage_.empty()) damage_ = why;
}

bool NcduJsonInput::ReadRaw() {
  if (rawAtEnd_ || failed_) return false;
  // Whatever is left unread moves to the front first.
  std::memmove(raw_.data(), raw_.data() + rawStart_, rawEnd_ - rawStart_);
  rawEnd_ -= rawStart_;
  rawStart_ = 0;
  for (;;) {
    if (!WaitReadable()) return false;
    const ssize_t got = read(fd_, raw_.data() + rawEnd_, raw_.size() - rawEnd_);
    if (got > 0) {
      rawEnd_ += static_cast<size_t>(got);
      return true;
    }
    if (got == 0) {
      rawAtEnd_ = true;
      return false;
    }
    if (errno == EINTR || errno == EAGAIN) continue;
    failed_ = true;
    error_ = errno;
    return false;
  }
}

bool NcduJsonInput::WaitReadable() {
  // A FIFO opened without blocking reads as ended until its first writer
  // comes; poll waits for that writer, as a blocking open would.
  for (;;) {
    if (cancel_ != nullptr && cancel_->load(std::memory_order_relaxed)) {
      failed_ = true;
      error_ = ECANCELED;
      return false;
    }
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, cancel_ != nullptr ? kWaitSliceMs : -1);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      failed_ = true;
      error_ = errno;
      return false;
    }
  }
}

NcduJsonInput::Block NcduJsonInput::Next() {
  if (failed_) return {nullptr, 0};
  if (!started_) {
    started_ = true;
    // Four bytes tell the kinds apart; a shorter file can only be plain.
    while (rawEnd_ < 4 && ReadRaw()) {
    }
    if (failed_) return {nullptr, 0};
    static const unsigned char kGzipMagic[] = {0x1F, 0x8B};
    if (StartsZstd(raw_.data(), rawEnd_)) {
      kind_ = Kind::Zstd;
      zstd_ = ZSTD_createDStream();
      if (zstd_ == nullptr) throw std::bad_alloc();
      decoded_.resize(kDecodedBytes);
    } else if (StartsWith(raw_.data(), rawEnd_, kGzipMagic, sizeof kGzipMagic)) {
      kind_ = Kind::Gzip;
      // 16 + 15: a gzip header and trailer around the largest window.
      if (inflateInit2(&gzip_, 16 + 15) != Z_OK) throw std::bad_alloc();
      gzipOpen_ = true;
      decoded_.resize(kDecodedBytes);
    }
  }
  switch (kind_) {
    case Kind::Zstd: return NextZstd();
    case Kind::Gzip: return NextGzip();
    case Kind::Plain: break;
  }
  if (rawStart_ == rawEnd_) {
    rawStart_ = rawEnd_ = 0;
    if (!ReadRaw()) return {nullptr, 0};
  }
  const Block block{raw_.data() + rawStart_, rawEnd_ - rawStart_};
  rawStart_ = rawEnd_;
  return block;
}

NcduJsonInput::Block NcduJsonInput::NextZstd() {
  for (;;) {
    if (rawStart_ == rawEnd_ && !ReadRaw()) {
      if (failed_) return {nullptr, 0};
      // The decoder may still hold output for input it has already taken.
      if (zstdPending_ == 0) return {nullptr, 0};
    }
    ZSTD_inBuffer in{raw_.data() + rawStart_, rawEnd_ - rawStart_, 0};
    ZSTD_outBuffer out{decoded_.data(), decoded_.size(), 0};
    const size_t hint = ZSTD_decompressStream(zstd_, &out, &in);
    rawStart_ += in.pos;
    if (ZSTD_isError(hint)) {
      Fail(ZSTD_getErrorName(hint));
      return {nullptr, 0};
    }
    zstdPending_ = hint;
    if (out.pos > 0) return {decoded_.data(), out.pos};
    // At the end of the file an empty input gets this far only while a frame is open, so no output
    // now means the file stopped inside that frame.
    if (rawStart_ == rawEnd_ && rawAtEnd_ && hint != 0) {
      Fail("truncated zstd stream");
      return {nullptr, 0};
    }
    if (rawStart_ == rawEnd_ && rawAtEnd_) return {nullptr, 0};
  }
}

NcduJsonInput::Block NcduJsonInput::NextGzip() {
  for (;;) {
    if (rawStart_ == rawEnd_ && !ReadRaw()) {
      if (failed_) return {nullptr, 0};
      if (!gzipMemberEnded_) Fail("truncated gzip stream");
      return {nullptr, 0};
    }
    if (gzipMemberEnded_) {
      // Zeros after a member are padding (a tape's last block), which
      // gzip -d passes over.
      while (rawStart_ < rawEnd_ && raw_[rawStart_] == 0) ++rawStart_;
      if (rawStart_ == rawEnd_) continue;
      // Concatenated members read as one stream, as gzip -d reads them.
      inflateReset(&gzip_);
      gzipMemberEnded_ = false;
    }
    gzip_.next_in = reinterpret_cast<Bytef*>(raw_.data() + rawStart_);
    gzip_.avail_in = static_cast<uInt>(rawEnd_ - rawStart_);
    gzip_.next_out = reinterpret_cast<Bytef*>(decoded_.data());
    gzip_.avail_out = static_cast<uInt>(decoded_.size());
    const int rc = inflate(&gzip_, Z_NO_FLUSH);
    rawStart_ = rawEnd_ - gzip_.avail_in;
    const size_t produced = decoded_.size() - gzip_.avail_out;
    if (rc == Z_STREAM_END) {
      gzipMemberEnded_ = true;
    } else if (rc == Z_MEM_ERROR) {
      throw std::bad_alloc();
    } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
      Fail(gzip_.msg != nullptr ? gzip_.msg : "damaged gzip stream");
      return {nullptr, 0};
    }
    if (produced > 0) return {decoded_.data(), produced};
  }
}
