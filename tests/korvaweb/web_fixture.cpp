// The in-process server of the korvaweb tests.
#include "web_fixture.h"

#include <gtest/gtest.h>

namespace korvaweb_test {

// The settings are completed before the server is built from them. `port_` comes after `server_`
// in the class, so bind() runs on a finished server.
RunningServer::RunningServer(korvaweb::RosterPort& roster, korvaweb::ServerSettings settings)
    : server_(roster,
              [&] {
                // Port 0 lets the system choose a free one, so tests can run side by side; bind()
                // returns the number chosen.
                settings.port = 0;
                if (settings.hostNames.empty()) settings.hostNames = korvaweb::loopbackNames();
                return settings;
              }()),
      port_(server_.bind()) {
  // Started last, when the port is known, so host() and origin() are right as soon as the
  // constructor returns.
  thread_ = std::thread([this] { server_.run(); });
}

RunningServer::~RunningServer() {
  // Stopping has to come first, because join() waits for run() to return.
  server_.stop();
  thread_.join();
}

HttpAnswer RunningServer::raw(const std::string& bytes) {
  return test_support::parseAnswer(test_support::exchange(port_, bytes));
}

HttpAnswer RunningServer::get(const std::string& target, const std::string& extra) {
  return raw("GET " + target + " HTTP/1.1\r\nHost: " + host() + "\r\nConnection: close\r\n" +
             extra + "\r\n");
}

std::string RunningServer::pageToken() {
  if (token_.empty()) {
    const std::string page = get("/").body;
    const std::string mark = "name=\"korva-forgery\" content=\"";
    const size_t at = page.find(mark);
    // The token runs from the end of the mark to the next quote. If the mark is not found,
    // `token_` stays empty and the next call fetches the page again.
    if (at != std::string::npos)
      token_ = page.substr(at + mark.size(), page.find('"', at + mark.size()) - at - mark.size());
  }
  return token_;
}

HttpAnswer RunningServer::post(const std::string& target, const std::string& body, bool ownPage,
                               const std::string& extra) {
  std::string head = "POST " + target + " HTTP/1.1\r\nHost: " + host() +
                     "\r\nConnection: close\r\nContent-Type: application/json\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n";
  // pageToken() may send a GET of its own first, so the first post of a test can cost two
  // requests.
  if (ownPage) head += "Origin: " + origin() + "\r\nX-Korva-Token: " + pageToken() + "\r\n";
  return raw(head + extra + "\r\n" + body);
}

Json RunningServer::postJson(const std::string& target, const Json& body, int* status) {
  const HttpAnswer a = post(target, body.dump());
  if (status) *status = a.status;
  // Parsing without exceptions gives a discarded value for a body that is not JSON.
  return Json::parse(a.body, nullptr, false);
}

Json RunningServer::getJson(const std::string& target, int* status) {
  const HttpAnswer a = get(target);
  if (status) *status = a.status;
  return Json::parse(a.body, nullptr, false);
}

}  // namespace korvaweb_test
