// The checks every request passes before a route sees it: the Host it names, the token or the
// cookie that replaces it beyond loopback, the Origin and anti-forgery token of a change. Pure
// functions of the request's texts, so that tests reach them without a socket.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvaweb {

// `bytes` random bytes as lowercase hex.
std::string randomHex(size_t bytes);
// Comparison whose time does not depend on where the texts differ.
bool sameSecret(std::string_view a, std::string_view b);

// The Host names a request may give: each with ":port", and alone where the port is the
// scheme's own (80, 443).
class HostList {
 public:
  HostList(std::vector<std::string> names, int port, bool https);
  bool allows(std::string_view host) const;
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;  // lowercase, IPv6 addresses in brackets
  std::string port_;
  bool bare_;  // the port may be left out
};

// The names of loopback, and beyond it the machine's own addresses and host name.
std::vector<std::string> loopbackNames();
std::vector<std::string> machineNames();

// Whether `origin` is the origin of the page this Host serves ("http://127.0.0.1:8470").
bool sameOrigin(std::string_view origin, std::string_view host, bool https);

// The per-page anti-forgery tokens: a random nonce and its keyed hash under a secret of this
// run, so that any page this run served may make changes and no other can.
class Forgery {
 public:
  Forgery();
  std::string issue() const;
  bool valid(std::string_view token) const;

 private:
  std::string mac(std::string_view nonce) const;
  std::string key_;
};

// The access token beyond loopback ("" on loopback: none needed) and the cookie it is traded
// for on the first visit.
struct Access {
  std::string token;
  std::string cookie = randomHex(32);
  bool needed() const { return !token.empty(); }
};

inline constexpr std::string_view kCookieName = "korvaweb";

// The value of a cookie of a Cookie header; "" for none.
std::string cookieValue(std::string_view header, std::string_view name);

}  // namespace korvaweb
