#include "export/report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>

#include "export/report_error.h"

namespace {

constexpr size_t kBufferBytes = 256 * 1024;

// The system's code of the failure just seen; EIO when it left none.
[[noreturn]] void ThrowLastError() { throw ReportIoError(errno != 0 ? errno : EIO); }

[[noreturn]] void CloseAndThrow(int fd, int code) {
  close(fd);
  throw ReportIoError(code);
}

// A regular file, emptied; O_NONBLOCK keeps the open of a FIFO from waiting
// for a reader, and is dropped again for the writes.
int OpenRegularFile(const std::string& path) {
  errno = 0;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) ThrowLastError();
  struct stat st;
  if (fstat(fd, &st) != 0) CloseAndThrow(fd, errno);
  if (!S_ISREG(st.st_mode)) CloseAndThrow(fd, ENXIO);
  const int flags = fcntl(fd, F_GETFL);
  if (ftruncate(fd, 0) != 0 || flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
    CloseAndThrow(fd, errno);
  return fd;
}

std::FILE* CreateFile(const std::string& path) {
  const int fd = path == kStandardOutput ? fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0) : OpenRegularFile(path);
  if (fd < 0) ThrowLastError();
  std::FILE* file = fdopen(fd, "wb");
  if (file == nullptr) CloseAndThrow(fd, errno != 0 ? errno : EIO);
  // This class buffers; a second buffer in the C library would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

ReportFile::Buffer::Buffer(std::FILE* file) : file_(file), filling_(kBufferBytes), writing_(kBufferBytes) {
  setp(filling_.data(), filling_.data() + filling_.size());
}

ReportFile::Buffer::~Buffer() { Stop(); }

void ReportFile::Buffer::Stop() {
  if (!writer_.joinable()) return;
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

void ReportFile::Buffer::AwaitWriter() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (error_ != 0) throw ReportIoError(error_);
}

void ReportFile::Buffer::Drain() {
  const size_t pending = static_cast<size_t>(pptr() - pbase());
  if (pending == 0) return;
  AwaitWriter();
  if (!writer_.joinable()) {
    try {
      writer_ = std::thread([this] { WriteBlocks(); });
    } catch (const std::system_error&) {
      // No thread to be had: this one writes.
      errno = 0;
      if (std::fwrite(pbase(), 1, pending, file_) != pending) ThrowLastError();
      setp(filling_.data(), filling_.data() + filling_.size());
      return;
    }
  }
  {
    const std::lock_guard lock(mutex_);
    filling_.swap(writing_);
    writingSize_ = pending;
    busy_ = true;
  }
  changed_.notify_all();
  setp(filling_.data(), filling_.data() + filling_.size());
}

void ReportFile::Buffer::WriteBlocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    if (!busy_) return;
    lock.unlock();
    errno = 0;
    const bool whole = std::fwrite(writing_.data(), 1, writingSize_, file_) == writingSize_;
    const int code = whole ? 0 : (errno != 0 ? errno : EIO);
    lock.lock();
    error_ = code;
    busy_ = false;
    changed_.notify_all();
  }
}

ReportFile::Buffer::int_type ReportFile::Buffer::overflow(int_type c) {
  Drain();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

int ReportFile::Buffer::sync() {
  Drain();
  AwaitWriter();
  return 0;
}

ReportFile::ReportFile(const std::string& path) : file_(CreateFile(path)), buffer_(file_), stream_(&buffer_) {
  // The stream passes the buffer's ReportIoError on instead of only setting
  // its bad bit.
  stream_.exceptions(std::ios::badbit);
}

ReportFile::~ReportFile() {
  buffer_.Stop();
  if (file_ != nullptr) std::fclose(file_);
}

void ReportFile::Close() {
  stream_.flush();
  buffer_.Stop();
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if (std::fclose(file) != 0) ThrowLastError();
}

int SaveToFile(const std::string& path, const std::function<void(std::ostream&)>& write) {
  try {
    ReportFile file(path);
    write(file.stream());
    file.Close();
    return 0;
  } catch (const ReportIoError& e) {
    return e.code();
  } catch (const std::bad_alloc&) {
    // Sorting or indexing a huge tree can run out of memory; that ends this
    // file with a message, not the program.
    return ENOMEM;
  }
}
