#include "export/report_file.h"

#include <cerrno>

#include "export/report_error.h"

namespace {

constexpr size_t kBufferBytes = 256 * 1024;

// The system's code of the failure just seen; EIO when it left none.
[[noreturn]] void ThrowLastError() { throw ReportIoError(errno != 0 ? errno : EIO); }

std::FILE* CreateFile(const std::string& path) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) ThrowLastError();
  // This class buffers; a second buffer in the C library would only copy.
  std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

}  // namespace

ReportFile::Buffer::Buffer(std::FILE* file) : file_(file), bytes_(kBufferBytes) {
  setp(bytes_.data(), bytes_.data() + bytes_.size());
}

void ReportFile::Buffer::Drain() {
  const size_t pending = static_cast<size_t>(pptr() - pbase());
  if (pending == 0) return;
  errno = 0;
  const size_t written = std::fwrite(pbase(), 1, pending, file_);
  if (written != pending) ThrowLastError();
  setp(bytes_.data(), bytes_.data() + bytes_.size());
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
  return 0;
}

ReportFile::ReportFile(const std::string& path) : file_(CreateFile(path)), buffer_(file_), stream_(&buffer_) {
  // The stream passes the buffer's ReportIoError on instead of only setting
  // its bad bit.
  stream_.exceptions(std::ios::badbit);
}

ReportFile::ReportFile(StandardOutputTag) : file_(stdout), borrowed_(true), buffer_(file_), stream_(&buffer_) {
  stream_.exceptions(std::ios::badbit);
}

ReportFile::~ReportFile() {
  if (file_ != nullptr && !borrowed_) std::fclose(file_);
}

void ReportFile::Close() {
  stream_.flush();
  std::FILE* file = file_;
  file_ = nullptr;
  errno = 0;
  if ((borrowed_ ? std::fflush(file) : std::fclose(file)) != 0) ThrowLastError();
}
