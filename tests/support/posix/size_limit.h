// A disk that is full at a chosen file size.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace quendra {

// While this lives, no write reaches beyond `size` bytes of any file. It fails, or with SIG_DFL ends the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t size, void (*onExcess)(int) = SIG_IGN) : handler_(std::signal(SIGXFSZ, onExcess)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    const rlimit limit{size, old_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(FileSizeLimit&&) = delete;
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit old_{};
  void (*handler_)(int);
};

}  // namespace quendra
