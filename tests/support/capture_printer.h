// A printer for tests: keeps what it receives; each open and each write first takes the next
// entry of its fault list (0 = succeed), so faults can be injected in order.
#pragma once
#include <deque>
#include <memory>
#include <string>

#include "platform/printer.h"

namespace testing_support {

class CapturePrinter : public platform::PrinterDevice {
 public:
  int open(std::unique_ptr<platform::PrinterPort>& port) override;

  std::string received;
  std::deque<int> openFaults;
  std::deque<int> writeFaults;
  int opens = 0;
  int closes = 0;
  bool isOpen = false;
};

}  // namespace testing_support
