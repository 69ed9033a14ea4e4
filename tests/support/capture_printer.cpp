// The capturing printer of the tests.
#include "support/capture_printer.h"

namespace testing_support {
namespace {

// Takes the next fault of the list: 0 when it is empty or says succeed.
int nextFault(std::deque<int>& faults) {
  if (faults.empty()) return 0;
  const int e = faults.front();
  faults.pop_front();
  return e;
}

class CapturePort : public platform::PrinterPort {
 public:
  explicit CapturePort(CapturePrinter& p) : p_(p) {}
  int write(std::string_view bytes) override {
    if (int e = nextFault(p_.writeFaults)) return e;
    p_.received.append(bytes);
    return 0;
  }
  int close() override {
    if (!p_.isOpen) return 0;
    p_.isOpen = false;
    ++p_.closes;
    return 0;
  }

 private:
  CapturePrinter& p_;
};

}  // namespace

int CapturePrinter::open(std::unique_ptr<platform::PrinterPort>& port) {
  if (int e = nextFault(openFaults)) return e;
  ++opens;
  isOpen = true;
  port = std::make_unique<CapturePort>(*this);
  return 0;
}

}  // namespace testing_support
