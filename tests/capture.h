// Collects what is written to a stream, for the tests and the fuzz targets:
// in memory, or where the C library has no stream in memory (Windows) in a
// file of its own.
#ifndef KALVOR_TESTS_CAPTURE_H_
#define KALVOR_TESTS_CAPTURE_H_

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(_WIN32)
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#endif

namespace kalvor_test {

#if !defined(_WIN32)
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
#else
class Capture {
 public:
  Capture() {
    std::random_device seed;
    path_ = (std::filesystem::temp_directory_path() /
             ("kalvor-capture-" + std::to_string(seed()) + "-" +
              std::to_string(seed())))
                .string();
    file_ = std::fopen(path_.c_str(), "w+b");
    if (file_ == nullptr) std::abort();
  }
  ~Capture() {
    std::fclose(file_);
    std::remove(path_.c_str());
  }
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  std::FILE* file() { return file_; }
  std::string text() {
    std::fflush(file_);
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};
#endif

}  // namespace kalvor_test

#endif  // KALVOR_TESTS_CAPTURE_H_
