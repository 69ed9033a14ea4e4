// formbuild: builds a printer form source into its form text (.FRM) and field list (.VAR), or
// shows built form files as source again.
//   formbuild [--edition 2.0|1.0] [--] SOURCE OUTBASE    writes OUTBASE.FRM and OUTBASE.VAR
//   formbuild --source [--] BASE                         prints the source of BASE.FRM/.VAR
// A source with problems is refused: exit status 1, one "SOURCE:LINE: message" per problem on
// stderr, and no file is written. The field list carries a fingerprint of its form text, so the
// print engine refuses a pair of which only one file was replaced.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/pending_undo.h"
#include "platform/standard_output.h"
#include "platform/tool_arguments.h"
#include "print/form_source.h"

namespace {

// A form source or form file larger than this is no form.
constexpr size_t kInputLimit = 1 << 20;

constexpr const char* kUsage =
    "usage: formbuild [--edition 2.0|1.0] [--] SOURCE OUTBASE\n"
    "       formbuild --source [--] BASE\n"
    "       formbuild --help | --version\n";

constexpr platform::ToolOption kOptions[] = {{"--edition", true}, {"--source", false}};

// Writes both files to temporaries beside their targets, flushed to disk, and renames them into
// place only when both are complete, so that a failed write leaves the old pair as it was. The
// field list goes first, and the folder is flushed before the form text follows: a stop between
// the two leaves the old form text beside a field list whose fingerprint is another's, which
// the print engine refuses, never a new form text beside an old field list it could not tell.
// Returns "" or the problem in plain words.
std::string writeForm(const std::string& base, const print::BuiltForm& form) {
  try {
    platform::FileReplacement frm(base + ".FRM"), var(base + ".VAR");
    frm.stream() << form.text;
    var.stream() << form.fieldList;
    frm.finish();
    var.finish();
    var.commit();
    frm.commit();
    return "";
  } catch (const platform::FileWriteError& e) {
    return e.what();
  }
}

bool readInput(const std::string& path, std::string& bytes) {
  const std::string problem = platform::readInputFile(path, bytes, kInputLimit);
  if (problem.empty()) return true;
  std::cerr << "formbuild: cannot read " << path << ": " << problem << "\n";
  return false;
}

// Problems come as "line N: message" and are shown as "FILE:N: message".
int report(const std::string& file, const std::vector<std::string>& problems) {
  const std::string prefix = "line ";
  for (const auto& p : problems) {
    if (p.starts_with(prefix))
      std::cerr << file << ":" << p.substr(prefix.size()) << "\n";
    else
      std::cerr << file << ": " << p << "\n";
  }
  return 1;
}

int showSource(const platform::ToolSyntax& syntax, const platform::ToolCommandLine& line) {
  if (line.value("--edition"))
    return platform::refuseCommandLine(syntax, "--source takes no --edition");
  if (const auto status = platform::refuseOperands(syntax, line.operands, {"BASE"})) return *status;
  const std::string& base = line.operands[0];
  print::BuiltForm form;
  if (!readInput(base + ".FRM", form.text) || !readInput(base + ".VAR", form.fieldList)) return 1;
  std::string source;
  std::vector<std::string> problems;
  if (!print::formSource(form, source, problems)) return report(base + ".FRM", problems);
  std::cout << source;
  return platform::standardOutputWritten("formbuild") ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const platform::ToolSyntax syntax{"formbuild", KORVA_VERSION, kUsage, kOptions};
  platform::ToolCommandLine line;
  if (const auto status = platform::readToolCommandLine(argc, argv, syntax, line)) return *status;
  platform::installToolSignals();
  if (line.value("--source")) return showSource(syntax, line);
  const editions::RecordLayout* layout = nullptr;
  if (const auto edition = line.value("--edition")) {
    if (*edition == "2.0")
      layout = &editions::kLayout20;
    else if (*edition == "1.0")
      layout = &editions::kLayout10;
    else
      return platform::refuseCommandLine(syntax, "unknown edition " + *edition + " (2.0 or 1.0)");
  }
  if (const auto status = platform::refuseOperands(syntax, line.operands, {"SOURCE", "OUTBASE"}))
    return *status;
  const std::string& sourceName = line.operands[0];
  std::string source;
  if (!readInput(sourceName, source)) return 1;
  print::BuiltForm form;
  std::vector<std::string> problems;
  if (!print::buildForm(source, layout, form, problems)) return report(sourceName, problems);
  if (std::string problem = writeForm(line.operands[1], form); !problem.empty()) {
    std::cerr << "formbuild: cannot write " << problem << "\n";
    return 1;
  }
  return 0;
}
