/*
 * Gives the program POSIX file access: it reads existing regular files through a descriptor that
 * throws Error on any failure, and it writes new contents to a hidden temporary file beside the
 * target. That temporary file replaces the target only when it is committed. A replacement is
 * written, then either committed (mode set, synced, closed, renamed over the target) or kept (the
 * same steps, with its path handed back). If neither happens, its destructor closes and unlinks
 * the temporary file. openForReading goes through OpenRegularFile, which refuses any name that is
 * not a regular file.
 */
#include "files/posix_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "common/error.h"

namespace kelvado {

namespace {

// The mode a file created the ordinary way would get. Reading the umask means setting it, so
// it is read once, on first use.
mode_t NewFileMode() {
  // The lambda runs only once, on the first call. umask swaps in 022 and returns the old mask,
  // which the next line puts back. With a mask of 022 the mode is 0644; with 077 it is 0600.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
  }();
  return mode;
}

// The folder part of a path, with its final slash ("" for a bare name).
std::string FolderPrefix(const std::string& path) {
  // For "logs/qso.wav" this gives "logs/"; for "qso.wav" it gives the empty string.
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~PosixInputFile() override { ::close(fd_); }

  // Loops until `size` bytes are in, retrying reads that a signal interrupted. A short count comes
  // back only at end of file; any other error throws.
  size_t read(void* buffer, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t got = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) fail();
      if (got == 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  void seek(uint64_t offset) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) fail();
  }

  uint64_t size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail();
    return static_cast<uint64_t>(st.st_size);
  }

 private:
  [[noreturn]] void fail() const { throw Error("Stream read error: " + path_); }

  int fd_;
  std::string path_;
};

// False when the disk is full or the file cannot take more.
bool WriteAll(int fd, const void* data, size_t size, off_t offset) {
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = offset < 0 ? ::write(fd, bytes, size) : ::pwrite(fd, bytes, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
    if (offset >= 0) offset += put;
  }
  return true;
}

class PosixReplacementFile : public ReplacementFile {
 public:
  PosixReplacementFile(int fd, std::string path, std::string target)
      : fd_(fd), path_(std::move(path)), target_(std::move(target)) {}
  // Cleans up a replacement that was never committed or kept: path_ is then still set, and the
  // temporary file is removed.
  ~PosixReplacementFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  void write(const void* data, size_t size) override {
    if (!WriteAll(fd_, data, size, -1)) fail();
  }

  void writeAt(uint64_t offset, const void* data, size_t size) override {
    if (!WriteAll(fd_, data, size, static_cast<off_t>(offset))) fail();
  }

  // If the rename fails, path_ stays set, so the destructor still removes the temporary file.
  void commit() override {
    finish();
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail();
    path_.clear();
  }

  // Clearing path_ leaves the finished temporary file in place for the caller and stops the
  // destructor from removing it.
  std::string keep() override {
    finish();
    return std::exchange(path_, std::string());
  }

 private:
  // Closes the descriptor whatever happened and marks it -1 so the destructor does not close it
  // again. fsync is skipped when fchmod fails.
  void finish() {
    const bool ok = ::fchmod(fd_, NewFileMode()) == 0 && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!ok || !closed) fail();
  }

  [[noreturn]] void fail() const { throw Error("Stream write error: " + target_); }

  int fd_;
  std::string path_;
  std::string target_;
};

}  // namespace

int OpenRegularFile(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. It is cleared again below,
  // once the file is known to be regular.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    ::close(fd);
    // Set after close, so close cannot overwrite it.
    errno = EINVAL;
    return -1;
  }
  return fd;
}

bool PosixFileSystem::exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow a final link, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

std::unique_ptr<InputFile> PosixFileSystem::openForReading(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) throw Error("Cannot open file " + path);
  return std::make_unique<PosixInputFile>(fd, path);
}

std::unique_ptr<ReplacementFile> PosixFileSystem::createReplacement(const std::string& target) {
  const std::string folder = FolderPrefix(target);
  // For target "logs/qso.wav" the pattern is "logs/~qso.wav.XXXXXX". mkostemp replaces the six X's
  // in the writable copy and creates the file exclusively.
  const std::string pattern = folder + "~" + target.substr(folder.size()) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) throw Error("Cannot create file " + target);
  return std::make_unique<PosixReplacementFile>(fd, name.data(), target);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) throw Error("Cannot create file " + to);
}

// Any failure is ignored.
void PosixFileSystem::remove(const std::string& path) noexcept {
  ::unlink(path.c_str());
}

}  // namespace kelvado
