// Host allow-list, origins, anti-forgery tokens and the secrets they rest on.
#include "guard.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "text/utf8.h"

namespace korvaweb {

// Judges a request by its texts: its Host against a list of names, its Origin against the one that
// Host implies, its anti-forgery token against a hash worked out again from the nonce inside it.
// No issued token is stored, so a token holds only as long as the Forgery object whose key made
// it. Keys, nonces and cookies start as kernel random bytes, collected in a loop because one call
// may give fewer than asked.
std::string randomHex(size_t bytes) {
  std::string raw(bytes, '\0');
  for (size_t got = 0; got < bytes;) {
    const ssize_t n = ::getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) throw std::runtime_error("no random bytes");
    got += static_cast<size_t>(n);
  }
  static constexpr char hex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return out;
}

// The sizes are compared first because CRYPTO_memcmp reads a.size() bytes of both texts.
bool sameSecret(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

HostList::HostList(std::vector<std::string> names, int port, bool https)
    : port_(std::to_string(port)), bare_(port == (https ? 443 : 80)) {
  for (std::string& n : names) {
    n = text::lowerCase(n);
    // A Host header carries an IPv6 address in brackets, so "::1" is kept as "[::1]".
    if (n.find(':') != std::string::npos && n.front() != '[') n = "[" + n + "]";
    if (std::find(names_.begin(), names_.end(), n) == names_.end()) names_.push_back(n);
  }
}

bool HostList::allows(std::string_view host) const {
  const std::string h = text::lowerCase(host);
  for (const std::string& n : names_) {
    // On port 8470 "localhost:8470" passes and "localhost" does not; on 443 with HTTPS both do.
    if (h == n + ":" + port_) return true;
    if (bare_ && h == n) return true;
  }
  return false;
}

std::vector<std::string> loopbackNames() {
  return {"localhost", "127.0.0.1", "[::1]"};
}

std::vector<std::string> machineNames() {
  std::vector<std::string> names = loopbackNames();
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) == 0 && host[0]) names.emplace_back(host);
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (ifaddrs* a = list; a; a = a->ifa_next) {
      // An interface without an address has a null pointer here.
      if (!a->ifa_addr) continue;
      char text[INET6_ADDRSTRLEN] = {};
      if (a->ifa_addr->sa_family == AF_INET) {
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr, text,
                    sizeof text);
        names.emplace_back(text);
      } else if (a->ifa_addr->sa_family == AF_INET6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(a->ifa_addr)->sin6_addr, text,
                    sizeof text);
        names.push_back("[" + std::string(text) + "]");
      }
    }
    ::freeifaddrs(list);
  }
  return names;
}

bool sameOrigin(std::string_view origin, std::string_view host, bool https) {
  if (host.empty()) return false;
  const std::string expected = std::string(https ? "https://" : "http://") + text::lowerCase(host);
  return text::lowerCase(origin) == expected;
}

Forgery::Forgery() : key_(randomHex(32)) {}

std::string Forgery::mac(std::string_view nonce) const {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  ::HMAC(EVP_sha256(), key_.data(), static_cast<int>(key_.size()),
         reinterpret_cast<const unsigned char*>(nonce.data()), nonce.size(), out, &length);
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += hex[out[i] >> 4];
    text += hex[out[i] & 15];
  }
  return text;
}

std::string Forgery::issue() const {
  const std::string nonce = randomHex(16);
  return nonce + "." + mac(nonce);
}

bool Forgery::valid(std::string_view token) const {
  const size_t dot = token.find('.');
  // randomHex(16) gives 32 digits, so the dot stands at 32. This also turns away a token without a
  // dot and keeps both substr calls in range.
  if (dot != 32) return false;
  return sameSecret(token.substr(dot + 1), mac(token.substr(0, dot)));
}

std::string cookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const size_t end = std::min(header.find(';'), header.size());
    std::string_view part = header.substr(0, end);
    header.remove_prefix(std::min(end + 1, header.size()));
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    const size_t eq = part.find('=');
    // The first cookie of the name wins, and its value may hold further equals signs: "k=a=b"
    // gives "a=b".
    if (eq != std::string_view::npos && part.substr(0, eq) == name)
      return std::string(part.substr(eq + 1));
  }
  return "";
}

}  // namespace korvaweb
