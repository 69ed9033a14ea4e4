// The scripted error trap of the tests.
#include "support/scripted_trap.h"

namespace testing_support {

// Each error is recorded, shown to the callback, and answered from the front of the script or,
// once that is empty, with the fixed answer. File errors store their detail first and then take
// the same path, so details has no entry for plain runtime errors.
platform::Recovery ScriptedTrap::HandleRuntimeError(int number, int line) {
  seen.push_back(number);
  lines.push_back(line);
  if (onError) onError(number);
  if (answers.empty()) return otherwise;
  const platform::Recovery r = answers.front();
  answers.pop_front();
  return r;
}

platform::Recovery ScriptedTrap::HandleFileError(int number, int line,
                                                 const std::vector<std::string>& detail) {
  details.push_back(detail);
  return HandleRuntimeError(number, line);
}

std::unique_ptr<platform::ErrorTrap> ScriptedTrap::forwarder() {
  struct Forwarder : platform::ErrorTrap {
    explicit Forwarder(ScriptedTrap& t) : to(t) {}
    // Only a reference is held, so the ScriptedTrap must outlive its forwarder.
    ScriptedTrap& to;
    platform::Recovery HandleRuntimeError(int number, int line) override {
      return to.HandleRuntimeError(number, line);
    }
    platform::Recovery HandleFileError(int number, int line,
                                       const std::vector<std::string>& detail) override {
      return to.HandleFileError(number, line, detail);
    }
  };
  return std::make_unique<Forwarder>(*this);
}

}  // namespace testing_support
