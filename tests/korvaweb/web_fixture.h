// A korvaweb server running in this process over a port the test gives, and the requests a
// browser would send it, as raw bytes.
#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "support/raw_http.h"
#include "web_server.h"

namespace korvaweb_test {

using Json = nlohmann::ordered_json;
using test_support::HttpAnswer;

class RunningServer {
 public:
  RunningServer(korvaweb::RosterPort& roster, korvaweb::ServerSettings settings);
  ~RunningServer();

  int port() const { return port_; }
  std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
  std::string origin() const { return "http://" + host(); }
  // A forgery token of a page this server served.
  std::string pageToken();

  HttpAnswer raw(const std::string& bytes);
  // GET with this server's Host; `extra`: more header lines, each ending in "\r\n".
  HttpAnswer get(const std::string& target, const std::string& extra = "");
  // POST of a JSON body from the server's own page (Origin and token), unless `extra` says
  // otherwise: with `ownPage` false only the extra headers are sent.
  HttpAnswer post(const std::string& target, const std::string& body, bool ownPage = true,
                  const std::string& extra = "");
  Json postJson(const std::string& target, const Json& body, int* status = nullptr);
  Json getJson(const std::string& target, int* status = nullptr);

 private:
  korvaweb::WebServer server_;
  int port_;
  std::thread thread_;
  std::string token_;
};

}  // namespace korvaweb_test
