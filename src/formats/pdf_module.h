// The entry points of the PDF module, the shared library (libkorva_pdf.so) that holds the PDF
// writer with Cairo and Pango. korvanpc opens it only when a PDF is asked for, so that every
// other command starts without those libraries.
//
// The module and the program each carry a C++ runtime of their own, so nothing of a runtime
// crosses between them: plain functions, the bytes of the PDF handed back through a function of
// the program, and failures as a kind and a message instead of exceptions. The characters and
// options are read in place: both sides are built from these headers by the same compiler.
#pragma once
#include <cstddef>

#include "formats/character.h"
#include "formats/writer.h"

namespace formats {

extern "C" {

// Takes `size` bytes of the PDF; false when they could not be written.
using PdfSink = bool (*)(void* context, const char* data, size_t size);

enum PdfFailure : int {
  kPdfDone = 0,
  kPdfFormatError = 1,  // formats::FormatError, with its message
  kPdfNoMemory = 2,     // std::bad_alloc
  kPdfOtherError = 3,   // any other exception, with its what()
};

struct PdfModule {
  // Of the headers the module was built from: a program reads only a module built as itself.
  int version;           // kPdfModuleVersion
  size_t characterSize;  // sizeof(Character)
  size_t optionsSize;    // sizeof(WriterOptions)
  // A writer of *options sending its bytes to sink(context, ...); null when out of memory.
  void* (*open)(const WriterOptions* options, PdfSink sink, void* context);
  // Writer::begin, Writer::write and Writer::end: kPdfDone, or a failure whose message error()
  // gives.
  int (*begin)(void* writer);
  int (*write)(void* writer, const Character* c);
  int (*end)(void* writer);
  // The message of the last failure of this writer, valid until its next call.
  const char* (*error)(void* writer);
  void (*close)(void* writer);
};

// The module's one exported function.
const PdfModule* korva_pdf_module();

}  // extern "C"

// Changes with the entry points above.
inline constexpr int kPdfModuleVersion = 1;
inline constexpr const char* kPdfModuleEntry = "korva_pdf_module";
inline constexpr const char* kPdfModuleFile = "libkorva_pdf.so";

}  // namespace formats
