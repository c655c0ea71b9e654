// A report file written through large buffers: few system calls for millions
// of lines, and the bytes that reached the file stay there when a write fails.
#pragma once

#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

// The name that stands for standard output (for the command line; a file
// dialog always gives a full path).
inline constexpr const char* kStandardOutput = "-";

class ReportFile {
 public:
  // Creates the file, or empties an existing one. The target is opened
  // without blocking, and anything but a regular file (a FIFO, a device) is
  // refused with ENXIO; only kStandardOutput may be a pipe or a terminal.
  // Throws ReportIoError.
  explicit ReportFile(const std::string& path);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  // Closes a file that was not closed, dropping what is still buffered.
  ~ReportFile();

  // A stream whose failures throw ReportIoError with the system's code.
  std::ostream& stream() { return stream_; }
  // Writes out the buffer and closes the file. Throws ReportIoError.
  void Close();

 private:
  // Two buffers: one is filled while a thread of its own writes the other,
  // so that the system's copying runs beside the making of the lines. A
  // failed write is raised at the next hand-over, or at the flush.
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(std::FILE* file);
    ~Buffer() override;

    // Lets the writer finish the block it holds and ends it.
    void Stop();

   protected:
    int_type overflow(int_type c) override;
    // Every byte written. Throws ReportIoError.
    int sync() override;

   private:
    // Hands the filled buffer over. Throws ReportIoError.
    void Drain();
    // Until the writer holds nothing; throws the failure it met.
    void AwaitWriter();
    void WriteBlocks();

    std::FILE* file_;
    std::vector<char> filling_, writing_;
    size_t writingSize_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;
    bool stopping_ = false;
    int error_ = 0;
    std::thread writer_;
  };

  std::FILE* file_;
  Buffer buffer_;
  std::ostream stream_;
};

// Opens `path` as ReportFile does, lets `write` fill the stream and closes
// the file. Returns 0, or the system's error code of the failure that stopped
// it (ENOMEM when memory ran out); the bytes written until then stay.
int SaveToFile(const std::string& path, const std::function<void(std::ostream&)>& write);
