// The failure of a report's output, carrying the system's error number.
#pragma once

#include <exception>

class ReportIoError : public std::exception {
 public:
  explicit ReportIoError(int code) : code_(code) {}
  int code() const { return code_; }
  const char* what() const noexcept override { return "report output failed"; }

 private:
  int code_;
};
