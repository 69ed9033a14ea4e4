// One HTTP exchange over a loopback socket, bytes in and bytes out, so that tests and fuzz
// targets send exactly what they mean (a foreign Host, no Origin, a torn request line).
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace test_support {

// Sends `request` to 127.0.0.1:port and returns every byte answered until the server closes
// the connection (or `timeoutMs` passes without a byte): a request that should be answered at
// once says "Connection: close".
std::string exchange(int port, std::string_view request, int timeoutMs = 5000);

struct HttpAnswer {
  int status = 0;                              // 0: no status line
  std::map<std::string, std::string> headers;  // names in lowercase
  std::string body;
  // A header's value ("" when absent); `name` in lowercase.
  std::string header(const std::string& name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};
HttpAnswer parseAnswer(std::string_view raw);

}  // namespace test_support
