// The print values: body type code and modifier, body copy, and the numbers derived from MOVE
// and body; one computation for the printer forms and the export formats.
#include "print/print_values.h"

#include <cmath>
#include <cstdio>

#include "editions/field_table.h"
#include "text/numbers.h"

namespace print {

std::string numberText(double value) {
  char buf[64];
  // Seven significant digits, so products such as 6 x 0.4 print as 2.4.
  std::snprintf(buf, sizeof buf, "%.7g", value);
  // The rounded text is read back so that the whole-number test sees what would be shown: 12345678
  // becomes 1.234568e+07 and is then written out as 12345680. Zero of either sign becomes 0.
  double shown = std::strtod(buf, nullptr);
  if (std::isfinite(shown) && shown == std::trunc(shown) && std::fabs(shown) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", shown == 0 ? 0.0 : shown);
  return buf;
}

namespace {

const BodyBand* bandFor(double body, const PrintEdition& e) {
  // With wholeBodyOnly a fractional body gets no band, even when it lies between the limits of
  // one.
  if (e.wholeBodyOnly && body != std::trunc(body)) return nullptr;
  // Both limits belong to the band, and where bands overlap the first in the list wins.
  for (const BodyBand& b : e.bands)
    if (body >= b.low && body <= b.high) return &b;
  return nullptr;
}

}  // namespace

PrintValues printValues(std::string_view bodyText, std::string_view moveText,
                        const PrintEdition& e) {
  const double body = text::numberValue(bodyText);
  const double move = text::numberValue(moveText);
  const BodyBand* band = bandFor(body, e);
  // The fallback also takes a fractional body that wholeBodyOnly turned away.
  if (!band && e.otherBody) band = &*e.otherBody;
  PrintValues v;
  if (band) {
    v.bodyType = band->code;
    if (e.writesBodyCopyAndModifier) v.modifier = band->modifier;
  }
  if (e.writesBodyCopyAndModifier) v.bodyCopy = std::string(bodyText);
  v.moveA = numberText(move * e.moveFactorA);
  const double b = move * e.moveFactorB;
  // A product of 0.8 prints as 1, while 2.4 stays 2.4.
  v.moveB = b < 1 ? "1" : numberText(b);
  v.body3 = numberText(body * 3);
  v.body5 = numberText(body * 5);
  // Computed from the text of body5, which must therefore be set first; its rounding to seven
  // digits carries over.
  v.body20 = numberText(text::numberValue(v.body5) * 4);
  return v;
}

void writePrintValues(editions::WorkingRecord& record, const PrintEdition& e) {
  PrintValues v = printValues(record[e.bodyField], record[editions::kMoveField], e);
  if (v.bodyType) record[kBodyTypeField] = *v.bodyType;
  if (v.modifier) record[kModifierField] = *v.modifier;
  if (v.bodyCopy) record[kBodyCopyField] = std::move(*v.bodyCopy);
  record[kMoveAField] = std::move(v.moveA);
  record[kMoveBField] = std::move(v.moveB);
  record[kBody3Field] = std::move(v.body3);
  record[kBody5Field] = std::move(v.body5);
  record[kBody20Field] = std::move(v.body20);
}

}  // namespace print
