// The PDF format: characters laid out with Pango and written by Cairo's PDF surface, one sheet
// to a page or four cards to a page, the fonts embedded once as subsets. It needs Cairo and
// Pango, so it is a library of its own beside the other formats.
#pragma once
#include <memory>
#include <ostream>

#include "formats/writer.h"

namespace pdf {

// A writer of options.layout on options.paper. Every text is real text in the PDF; a sheet or a
// card whose content would not fit its box is set in smaller type, never cut or split.
// end() throws formats::FormatError when Cairo could not make the file.
std::unique_ptr<formats::Writer> makePdfWriter(std::ostream& out,
                                               const formats::WriterOptions& options = {});

}  // namespace pdf
