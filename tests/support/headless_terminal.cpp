// The scripted terminal of the tests.
#include "support/headless_terminal.h"

#include <thread>

#include "platform/keys.h"

namespace testing_support {

HeadlessTerminal::HeadlessTerminal(const Options& options) : options_(options) {
  keys(options.keys);
  keysAhead(options.typeAhead);
}

void HeadlessTerminal::present(const platform::Frame& frame) {
  if (presentDelay.count() > 0) std::this_thread::sleep_for(presentDelay);
  last = frame;
  ++frames;
  if (options_.recordFrames) presented.push_back(frame);
}

// Script keys arrive one at a time, each when the program waits for a key; keys in `ahead`
// are already in the buffer, so a poll sees them too.
std::optional<std::string> HeadlessTerminal::readKey(bool wait) {
  if (wait && options_.recordWaits) waits.push_back(last);
  if (wait && onWait) onWait();
  auto& queue = !ahead.empty() ? ahead : script;
  if (queue.empty() || (!wait && &queue == &script)) {
    if (wait) throw ScriptExhausted();
    return std::nullopt;
  }
  std::string k = queue.front();
  queue.pop_front();
  return k;
}

void HeadlessTerminal::keys(const std::string& notation) {
  push(keys::parse(notation));
}

void HeadlessTerminal::keysAhead(const std::string& notation) {
  typeAhead(keys::parse(notation));
}

void HeadlessTerminal::push(const std::vector<std::string>& keys) {
  script.insert(script.end(), keys.begin(), keys.end());
}

void HeadlessTerminal::typeAhead(const std::vector<std::string>& keys) {
  ahead.insert(ahead.end(), keys.begin(), keys.end());
}

}  // namespace testing_support
