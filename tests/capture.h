// Collects what is written to a stream, for the tests and the fuzz targets.
#ifndef KALVOR_TESTS_CAPTURE_H_
#define KALVOR_TESTS_CAPTURE_H_

#include <cstdio>
#include <cstdlib>
#include <string>

namespace kalvor_test {

class Capture {
 public:
  Capture() : file_(open_memstream(&data_, &size_)) {}
  ~Capture() {
    std::fclose(file_);
    std::free(data_);
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* file_;
};

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_CAPTURE_H_
