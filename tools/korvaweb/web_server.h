// The HTTP layer of korvaweb: the routes over a RosterPort, the checks every request passes
// (Host, token, Origin, anti-forgery token), the limits and the headers of every answer.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "guard.h"
#include "roster_port.h"

namespace httplib {
class Server;
}

namespace korvaweb {

struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8470;                      // 0: a free port
  std::string token;                    // "" on loopback
  std::vector<std::string> hostNames;   // the names a Host header may give (without the port)
  std::string certFile, keyFile;        // both given: HTTPS
  size_t maxBody = 256 * 1024;          // a change's body
  size_t maxImport = 32 * 1024 * 1024;  // an uploaded JSON document
  int workers = 8;
  // How long a client may take to send a request, and to send the next on the same connection.
  int readTimeoutMs = 5000;
  int keepAliveSeconds = 5;
  // The longest one connection is served, its kept-alive requests included: a client that
  // sends a byte now and then never holds a worker longer.
  int connectionSeconds = 60;
  bool https() const { return !certFile.empty() && !keyFile.empty(); }
};

class WebServer {
 public:
  WebServer(RosterPort& roster, ServerSettings settings);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Binds the address; returns the port, or -1 when it cannot be bound. The Host list is made
  // with the port bound.
  int bind();
  // Serves until stop(); requests under way are answered to their end.
  void run();
  void stop();
  // The address a browser opens, with the token when one is needed.
  std::string address() const;

 private:
  void routes();
  // Ends the connections served longer than connectionSeconds, once a second until stop().
  void watch();
  RosterPort& roster_;
  ServerSettings settings_;
  std::unique_ptr<httplib::Server> server_;
  std::unique_ptr<HostList> hosts_;
  Forgery forgery_;
  Access access_;
  int boundPort_ = -1;
  std::mutex watchMutex_;
  std::condition_variable watchWake_;
  bool stopping_ = false;
};

}  // namespace korvaweb
