// korvaweb: serves the roster, the sheets and the handouts of one data file to a browser.
//   korvaweb [DATAFILE] [--edition 2.0|1.0] [--listen HOST:PORT] [--open]
// It prints one line when it is ready and ends cleanly on SIGINT or SIGTERM, after the requests
// under way (a save among them) are answered.
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "engine_roster.h"
#include "platform/version_option.h"
#include "web_server.h"

extern char** environ;

namespace {

struct Listen {
  std::string host;
  int port = 0;
};

// "HOST:PORT", "[::1]:PORT"; nullopt for anything else.
std::optional<Listen> listenAddress(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  Listen l;
  l.host = text.substr(0, colon);
  if (l.host.front() == '[') {
    if (l.host.size() < 3 || l.host.back() != ']') return std::nullopt;
    l.host = l.host.substr(1, l.host.size() - 2);
  } else if (l.host.find(':') != std::string::npos) {
    return std::nullopt;
  }
  const std::string port = text.substr(colon + 1);
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), l.port);
  if (ec != std::errc() || end != port.data() + port.size() || l.port < 0 || l.port > 65535)
    return std::nullopt;
  return l;
}

bool isLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The browser of the desktop, when there is one; korvaweb serves on whether or not it starts.
void openInBrowser(const std::string& address) {
  const char* argv[] = {"xdg-open", address.c_str(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
    std::fprintf(stderr, "korvaweb: could not start a browser; open the address yourself\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (platform::printedVersion(argc, argv, "korvaweb")) return 0;
  CLI::App app{"Serves the roster, sheets and handouts of a data file to a browser.", "korvaweb"};
  std::string dataFile, edition, listen = "127.0.0.1:8470", cert, key;
  std::vector<std::string> allowHosts;
  bool open = false;
  app.add_option("DATAFILE", dataFile,
                 "The data file (default: the data drive of Korva.cfg, else the edition's file "
                 "in this folder)");
  app.add_option("--edition", edition,
                 "2.0 or 1.0 (default: from the file's name; a file of another name needs it)");
  app.add_option("--listen", listen,
                 "HOST:PORT to listen on (default 127.0.0.1:8470; port 0: a free port). Beyond "
                 "loopback a token is needed");
  app.add_option("--allow-host", allowHosts,
                 "A further name the browser may use for this machine (repeatable)");
  app.add_option("--cert", cert, "Serve HTTPS with this certificate (PEM), with --key");
  app.add_option("--key", key, "The private key (PEM) of --cert");
  app.add_flag("--open", open, "Open the address in the desktop's browser");
  app.set_version_flag("--version", std::string(KORVA_VERSION));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a ParseError too; every other one is a wrong command line.
    const int status = app.exit(e);
    return status == 0 ? 0 : 2;
  }
  if (cert.empty() != key.empty()) {
    std::cerr << "korvaweb: --cert and --key go together\n";
    return 2;
  }
  const std::optional<Listen> where = listenAddress(listen);
  if (!where) {
    std::cerr << "korvaweb: --listen takes HOST:PORT, not " << listen << "\n";
    return 2;
  }

  std::unique_ptr<korvaweb::RosterPort> roster;
  try {
    roster = korvaweb::makeEngineRoster(korvaweb::chooseDataFile(dataFile, edition));
  } catch (const korvaweb::StartError& e) {
    std::cerr << "korvaweb: " << e.what() << "\n";
    return 1;
  }

  korvaweb::ServerSettings settings;
  settings.host = where->host;
  settings.port = where->port;
  settings.certFile = cert;
  settings.keyFile = key;
  if (isLoopback(where->host)) {
    settings.hostNames = korvaweb::loopbackNames();
  } else {
    const char* given = std::getenv("KORVAWEB_TOKEN");
    settings.token = given && *given ? given : korvaweb::randomHex(16);
    settings.hostNames = korvaweb::machineNames();
    if (where->host != "0.0.0.0" && where->host != "::") settings.hostNames.push_back(where->host);
  }
  for (const std::string& h : allowHosts) settings.hostNames.push_back(h);

  // The signals are taken by one thread that stops the server; every other thread blocks them,
  // so that none is cut short in the middle of a write.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  korvaweb::WebServer server(*roster, settings);
  if (server.bind() < 0) {
    std::cerr << "korvaweb: cannot listen on " << listen
              << (settings.certFile.empty() ? "" : " (or read the certificate and key)") << "\n";
    return 1;
  }
  const std::string address = server.address();
  std::printf("korvaweb: serving %s at %s\n", roster->fileName().c_str(), address.c_str());
  std::fflush(stdout);
  if (open) openInBrowser(address);

  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stopping, &signal);
    server.stop();
  });
  server.run();
  // run() also ends when the listening socket fails; the stopper is woken then.
  pthread_kill(stopper.native_handle(), SIGTERM);
  stopper.join();
  return 0;
}
