// The print values: body type code and modifier, body copy, and the numbers derived from MOVE
// and body.
#include "print/print_values.h"

#include <cmath>
#include <cstdio>

#include "text/numbers.h"

namespace print {

std::string numberText(double value) {
  char buf[64];
  // Seven significant digits, so products such as 6 x 0.4 print as 2.4.
  std::snprintf(buf, sizeof buf, "%.7g", value);
  double shown = std::strtod(buf, nullptr);
  if (std::isfinite(shown) && shown == std::trunc(shown) && std::fabs(shown) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", shown == 0 ? 0.0 : shown);
  return buf;
}

namespace {

const BodyBand* bandFor(double body, const PrintEdition& e) {
  if (e.wholeBodyOnly && body != std::trunc(body)) return nullptr;
  for (const BodyBand& b : e.bands)
    if (body >= b.low && body <= b.high) return &b;
  return nullptr;
}

}  // namespace

void writePrintValues(editions::WorkingRecord& record, const PrintEdition& e) {
  const double body = text::numberValue(record[e.bodyField]);
  const double move = text::numberValue(record[13]);
  const BodyBand* band = bandFor(body, e);
  if (!band && e.otherBody) band = &*e.otherBody;
  if (band) {
    record[101] = band->code;
    if (e.writesBodyCopyAndModifier) record[108] = band->modifier;
  }
  if (e.writesBodyCopyAndModifier) record[107] = record[e.bodyField];
  record[102] = numberText(move * e.moveFactorA);
  double b = move * e.moveFactorB;
  record[103] = b < 1 ? "1" : numberText(b);
  record[104] = numberText(body * 3);
  record[106] = numberText(body * 5);
  record[105] = numberText(text::numberValue(record[106]) * 4);
}

}  // namespace print
