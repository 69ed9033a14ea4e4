// formbuild: builds a printer form source into its form text (.FRM) and field list (.VAR), or
// shows built form files as source again.
//   formbuild [--edition 2.0|1.0] SOURCE OUTBASE    writes OUTBASE.FRM and OUTBASE.VAR
//   formbuild --source BASE                         prints the source of BASE.FRM/BASE.VAR
// A source with problems is refused: exit status 1, one "SOURCE:LINE: message" per problem on
// stderr, and no file is written. The two files are replaced together or not at all.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "editions/record_layout.h"
#include "platform/file_replacement.h"
#include "platform/version_option.h"
#include "print/form_source.h"

namespace {

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Writes both files to temporaries beside their targets, flushed to disk, and renames them into
// place only when both are complete, so that a failed write leaves the old pair as it was.
// Returns "" or the problem in plain words.
std::string writeForm(const std::string& base, const print::BuiltForm& form) {
  try {
    platform::FileReplacement frm(base + ".FRM"), var(base + ".VAR");
    frm.stream() << form.text;
    var.stream() << form.fieldList;
    frm.finish();
    var.finish();
    frm.commit();
    var.commit();
    return "";
  } catch (const platform::FileWriteError& e) {
    return e.what();
  }
}

int usage() {
  std::cerr << "usage: formbuild [--edition 2.0|1.0] SOURCE OUTBASE\n"
               "       formbuild --source BASE\n"
               "       formbuild --version\n";
  return 2;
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

}  // namespace

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "formbuild")) return 0;
  platform::installToolSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--source") {
    print::BuiltForm form;
    if (!readFile(args[1] + ".FRM", form.text) || !readFile(args[1] + ".VAR", form.fieldList)) {
      std::cerr << "formbuild: cannot read " << args[1] << ".FRM and .VAR\n";
      return 1;
    }
    std::string source;
    std::vector<std::string> problems;
    if (!print::formSource(form, source, problems)) return report(args[1] + ".FRM", problems);
    std::cout << source;
    return 0;
  }
  const editions::RecordLayout* layout = nullptr;
  if (args.size() == 4 && args[0] == "--edition") {
    if (args[1] == "2.0")
      layout = &editions::kLayout20;
    else if (args[1] == "1.0")
      layout = &editions::kLayout10;
    else
      return usage();
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return usage();
  std::string source;
  if (!readFile(args[0], source)) {
    std::cerr << "formbuild: cannot read " << args[0] << "\n";
    return 1;
  }
  print::BuiltForm form;
  std::vector<std::string> problems;
  if (!print::buildForm(source, layout, form, problems)) return report(args[0], problems);
  if (std::string problem = writeForm(args[1], form); !problem.empty()) {
    std::cerr << "formbuild: cannot write " << problem << "\n";
    return 1;
  }
  return 0;
}
