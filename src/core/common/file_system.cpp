/*
 * Helpers over FileSystem: a whole write through a committed replacement, a copy into a
 * replacement left for the caller, and a bounded read, each raising whatever the interface's files
 * raise.
 */
#include "common/file_system.h"

#include <algorithm>

namespace kelvado {

void WriteFileAtomically(FileSystem& files, const std::string& path, const void* data,
                         size_t size) {
  const auto file = files.createReplacement(path);
  file->write(data, size);
  file->commit();
}

std::unique_ptr<ReplacementFile> CopyToReplacement(FileSystem& files, const std::string& from,
                                                   const std::string& to) {
  const auto source = files.openForReading(from);
  auto copy = files.createReplacement(to);
  char buffer[65536];
  while (const size_t got = source->read(buffer, sizeof buffer)) copy->write(buffer, got);
  return copy;
}

std::string ReadFileContent(FileSystem& files, const std::string& path, size_t limit) {
  const auto file = files.openForReading(path);
  std::string content;
  char buffer[65536];
  while (content.size() < limit) {
    const size_t wanted = std::min(sizeof buffer, limit - content.size());
    const size_t got = file->read(buffer, wanted);
    content.append(buffer, got);
    // A short read means the end of the file; otherwise the loop stops at `limit` bytes, so a
    // longer file comes back cut short.
    if (got < wanted) break;
  }
  return content;
}

}  // namespace kelvado
