// Reading a whole file into bytes: the same bytes, the same reads of the file
// and the same cut at a read error as reading it line by line with read_line.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "io/console.h"
#include "support/memory_disk.h"

namespace tamsor {
namespace {

using test_support::MemoryDisk;

struct Reading {
  std::string bytes;
  bool whole = false;
  int reads = 0;  // the times the stream asked the file for more
};

// The file read with read_line, the lines joined again with their line ends:
// the reference the whole-file reading must match.
Reading by_lines(MemoryDisk& folder, const std::string& name) {
  const int before = folder.calls(MemoryDisk::Call::read);
  auto in = folder.open_for_reading(name);
  Reading r;
  std::string line;
  const std::string& content = folder.files[name];
  for (;;) {
    const LineRead got = read_line(*in, line);
    if (got != LineRead::line) {
      r.whole = got == LineRead::end;
      break;
    }
    // read_line takes one CR off the line end; the bytes keep it.
    const std::size_t at = r.bytes.size() + line.size();
    if (at < content.size() && content[at] == '\r') line += '\r';
    r.bytes += line;
    if (r.bytes.size() < content.size()) r.bytes += '\n';
  }
  r.reads = folder.calls(MemoryDisk::Call::read) - before;
  return r;
}

Reading whole(MemoryDisk& folder, const std::string& name) {
  const int before = folder.calls(MemoryDisk::Call::read);
  auto in = folder.open_for_reading(name);
  Reading r;
  r.whole = read_text(*in, r.bytes);
  r.reads = folder.calls(MemoryDisk::Call::read) - before;
  return r;
}

TEST(ReadText, SameBytesReadsAndCutAsReadingLineByLine) {
  const std::string contents[] = {
      "",
      "one line without its end",
      "a\nbb\r\n\nccc\n",
      "header\r\nline two\nlast line, no end",
  };
  const std::size_t pieces[] = {1, 3, 5, 64, std::string::npos};
  for (const std::string& content : contents)
    for (std::size_t piece : pieces)
      for (std::size_t fail = 0; fail <= content.size() + 1; ++fail) {
        SCOPED_TRACE(testing::Message() << '"' << content << "\" piece " << piece << " fail " << fail);
        MemoryDisk folder;
        folder.read_piece = piece;
        folder.files["f"] = content;
        if (fail <= content.size()) folder.fail_reading_after_bytes("f", fail);
        const Reading ref = by_lines(folder, "f");
        const Reading got = whole(folder, "f");
        EXPECT_EQ(got.bytes, ref.bytes);
        EXPECT_EQ(got.whole, ref.whole);
        EXPECT_EQ(got.reads, ref.reads);
        if (fail > content.size()) EXPECT_EQ(got.bytes, content);
        else {
          // Up to the last line end before the error.
          const std::size_t nl = content.rfind('\n', fail == 0 ? std::string::npos : fail - 1);
          EXPECT_EQ(got.bytes, fail == 0 || nl == std::string::npos ? "" : content.substr(0, nl + 1));
          EXPECT_FALSE(got.whole);
        }
      }
}

}  // namespace
}  // namespace tamsor
