// Loopback exchanges of raw HTTP bytes.
#include "support/raw_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>

namespace test_support {

// Sends raw bytes to a loopback port and collects the reply, then splits such a reply into status,
// headers and body. Each exchange uses its own connection and returns whatever arrived, so a
// failed connection gives an empty string, which the parser turns into status 0.
std::string exchange(int port, std::string_view request, int timeoutMs) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (size_t sent = 0; sent < request.size();) {
      const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;  // the server may close early, on a refusal
      sent += static_cast<size_t>(n);
    }
    char buffer[16384];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      // The timeout starts afresh for each wait, so a reply that trickles in may take longer than
      // timeoutMs in all.
      if (::poll(&p, 1, timeoutMs) <= 0) break;
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      answer.append(buffer, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return answer;
}

HttpAnswer parseAnswer(std::string_view raw) {
  HttpAnswer a;
  const size_t end = raw.find("\r\n\r\n");
  if (raw.substr(0, 9) != "HTTP/1.1 " || end == std::string_view::npos) return a;
  a.status = std::atoi(std::string(raw.substr(9, 3)).c_str());
  std::string_view head = raw.substr(0, end);
  // Drops the status line but keeps the CRLF after it, since each turn of the loop starts by
  // removing two bytes. Without headers nothing is left and the loop does not run.
  head.remove_prefix(std::min(head.find("\r\n"), head.size()));
  while (!head.empty()) {
    head.remove_prefix(std::min<size_t>(2, head.size()));
    const size_t line = std::min(head.find("\r\n"), head.size());
    const std::string_view h = head.substr(0, line);
    const size_t colon = h.find(':');
    if (colon != std::string_view::npos) {
      std::string name(h.substr(0, colon));
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      std::string_view value = h.substr(colon + 1);
      while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
      // A repeated header keeps only its last value.
      a.headers[name] = std::string(value);
    }
    head.remove_prefix(line);
  }
  a.body = std::string(raw.substr(end + 4));
  return a;
}

}  // namespace test_support
