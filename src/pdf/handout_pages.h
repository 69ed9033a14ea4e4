// The PDF handouts composed on a canvas: a card (full or mini), a roster band, a sheet. Each
// draws in the box x, y, w, h at the canvas's scale and returns the height its content needs,
// so that a caller finds the largest scale at which it fits.
#pragma once
#include "formats/handout.h"
#include "pdf/canvas.h"

namespace pdf {

struct Box {
  double x, y, w, h;
};

double composeCard(Canvas& canvas, const formats::Handout& h, const Box& box, bool mini);
double composeBand(Canvas& canvas, const formats::Handout& h, const Box& box);
double composeSheet(Canvas& canvas, const formats::Handout& h, const Box& box);

}  // namespace pdf
