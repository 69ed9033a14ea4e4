// Printer form sources: readable UTF-8 text with placeholders, built into the form text (.FRM)
// and field list (.VAR) the print engine reads, and turned back into source from those files.
//
// Source lines are form lines; a line beginning with "#" is a comment. Placeholders:
//   {2}  {25/BS}  {8:3,4}   a field mark: record field, optional cut (start,length) and format
//                           code (N1..N3 grouping, any other two code page 437 characters blank
//                           suppression). Blanks before "}" widen it; the mark and blanks up to
//                           the placeholder's width in characters are what the form holds.
//   {P1} .. {P6}            printer control sequence 1..6
//   {EOL} {NOFEED} {PAGE}   end of line, end of line without feed, page break; the rest of
//                           the line is never printed, so a field placeholder there is refused
//   {{                      a literal "{";  {} stands for nothing (a line may begin "{}#")
// Every other character is printed as it is and must exist in code page 437.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "editions/record_layout.h"

namespace print {

struct BuiltForm {
  std::string text;       // .FRM: code page 437 lines ended by CR LF
  std::string fieldList;  // .VAR: one 9-byte record per field mark
};

// Builds a source; the field list ends with the form text's fingerprint (print/form_pair.h).
// With a layout, a field placeholder narrower than its record field (or its cut) is a problem
// too, because the value would overwrite the text after it. Returns false and fills `problems`
// ("line N: ...") when the source is not sound.
bool buildForm(std::string_view source, const editions::RecordLayout* layout, BuiltForm& out,
               std::vector<std::string>& problems);

// The source of built form files (comments are not kept). A field mark takes the blanks after
// it into its placeholder. Returns false with problems for files no source can express, such as
// a field mark behind a line's end mark (the engine gives it no field list record), a format
// code that ends in a blank or holds "}" or a zero byte, or a field list whose fingerprint is of
// another form text.
bool formSource(const BuiltForm& form, std::string& source, std::vector<std::string>& problems);

}  // namespace print
