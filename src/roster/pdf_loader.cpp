// Opening the PDF module and a writer over its entry points.
#include "roster/pdf_loader.h"

#include <dlfcn.h>

#include <exception>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "formats/pdf_module.h"
#include "roster/error.h"

namespace roster {
namespace {

namespace fs = std::filesystem;

struct Loaded {
  const formats::PdfModule* module = nullptr;
  std::string failure;  // why there is none
};

// The module of the first place that holds one; a module that is there but does not open (a
// library of its own missing, other headers) is reported as it is rather than passed over.
Loaded load() {
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  if (error) return {nullptr, "cannot find the running program: " + error.message()};
  const fs::path places[] = {
      self.parent_path() / formats::kPdfModuleFile,
      self.parent_path().parent_path() / "lib" / "korvantis" / "modules" / formats::kPdfModuleFile};
  for (const fs::path& place : places) {
    if (!fs::exists(place, error)) continue;
    void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return {nullptr, dlerror()};
    using Entry = const formats::PdfModule* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(library, formats::kPdfModuleEntry));
    if (!entry) return {nullptr, dlerror()};
    const formats::PdfModule* module = entry();
    if (module->version != formats::kPdfModuleVersion ||
        module->characterSize != sizeof(formats::Character) ||
        module->optionsSize != sizeof(formats::WriterOptions))
      return {nullptr, place.string() + " was built for another version of korvanpc"};
    return {module, ""};
  }
  return {nullptr, std::string("no ") + formats::kPdfModuleFile + " beside " + self.string() +
                       " or in " + places[1].parent_path().string()};
}

const formats::PdfModule& pdfModule() {
  static const Loaded loaded = load();
  if (!loaded.module) throw Error("the PDF writer cannot be loaded: " + loaded.failure);
  return *loaded.module;
}

// The module's writer as a formats::Writer: its bytes go to `out` here, in this program's
// runtime, and its failures come back as the exceptions the writer itself throws.
class ModuleWriter : public formats::Writer {
 public:
  ModuleWriter(const formats::PdfModule& module, std::ostream& out,
               const formats::WriterOptions& options)
      : Writer(out), module_(module), writer_(module.open(&options, sink, this)) {
    if (!writer_) throw std::bad_alloc();
  }
  ModuleWriter(const ModuleWriter&) = delete;
  ModuleWriter& operator=(const ModuleWriter&) = delete;
  ~ModuleWriter() override { module_.close(writer_); }

  void begin() override { check(module_.begin(writer_)); }
  void write(const formats::Character& c) override { check(module_.write(writer_, &c)); }
  void end() override { check(module_.end(writer_)); }

 private:
  static bool sink(void* context, const char* data, size_t size) {
    auto* self = static_cast<ModuleWriter*>(context);
    try {
      self->out.write(data, static_cast<std::streamsize>(size));
      return static_cast<bool>(self->out);
    } catch (...) {
      self->thrown_ = std::current_exception();
      return false;
    }
  }

  // The stream's own exception first: the module saw only a failed write.
  void check(int result) {
    if (thrown_) std::rethrow_exception(std::exchange(thrown_, nullptr));
    switch (result) {
      case formats::kPdfDone:
        return;
      case formats::kPdfFormatError:
        throw formats::FormatError(module_.error(writer_));
      case formats::kPdfNoMemory:
        throw std::bad_alloc();
      default:
        throw std::runtime_error(module_.error(writer_));
    }
  }

  const formats::PdfModule& module_;
  void* writer_;
  std::exception_ptr thrown_;
};

}  // namespace

std::unique_ptr<formats::Writer> loadPdfWriter(std::ostream& out,
                                               const formats::WriterOptions& options) {
  return std::make_unique<ModuleWriter>(pdfModule(), out, options);
}

}  // namespace roster
