// The PDF module's entry points (formats/pdf_module.h): the writer of pdf_writer.h behind plain
// functions, its exceptions caught here and handed over as a kind and a message.
#include "formats/pdf_module.h"

#include <memory>
#include <new>
#include <streambuf>
#include <string>

#include "pdf/pdf_writer.h"

namespace pdf {
namespace {

// A stream buffer passing every byte straight to the program's sink.
class SinkBuffer : public std::streambuf {
 public:
  SinkBuffer(formats::PdfSink sink, void* context) : sink_(sink), context_(context) {}

 protected:
  // The sink takes a whole block or fails. A refusal counts as zero bytes written, which makes
  // std::ostream set its bad bit, and writeChunk in the PDF writer turns that into a Cairo write
  // error.
  std::streamsize xsputn(const char* data, std::streamsize size) override {
    return sink_(context_, data, static_cast<size_t>(size)) ? size : 0;
  }
  // The buffer sets up no put area, so each single character put on the stream lands here. An eof
  // argument writes nothing and still reports success.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return sink_(context_, &byte, 1) ? c : traits_type::eof();
  }

 private:
  formats::PdfSink sink_;
  void* context_;
};

struct ModuleWriter {
  ModuleWriter(const formats::WriterOptions& options, formats::PdfSink sink, void* context)
      : buffer(sink, context), out(&buffer), writer(makePdfWriter(out, options)) {}
  // Declaration order matters: the stream is built on the buffer and the writer on the stream, and
  // destruction runs in reverse.
  SinkBuffer buffer;
  std::ostream out;
  std::unique_ptr<formats::Writer> writer;
  std::string error;
};

// Keeps these exceptions from crossing the module's plain functions. The bad_alloc handler must
// stand before the std::exception one, which would otherwise take it; it stores no text, so
// error() still returns the previous message.
template <class Step>
int guarded(void* handle, Step step) {
  auto* w = static_cast<ModuleWriter*>(handle);
  try {
    step(*w->writer);
    return formats::kPdfDone;
  } catch (const formats::FormatError& e) {
    w->error = e.what();
    return formats::kPdfFormatError;
  } catch (const std::bad_alloc&) {
    return formats::kPdfNoMemory;
  } catch (const std::exception& e) {
    w->error = e.what();
    return formats::kPdfOtherError;
  }
}

void* open(const formats::WriterOptions* options, formats::PdfSink sink, void* context) {
  return new (std::nothrow) ModuleWriter(*options, sink, context);
}

int begin(void* writer) {
  return guarded(writer, [](formats::Writer& w) { w.begin(); });
}

int write(void* writer, const formats::Character* c) {
  return guarded(writer, [c](formats::Writer& w) { w.write(*c); });
}

int end(void* writer) {
  return guarded(writer, [](formats::Writer& w) { w.end(); });
}

// The pointer belongs to the handle and holds only until a later failing call replaces the message
// or close() frees it.
const char* error(void* writer) {
  return static_cast<ModuleWriter*>(writer)->error.c_str();
}

// Closing before end() is allowed: the PDF writer's destructor then discards whatever Cairo still
// emits.
void close(void* writer) {
  delete static_cast<ModuleWriter*>(writer);
}

// The two sizes let a caller compare its own struct layouts with the module's, since both structs
// are passed by pointer.
constexpr formats::PdfModule kModule{formats::kPdfModuleVersion,
                                     sizeof(formats::Character),
                                     sizeof(formats::WriterOptions),
                                     open,
                                     begin,
                                     write,
                                     end,
                                     error,
                                     close};

}  // namespace
}  // namespace pdf

extern "C" const formats::PdfModule* korva_pdf_module() {
  return &pdf::kModule;
}
