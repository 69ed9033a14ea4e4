// Fuzz target for korvaweb's request handling: the input is the raw bytes a client sends on one
// connection, handled by the real HTTP server over the engine's roster on a small data file.
// "@HOST@" in the input becomes the server's address, so that requests get past the Host check;
// "@TOKEN@" becomes the anti-forgery token of a page the server served. Every answer must be
// HTTP with the security headers. An input without the token must leave the data file as it
// was (a change needs the token, which no input can know); one with it may change records but
// must leave whole records, and the file is put back after it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "engine_roster.h"
#include "formats/character.h"
#include "platform/platform.h"
#include "storage/data_file.h"
#include "support/raw_http.h"
#include "web_server.h"

namespace {

namespace fs = std::filesystem;

struct Served {
  fs::path folder;
  std::string dataPath;
  std::string bytes;  // the data file as it must stay
  std::unique_ptr<korvaweb::RosterPort> roster;
  std::unique_ptr<korvaweb::WebServer> server;
  int port = -1;
  std::string host, token;
  std::thread thread;
};

Served* served = nullptr;

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void makeDataFile(const Served& s) {
  platform::FileSystem fileSystem;
  platform::Platform plat(fileSystem, platform::systemClock());
  storage::DataFile data(plat.files, editions::kLayout20, storage::kStorage20,
                         s.folder.string() + "/");
  std::vector<editions::WorkingRecord> records(3);
  const char* names[] = {"Reginald Mälzer", "Kirk Sosa", "Brick"};
  for (size_t i = 0; i < records.size(); ++i) {
    formats::Character c;
    c.name = names[i];
    c.role = i == 1 ? "Netrunner" : "Solo";
    c.stats[0] = 5;
    formats::toRecord(c, records[i]);
  }
  int first = 0;
  data.append(records, first);
}

void stop() {
  served->server->stop();
  served->thread.join();
  fs::remove_all(served->folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  served = new Served;
  served->folder = fs::temp_directory_path() / ("korvaweb-fuzz-" + std::to_string(::getpid()));
  fs::remove_all(served->folder);
  fs::create_directories(served->folder);
  makeDataFile(*served);
  served->dataPath = (served->folder / "Kornpc02.dat").string();
  served->bytes = fileBytes(served->dataPath);
  served->roster = korvaweb::makeEngineRoster({served->dataPath, "2.0"});
  korvaweb::ServerSettings settings;
  settings.port = 0;
  settings.hostNames = korvaweb::loopbackNames();
  // A request cut short is given up at once, and a connection is not kept for a next one.
  settings.readTimeoutMs = 50;
  settings.keepAliveSeconds = 0;
  served->server = std::make_unique<korvaweb::WebServer>(*served->roster, settings);
  served->port = served->server->bind();
  if (served->port < 0) std::abort();
  served->thread = std::thread([] { served->server->run(); });
  std::atexit(stop);
  served->host = "127.0.0.1:" + std::to_string(served->port);
  const std::string page = test_support::exchange(
      served->port, "GET / HTTP/1.1\r\nHost: " + served->host + "\r\nConnection: close\r\n\r\n");
  const std::string mark = "name=\"korva-forgery\" content=\"";
  const size_t at = page.find(mark);
  if (at == std::string::npos) std::abort();
  served->token =
      page.substr(at + mark.size(), page.find('"', at + mark.size()) - at - mark.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string request(reinterpret_cast<const char*>(data), size);
  bool tokened = false;
  for (const auto& [mark, text] :
       {std::pair<std::string, std::string>{"@HOST@", served->host}, {"@TOKEN@", served->token}})
    for (size_t at = request.find(mark); at != std::string::npos; at = request.find(mark, at)) {
      request.replace(at, mark.size(), text);
      at += text.size();
      tokened = tokened || mark == "@TOKEN@";
    }
  const std::string raw = test_support::exchange(served->port, request, 2000);
  // The first answer on the connection (those after it follow the requests' own framing).
  if (!raw.empty()) {
    const test_support::HttpAnswer a = test_support::parseAnswer(raw);
    if (a.status < 100 || a.status > 599) {
      std::fprintf(stderr, "not an HTTP answer: %s\n", raw.substr(0, 80).c_str());
      std::abort();
    }
    if (a.header("x-content-type-options") != "nosniff" ||
        a.header("content-security-policy").rfind("default-src 'self'", 0) != 0) {
      std::fprintf(stderr, "an answer without its headers: %s\n", raw.substr(0, 200).c_str());
      std::abort();
    }
  }
  const std::string after = fileBytes(served->dataPath);
  if (after == served->bytes) return 0;
  if (!tokened) {
    std::fprintf(stderr, "a request without the page's token changed the data file\n");
    std::abort();
  }
  if (after.size() % static_cast<size_t>(editions::kLayout20.recordLength) != 0) {
    std::fprintf(stderr, "a request left a partial record\n");
    std::abort();
  }
  std::ofstream(served->dataPath, std::ios::binary | std::ios::trunc) << served->bytes;
  return 0;
}
