// The harness and the input splitting of the fuzz targets.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "support/capture_printer.h"

namespace fuzzing {

// Members are built in the order the class declares them, so fs and clock exist before plat, and
// con and plat before app.
Harness::Harness(const shell::ProgramEdition& edition)
    : plat(fs, clock, {{'D', MemoryFileSystem::kDirectory}}), app(con, plat, edition) {
  plat.trap.install(&trap);
  auto capture = std::make_unique<testing_support::CapturePrinter>();
  // Taken before the move empties capture; plat.printer then owns the object this points to.
  printer = capture.get();
  plat.printer = std::move(capture);
  app.printFormName = std::string(edition.engine.printFormName);
}

shell::Subsystems& Harness::wiring() {
  if (!wiring_) wiring_ = std::make_unique<shell::Subsystems>(app);
  return *wiring_;
}

void Harness::keys(const std::string& notation) {
  terminal.script.clear();
  terminal.ahead.clear();
  terminal.keys(notation);
}

void Harness::run(const std::function<void()>& step) {
  try {
    step();
  } catch (const platform::AbandonAction&) {
    // Only this path closes files; after an exhausted script they stay as the step left them.
    plat.files.closeAll();
  } catch (const testing_support::ScriptExhausted&) {
  }
}

void Harness::checkNothingOpen() const {
  check(plat.files.openCount() == 0, "a file stayed registered as open");
  check(fs.openCount() == 0, "a file stayed open");
}

std::vector<std::string> sections(const uint8_t* data, size_t size, std::string_view separator,
                                  size_t count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  // Stops one short of count so the last part keeps the remainder, separators included:
  // a@@@@b@@@@c with count 2 gives a and b@@@@c.
  while (parts.size() + 1 < count) {
    const size_t at = rest.find(separator);
    if (at == std::string_view::npos) break;
    parts.emplace_back(rest.substr(0, at));
    rest.remove_prefix(at + separator.size());
  }
  parts.emplace_back(rest);
  // Pads with empty strings, so callers can index every part below count.
  parts.resize(count);
  return parts;
}

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "contract broken: %s\n", what);
  // Unlike an exception, an abort cannot be swallowed by a handler around the step.
  std::abort();
}

}  // namespace fuzzing
