// Field specifications of the form editor: the little text language that places a field on the
// screen (rows and columns from 1) with its label, value, type and picture, and the value rules
// shared by the parser and the editor (numbers, numeric pictures, dates).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace sheet {

// "row,cc" followed by the options ",S>label" (optional), ",D>value", ",T>type" (optional) and
// ",P>picture" (optional, last), e.g. "04,09,D>7 ,T>N,P>##".
using FieldSpec = std::string;

// One field of a form as the caller hands it to the editor.
struct FormField {
  FieldSpec spec;
  // When set, the field's value, taken as it stands; the field spec's data text is then ignored, so
  // a value may hold anything, option markers included.
  std::optional<std::string> value;
  // Values accepted when the field is left changed: cells of the field's width, first cell blank
  // (" MF"); empty for no check.
  std::string choiceList;
};

// A parsed field. Character k of the value (1-based) is shown at columnBase + k.
struct EditField {
  int row = 0;
  int column = 0;
  int columnBase = 0;
  std::string label;
  std::string value;
  char type = 'A';
  std::string picture;
  std::string choiceList;
  // The value came from the field spec text: a changed value gets its first ",P>" neutralised so
  // that it can be written into a spec again.
  bool valueInSpec = true;
};

// The blank date.
inline constexpr std::string_view kBlankDate = "  /  /  ";

// Parses one specification: position, label, value, type and picture (numeric pictures derived
// from the value, dates normalised to mm/dd/yy or blanked when not a valid date). Nothing is
// shown; a spec without a data option gives a field without width.
EditField parseFieldSpec(const FormField& field);

// The number at the start of a text, as the editor reads numbers: blanks are skipped anywhere,
// then an optional sign, digits, and a decimal point with more digits; reading stops at the first
// other character. "" and texts without digits give 0.
double numberOf(std::string_view text);

// The number right-aligned in the picture's length with as many decimals as the picture has "#"
// after its "." (rounded half away from zero, "-" for negatives). A number that does not fit is
// shown as the picture's length of "*", which no choice list contains.
std::string formatWithPicture(double number, std::string_view picture);

enum class DateVerdict { Valid, Blank, BadMonth, BadDay };
// Checks a month/day/year value of two digits each ("02/29/92"); month 0 means the blank date.
DateVerdict checkDate(std::string_view value);

}  // namespace sheet
