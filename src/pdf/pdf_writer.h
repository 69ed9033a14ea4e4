// The PDF format: the handouts of formats/handout.h (a sheet a page, four cards, eight mini
// cards or a roster of twelve bands) laid out with Pango and written by Cairo's PDF surface, the
// fonts embedded once as subsets. It needs Cairo and Pango, so it is a library of its own
// beside the other formats.
#pragma once
#include <memory>
#include <ostream>

#include "formats/writer.h"

namespace pdf {

// A writer of options.layout on options.paper, without the notes when options.notes is false.
// Every text is real text in the PDF; a card's type is as large as its character fits, and a
// handout whose content would not fit its box is set in smaller type, never cut or split.
// end() throws formats::FormatError when Cairo could not make the file.
std::unique_ptr<formats::Writer> makePdfWriter(std::ostream& out,
                                               const formats::WriterOptions& options = {});

}  // namespace pdf
