// Formats, writers and output files.
#include "roster/output.h"

#include <cerrno>
#include <filesystem>
#include <ostream>

#include "formats/format_table.h"
#include "roster/error.h"
#include "roster/pdf_loader.h"
#include "text/utf8.h"

namespace roster {
namespace {

// What a failed write of an output file says: a file size limit in plain words, anything else
// as "cannot write".
Error writeFailure(const platform::FileWriteError& e) {
  if (e.error() == EFBIG) return Error(e.path() + ": file size limit reached");
  return Error("cannot write " + e.path());
}

// Turns a format's name into its value; an unknown name throws with the list of names that would
// do.
formats::Format formatOf(const std::string& name) {
  auto f = formats::formatNamed(name);
  if (!f) throw Error("unknown format \"" + name + "\"; the formats are " + formats::formatNames());
  return *f;
}

// The layout and paper of the page formats; the paper by default as the system's paper size.
formats::WriterOptions writerOptions(const OutputRequest& o) {
  formats::WriterOptions options;
  // An empty layout means "sheet", so the refusal below only meets a name the caller gave.
  const auto layout = formats::layoutNamed(o.layout.empty() ? "sheet" : o.layout);
  if (!layout)
    throw Error("unknown layout \"" + o.layout + "\"; the layouts are " + formats::layoutNames());
  options.layout = *layout;
  options.notes = !o.noNotes;
  // paperNamed gives a null pointer for a name it does not know, which the next line turns into an
  // Error before the options are used.
  options.paper = o.paper.empty() ? &formats::systemPaper() : formats::paperNamed(o.paper);
  if (!options.paper) throw Error("unknown paper \"" + o.paper + "\"; the papers are a4, letter");
  return options;
}

}  // namespace

std::unique_ptr<Progress> startProgress(const ProgressStart& start, std::string_view what,
                                        long long total, const OutputRequest& o,
                                        formats::Format format) {
  // Stands in when progress is not wanted, so callers can step without testing for a null pointer.
  struct None : Progress {
    void step() override {}
  };
  if (!start || o.quiet) return std::make_unique<None>();
  return start(what, total, format == formats::Format::Pdf);
}

// An empty string means the name tells no format; formatFor relies on that to tell it from a
// mismatch.
std::string formatOfName(const std::string& path) {
  const formats::FormatInfo* f = formats::formatOfFileName(path);
  return f ? std::string(f->name) : "";
}

// An explicit format wins but must agree with the output's name; without one the name decides, and
// a name that tells nothing, or no output at all, gives text.
formats::Format formatFor(const OutputRequest& o) {
  const std::string byName = formatOfName(o.output);
  formats::Format format;
  if (o.format.empty()) {
    format = formatOf(byName.empty() ? "text" : byName);
  } else {
    if (!byName.empty() && byName != o.format)
      throw Error("--format " + o.format + " does not match --output " + o.output +
                  ", the name of a " + byName + " file");
    format = formatOf(o.format);
  }
  // Only a terminal is refused: the same format still goes to standard output when that is a pipe
  // or a file.
  if (formats::formatInfo(format).needsFile && o.output.empty() && o.streamIsTerminal)
    throw Error("a PDF is not shown on a terminal; write it to a file with --output FILE.pdf");
  return format;
}

void checkOutputFolder(const OutputRequest& o) {
  if (o.output.empty()) return;
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(o.output).parent_path();
  // A bare file name has no parent path and goes to the current folder, so there is nothing to
  // check. With ec, a folder that cannot be examined counts as not being one instead of throwing a
  // filesystem exception.
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return;
  throw Error("cannot write " + o.output + ": " +
              (std::filesystem::exists(folder, ec)
                   ? folder.string() + " is not a folder"
                   : "its folder " + folder.string() + " does not exist"));
}

// writerOptions runs for either branch, so an unknown layout or paper is refused even for a format
// that has no pages.
std::unique_ptr<formats::Writer> writerFor(formats::Format format, std::ostream& out,
                                           const OutputRequest& o) {
  if (format == formats::Format::Pdf) return loadPdfWriter(out, writerOptions(o));
  return formats::makeWriter(format, out, writerOptions(o));
}

void writeEvery(formats::Format format, std::ostream& out,
                const std::vector<formats::Character>& all, const OutputRequest& o) {
  // begin and end run even when there are no characters, so the format's opening and closing parts
  // are still written. Flushing or committing the stream is left to the caller.
  auto writer = writerFor(format, out, o);
  writer->begin();
  for (const formats::Character& c : all) writer->write(c);
  writer->end();
}

Output::Output(const std::string& path, std::ostream& standard) : path_(path), standard_(standard) {
  // An empty path leaves file_ unset, and the other methods take that as writing to the standard
  // stream.
  if (path_.empty()) return;
  try {
    file_.emplace(path_);
  } catch (const platform::FileWriteError& e) {
    throw writeFailure(e);
  }
}

std::ostream& Output::stream() {
  return file_ ? file_->stream() : standard_;
}

void Output::finish() {
  if (!file_) {
    // Buffered text may fail only when it is flushed, so the state of the stream is tested after
    // the flush, not before.
    standard_.flush();
    if (!standard_) throw Error("cannot write standard output");
    return;
  }
  try {
    file_->finish();
  } catch (const platform::FileWriteError& e) {
    throw writeFailure(e);
  }
}

void Output::commit() {
  // Finishing first means a failed write throws before the file is committed. For the standard
  // stream this flush is all there is to do.
  finish();
  if (!file_) return;
  try {
    file_->commit();
  } catch (const platform::FileWriteError& e) {
    throw writeFailure(e);
  }
}

std::string recordsText(int first, long long count) {
  if (count == 1) return "record " + std::to_string(first);
  // Both ends are included, hence the minus one: first 12 and count 3 give "records 12 to 14".
  return "records " + std::to_string(first) + " to " +
         std::to_string(first + static_cast<int>(count) - 1);
}

}  // namespace roster
