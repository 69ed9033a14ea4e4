// Fast fuzz target for the printer form sources (what formbuild reads) and for turning form
// files back into source (formbuild --source): the input is a form source, built with each
// edition's record layout and with none; and, split at "@@@@", a form text (".FRM") and field
// list (".VAR"). A form that builds must turn back into a source that builds into the same
// files, its field list carrying the form text's fingerprint; form files that turn into a source
// must build from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "print/form_pair.h"
#include "print/form_source.h"

namespace {

bool sameForm(const print::BuiltForm& a, const print::BuiltForm& b) {
  return a.text == b.text && a.fieldList == b.fieldList;
}

// The source of the files; when there is one, it builds, and into the same files for files the
// builder made. Files made elsewhere may differ in what a source cannot tell (such as a last
// line without its CR LF), but their source must then stay the same through another build.
void backAndForth(const print::BuiltForm& form, bool built) {
  std::string source;
  std::vector<std::string> problems;
  const bool expressed = print::formSource(form, source, problems);
  fuzzing::check(!built || expressed, "a built form has no source");
  std::string_view records;
  fuzzing::check(!built || print::checkFormPair(form.text, form.fieldList, records) ==
                               print::FormPair::Matching,
                 "a built field list does not carry its form text's fingerprint");
  fuzzing::check(expressed == problems.empty(), "a source given with problems, or none without");
  if (!expressed) return;
  print::BuiltForm again;
  fuzzing::check(print::buildForm(source, nullptr, again, problems),
                 "the source of form files does not build");
  if (built) {
    fuzzing::check(sameForm(again, form), "form files built from their own source differ");
    return;
  }
  std::string second;
  fuzzing::check(print::formSource(again, second, problems),
                 "form files built from a source have no source");
  fuzzing::check(second == source, "the source of form files changes through a build");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzzing::asText(data, size);
  for (const editions::RecordLayout* layout :
       {&editions::kLayout20, &editions::kLayout10,
        static_cast<const editions::RecordLayout*>(nullptr)}) {
    print::BuiltForm form;
    std::vector<std::string> problems;
    const bool built = print::buildForm(text, layout, form, problems);
    fuzzing::check(built == problems.empty(), "a form built with problems, or refused without");
    if (built) backAndForth(form, true);
  }
  const std::vector<std::string> files = fuzzing::sections(data, size, "@@@@", 2);
  backAndForth({files[0], files[1]}, false);
  return 0;
}
