// Parsing of field specifications and the number and date rules of the form editor.
#include "sheet/field_spec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "text/numbers.h"

namespace sheet {
namespace {

// Numeric pictures are runs of this template; its "." is at position 29.
constexpr std::string_view kNumericTemplate = "############################.###################";
constexpr int kTemplatePoint = 28;  // index of the "."

// The value is padded or cut to eight characters, then two are read at offsets 0, 3 and 6, so
// whatever stands between the parts is ignored: "7 / 4/91" becomes "07/04/91". An empty value
// turns into "00/00/00", which checkDate reports as Blank, so the blank date is returned.
std::string normaliseDate(std::string value) {
  value.resize(8, ' ');
  std::string out;
  for (int part = 0; part < 3; ++part) {
    char two[8];
    std::snprintf(two, sizeof two, "%02d",
                  static_cast<int>(numberOf(value.substr(static_cast<size_t>(part) * 3, 2))));
    if (part > 0) out += '/';
    out += two;
  }
  return checkDate(out) == DateVerdict::Valid ? out : std::string(kBlankDate);
}

// A given picture is kept only if it is an unbroken piece of the template, such as "##.##";
// otherwise the picture is derived from the value and has its length.
std::string numericPicture(const std::string& value, const std::string& given) {
  if (!given.empty() && kNumericTemplate.find(given) != std::string_view::npos) return given;
  const auto point = value.find('.');
  if (point == std::string::npos) return std::string(value.size(), '#');
  // Align the template's "." with the value's.
  std::string picture;
  // For "12.50" the point is at index 2, so copying starts at template index 26 and gives "##.##".
  const int start = kTemplatePoint - static_cast<int>(point);
  for (int k = 0; k < static_cast<int>(value.size()); ++k) {
    const int t = start + k;
    picture += t >= 0 && t < static_cast<int>(kNumericTemplate.size())
                   ? kNumericTemplate[static_cast<size_t>(t)]
                   : '#';
  }
  return picture;
}

}  // namespace

EditField parseFieldSpec(const FormField& field) {
  EditField f;
  std::string spec = field.spec;
  f.choiceList = field.choiceList;
  const auto comma = spec.find(',');
  f.row = static_cast<int>(numberOf(std::string_view(spec).substr(0, comma)));
  if (comma != std::string::npos)
    f.column = static_cast<int>(numberOf(std::string_view(spec).substr(comma + 1, 2)));

  const auto label = spec.find(",S>");
  const auto data = spec.find(",D>");
  // Searching from the data option keeps a ",P>" or ",T>" inside the label from being taken for an
  // option.
  const auto from = data == std::string::npos ? 0 : data;
  auto picture = spec.find(",P>", from);
  // An empty picture option is appended so that the offsets computed from its position below
  // exist.
  if (picture == std::string::npos) {
    spec += ",P>";
    picture = spec.find(",P>", from);
  }
  auto type = spec.find(",T>", from);
  if (type > picture) type = std::string::npos;  // inside the picture text
  const auto optionEnd = type == std::string::npos ? picture : type;

  if (type != std::string::npos && type + 3 < spec.size()) f.type = spec[type + 3];
  // The label must start before the data option; a ",S>" inside the value is not a label.
  if (label != std::string::npos && label < optionEnd &&
      (data == std::string::npos || label < data))
    f.label = spec.substr(label + 3, (data == std::string::npos ? optionEnd : data) - label - 3);
  // In "04,09,D>7 ,T>N,P>##" the column is 9 and the label empty, so the base is 8 and the first
  // character lands in column 9.
  f.columnBase = f.column + static_cast<int>(f.label.size()) - 1;

  if (field.value) {
    f.value = *field.value;
    f.valueInSpec = false;
  } else if (data != std::string::npos) {
    f.value = spec.substr(data + 3, optionEnd - data - 3);
  }

  const std::string pictureText = spec.substr(picture + 3);
  if (f.type == 'D') {
    f.value = normaliseDate(f.value);
    f.picture = "##/##/##";
  } else if (f.type == 'N') {
    f.picture = numericPicture(f.value, pictureText);
    // Here the picture sets the width and the value is padded or cut to it; for the other types
    // below, the value sets the width.
    f.value.resize(f.picture.size(), ' ');
  } else {
    f.picture = pictureText;
    f.picture.resize(f.value.size(), ' ');
  }
  return f;
}

double numberOf(std::string_view text) {
  return text::numberValue(text, {" \t", false});
}

std::string formatWithPicture(double number, std::string_view picture) {
  const auto point = picture.find('.');
  int decimals = 0;
  if (point != std::string_view::npos)
    for (char ch : picture.substr(point + 1)) decimals += ch == '#';
  const double scale = std::pow(10.0, decimals);
  double rounded = std::round(number * scale) / scale;
  if (rounded == 0) rounded = 0;  // no "-0"
  std::string text;
  // Infinities, NaN and magnitudes from 1e30 leave the text empty, which ends as asterisks below.
  if (std::isfinite(rounded) && std::fabs(rounded) < 1e30) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
    text = buf;
    // With no decimals no point is printed, so the picture "##." needs it added: 7 gives " 7.".
    if (point != std::string_view::npos && decimals == 0) text += '.';
  }
  const size_t width = picture.size();
  // A zero integer part is dropped when only the fraction fits (".5" in ".#").
  if (text.size() > width && text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.size() > width && text.rfind("-0.", 0) == 0) text.erase(1, 1);
  // A number is never cut to fit: 123 in "##" gives "**".
  if (text.empty() || text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

DateVerdict checkDate(std::string_view value) {
  // Months and days are compared as numbers, so " 2/30/91" is refused like "02/30/91".
  const int month = static_cast<int>(numberOf(value));
  if (month < 1) return DateVerdict::Blank;
  if (month > 12) return DateVerdict::BadMonth;
  // Day and year are taken from the end of the value: "02/29/92" has the tails "29/92" and "92",
  // and reading the day stops at the slash.
  const auto tail = [&](size_t n) { return value.substr(value.size() > n ? value.size() - n : 0); };
  const int day = static_cast<int>(numberOf(tail(5)));
  const int year = static_cast<int>(numberOf(tail(2)));
  if (day >= 1 && day <= 28) return DateVerdict::Valid;
  if (day > 31 || day < 1) return DateVerdict::BadDay;
  if (month != 2 && day < 31) return DateVerdict::Valid;
  if (day == 31 && (month == 4 || month == 6 || month == 9 || month == 11))
    return DateVerdict::BadDay;
  if (month != 2) return DateVerdict::Valid;
  // Only divisibility by 4 decides on February 29: year 92 passes, 91 does not, and a blank year
  // counts as 0 and passes.
  if (day > 29 || (day == 29 && year % 4 != 0)) return DateVerdict::BadDay;
  return DateVerdict::Valid;
}

}  // namespace sheet
