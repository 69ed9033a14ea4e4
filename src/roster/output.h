// Where generated and exported characters go: the format and layout a request asks for, the
// writer of any format (PDF included), the output file that is replaced only by a complete new
// version, and the progress a front end may show.
#pragma once
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/character.h"
#include "formats/writer.h"
#include "platform/file_replacement.h"

namespace roster {

struct OutputRequest {
  std::string format;    // "" : from the output file's name, else text
  std::string output;    // "" : the caller's stream (standard output)
  std::string layout;    // the page formats' "sheet" (default), "card", "mini" or "roster"
  std::string paper;     // "a4" or "letter"; "" : the system's paper size
  bool quiet = false;    // no progress
  bool noNotes = false;  // the page formats without the notes (a player's handout)
  // The caller's stream is a terminal, which takes no PDF.
  bool streamIsTerminal = false;
};

// One step of a long request done; a front end shows it or not. `start(what, total, always)`
// gives the steps of a request of `total` characters (`always`: a PDF).
class Progress {
 public:
  virtual ~Progress() = default;
  virtual void step() = 0;
};
using ProgressStart =
    std::function<std::unique_ptr<Progress>(std::string_view what, long long total, bool always)>;
// The steps of a request: the front end's, or none.
std::unique_ptr<Progress> startProgress(const ProgressStart& start, std::string_view what,
                                        long long total, const OutputRequest& o,
                                        formats::Format format);

// The format a file name's ending stands for ("gang.md": markdown), or "" for none.
std::string formatOfName(const std::string& path);
// --format, or the format the output file's name gives, or text; the two must agree. Refuses
// a PDF to a terminal.
formats::Format formatFor(const OutputRequest& o);
// Throws Error, before anything is rolled or read, when the output file cannot be made
// because its folder is missing or is no folder.
void checkOutputFolder(const OutputRequest& o);
// The writer of any format, PDF included, with the request's layout and paper.
std::unique_ptr<formats::Writer> writerFor(formats::Format format, std::ostream& out,
                                           const OutputRequest& o);
void writeEvery(formats::Format format, std::ostream& out,
                const std::vector<formats::Character>& all, const OutputRequest& o);

// The output file, or the caller's stream. A file is replaced only by a complete new version
// (platform::FileReplacement): a failed or interrupted request leaves the old file or none, and
// no temporary. A device or pipe (/dev/null, /dev/stdout) is written directly.
class Output {
 public:
  Output(const std::string& path, std::ostream& standard);
  std::ostream& stream();
  // Everything written has reached its file (on the disk) or the stream; throws Error if any
  // of it did not.
  void finish();
  // Puts a finished file in place of the old one.
  void commit();

 private:
  std::string path_;
  std::ostream& standard_;
  std::optional<platform::FileReplacement> file_;
};

// "records 48 to 67" or "record 48".
std::string recordsText(int first, long long count);

}  // namespace roster
