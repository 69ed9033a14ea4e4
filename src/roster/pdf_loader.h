// The PDF writer of the PDF module (formats/pdf_module.h), opened on first use.
#pragma once
#include <memory>
#include <ostream>

#include "formats/writer.h"

namespace roster {

// A PDF writer of `options` on `out`. The module is looked for beside the running program (a
// build folder's run/) and then where it is installed, lib/korvantis/modules beside
// the program's bin/. Throws roster::Error("the PDF writer cannot be loaded: ...") when it cannot
// be opened.
std::unique_ptr<formats::Writer> loadPdfWriter(std::ostream& out,
                                               const formats::WriterOptions& options);

}  // namespace roster
