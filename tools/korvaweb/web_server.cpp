// Routes, checks, limits and headers of korvaweb's HTTP server. The answers carry the export's
// JSON member names; fingerprints travel as hexadecimal texts, since a 64-bit number does not
// survive a JavaScript number.
#include "web_server.h"

#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "page_assets.h"

namespace korvaweb {
namespace {

using Json = nlohmann::ordered_json;

// Added to an answer by the post-routing handler, unless a route already set the header itself.
// default-src 'self' also bars inline scripts and styles, so whatever the page needs must be
// served as a file of its own; images may come as data: URIs besides.
constexpr std::string_view kSecurityHeaders[][2] = {
    {"Content-Security-Policy",
     "default-src 'self'; img-src 'self' data:; object-src 'none'; base-uri 'none'; "
     "form-action 'self'; frame-ancestors 'none'"},
    {"X-Content-Type-Options", "nosniff"},
    {"Referrer-Policy", "no-referrer"},
    {"X-Frame-Options", "DENY"},
    {"Cross-Origin-Opener-Policy", "same-origin"},
    {"Cross-Origin-Resource-Policy", "same-origin"},
};

// Beyond these, a request's headers are refused before any route runs.
constexpr size_t kMostHeaderBytes = 16 * 1024;
// Counted as header fields, so a name sent twice counts twice; 64 pass, 65 are refused.
constexpr size_t kMostHeaders = 64;
// The page must send the token it got in index.html back under this name with each POST, or the
// request ends in 403.
constexpr std::string_view kForgeryHeader = "X-Korva-Token";

// Sixteen hexadecimal digits hold any 64-bit number. to_chars writes no terminating zero, so the
// string is built from the two pointers. There is no padding: 255 becomes "ff" and 0 becomes "0".
std::string hex(std::uint64_t n) {
  char text[17];
  const auto end = std::to_chars(text, text + 16, n, 16).ptr;
  return std::string(text, end);
}

// The way back from hex(). Anything but a text gives 0, and so does a text that from_chars cannot
// read, since it leaves n untouched on an error.
std::uint64_t fromHex(const Json& j) {
  std::uint64_t n = 0;
  if (!j.is_string()) return 0;
  const std::string& s = j.get_ref<const std::string&>();
  std::from_chars(s.data(), s.data() + s.size(), n, 16);
  return n;
}

// All JSON answers go through here, so none of them is kept by a cache. The replace handler
// matters for texts that are not valid UTF-8: dump() would throw on them by default, while here
// the bad bytes become replacement characters.
void reply(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

// Gives a refusal by the server itself the same outcome and message members as the roster's
// answers, so a client reads both alike.
void refuse(httplib::Response& res, int status, std::string_view message) {
  reply(res, status, Json{{"outcome", "refused"}, {"message", message}});
}

// The page can tell a bad input (422) from a clash with the roster's present state (409). There is
// no default case, so a compiler can warn when an Outcome is added and not placed here; a value
// without a case ends as 500.
int statusOf(Outcome o) {
  switch (o) {
    case Outcome::Done:
    case Outcome::Unconfirmed:
      return 200;
    case Outcome::Refused:
      return 422;
    case Outcome::Changed:
    case Outcome::Replaced:
    case Outcome::NotConfirmed:
      return 409;
    case Outcome::Failed:
      break;
  }
  return 500;
}

// The mirror of identityOf(): what is written here comes back from the client in later requests,
// so both must keep the same member names and the fingerprint's text form.
Json identityJson(const Identity& id) {
  return {{"record", id.record}, {"fingerprint", hex(id.fingerprint)}, {"name", id.name}};
}

// The identity a request carries; record 0 when it has none.
Identity identityOf(const Json& j) {
  // Each member is taken only when it is present and of the right type; otherwise the default of
  // Identity stays. contains() must come first, because operator[] on a const object has no
  // defined result for a missing key. Callers that need a record test for record < 1.
  Identity id;
  if (!j.is_object()) return id;
  if (j.contains("record") && j["record"].is_number_integer()) id.record = j["record"].get<int>();
  if (j.contains("fingerprint")) id.fingerprint = fromHex(j["fingerprint"]);
  if (j.contains("name") && j["name"].is_string()) id.name = j["name"].get<std::string>();
  return id;
}

// The seed a request carries, when it is a whole number.
std::optional<std::uint64_t> seedOf(const Json& j) {
  // The parser marks a whole number without a minus sign as unsigned, so 12 is taken while -1, 1.0
  // and "12" give no seed. contains() is false for a value that is not an object.
  if (j.contains("seed") && j["seed"].is_number_unsigned()) return j["seed"].get<std::uint64_t>();
  return std::nullopt;
}

// Outcome and message are there in every case. Identity, values and character are added when the
// sheet is Done or still holds a record or values, so a failed read stays short while a refused
// sheet with content can still be shown.
Json sheetJson(const Sheet& s) {
  Json j{{"outcome", outcomeName(s.outcome)}, {"message", s.message}};
  if (s.seed) j["seed"] = *s.seed;
  if (s.outcome == Outcome::Done || s.identity.record || !s.values.empty()) {
    j["identity"] = identityJson(s.identity);
    j["values"] = s.values;
    // s.json is already JSON text, so it is parsed to nest as an object and not as a quoted
    // string. An empty text becomes null.
    j["character"] = s.json.empty() ? Json() : Json::parse(s.json, nullptr, false);
  }
  return j;
}

// refusals is always an array, empty when no field was refused, so the client can loop over it
// without a test. saved comes with Done alone and current with Changed alone.
Json saveJson(const SaveResult& r) {
  Json j{{"outcome", outcomeName(r.outcome)}, {"message", r.message}};
  Json refusals = Json::array();
  for (const FieldRefusal& f : r.refusals)
    refusals.push_back({{"key", f.key}, {"message", f.message}});
  j["refusals"] = refusals;
  if (r.outcome == Outcome::Done) j["saved"] = sheetJson(r.saved);
  if (r.outcome == Outcome::Changed) j["current"] = sheetJson(r.current);
  return j;
}

// The values of a JSON object of texts (numbers taken as their digits); false for anything else.
bool valuesOf(const Json& j, FieldValues& values) {
  // On false, values may already hold the entries before the bad one, so a caller must drop it;
  // the routes answer 400 and do so. For example, {"a": 7, "b": null} gives "7" and "", while 1.5,
  // true or a nested object ends the call.
  if (!j.is_object()) return false;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string())
      values[key] = value.get<std::string>();
    else if (value.is_number_integer())
      values[key] = std::to_string(value.get<long long>());
    else if (value.is_null())
      values[key] = "";
    else
      return false;
  }
  return true;
}

// A gang's plan: roles with counts, the seed, pins by field and notes lines; false for a body
// of another shape.
bool planOf(const Json& j, GangPlan& plan) {
  // A missing roles member gives an empty list, which is accepted here. is_object() has to be
  // tested first, since value() throws on anything that is not an object. The range of a count is
  // not looked at here.
  for (const Json& r : j.value("roles", Json::array())) {
    if (!r.is_object() || !r.value("role", Json()).is_string() ||
        !r.value("count", Json()).is_number_integer())
      return false;
    plan.roles.emplace_back(r["role"].get<std::string>(), r["count"].get<int>());
  }
  // A missing seed is no error at this point: a preview may come without one, and the save route
  // tests for it itself.
  plan.seed = seedOf(j);
  const Json notes = j.value("notes", Json(""));
  if (!notes.is_string() || !valuesOf(j.value("pins", Json::object()), plan.pins)) return false;
  plan.notes = notes.get<std::string>();
  return true;
}

// Parses without exceptions. An empty result means that the 400 is already written into res, so
// the calling route just returns and must not reply again.
std::optional<Json> bodyJson(const httplib::Request& req, httplib::Response& res) {
  Json j = Json::parse(req.body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    refuse(res, 400, "The request is not a JSON object");
    return std::nullopt;
  }
  return j;
}

// A missing parameter and an empty one look the same to the caller: both give "".
std::string queryText(const httplib::Request& req, const char* name) {
  return req.has_param(name) ? req.get_param_value(name) : std::string();
}

// An empty or unreadable text, or a number too large for int, gives the fallback. Reading stops at
// the first character that is no digit, so "20x" counts as 20.
int queryNumber(const httplib::Request& req, const char* name, int fallback) {
  const std::string t = queryText(req, name);
  int n = fallback;
  if (std::from_chars(t.data(), t.data() + t.size(), n).ec != std::errc()) return fallback;
  return n;
}

// Without the token parameter, for the redirect after the token was traded for the cookie.
std::string withoutToken(const httplib::Request& req) {
  // The library hands out the parameters decoded, so name and value are encoded again. A request
  // for /?token=abc&q=a%26b becomes /?q=a%26b; with the token alone just the path is left.
  std::string query;
  for (const auto& [name, value] : req.params) {
    if (name == "token") continue;
    query += (query.empty() ? "?" : "&") + httplib::detail::encode_query_param(name) + "=" +
             httplib::detail::encode_query_param(value);
  }
  return req.path + query;
}

// The library listens with a backlog of 5 connections: a sixth client arriving at once has its
// connection dropped and tries again a second later. Listening again on the same socket only
// widens the queue; the socket is the one of this process listening on the port.
void widenBacklog(int port) {
  // With the error code given, a /proc that cannot be opened leaves the loop empty instead of
  // throwing, and the library's own backlog stays in force.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = -1;
    const std::string name = entry.path().filename().string();
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
    int listening = 0;
    socklen_t size = sizeof listening;
    // getsockopt fails on descriptors that are not sockets, such as files and pipes, and
    // SO_ACCEPTCONN is 0 on sockets that do not listen; both are passed over, so listen() is not
    // called on them.
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    const int bound = address.ss_family == AF_INET6
                          ? ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port)
                          : ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    // On Linux a second listen() replaces the backlog without disturbing the socket. The kernel
    // caps the 256 at its own limit.
    if (bound == port) ::listen(fd, 256);
  }
}

}  // namespace

// Sets everything up but opens no socket. The body reads settings_, because the parameter has been
// moved from. The socket options must be in place before bind() creates the socket.
WebServer::WebServer(RosterPort& roster, ServerSettings settings)
    : roster_(roster), settings_(std::move(settings)) {
  access_.token = settings_.token;
  if (settings_.https())
    server_ =
        std::make_unique<httplib::SSLServer>(settings_.certFile.c_str(), settings_.keyFile.c_str());
  else
    server_ = std::make_unique<httplib::Server>();
  const int workers = settings_.workers;
  // The library calls this when it starts to listen and owns the pool it gets. The count is
  // captured by value, as the lambda outlives the constructor.
  server_->new_task_queue = [workers] { return new httplib::ThreadPool(workers); };
  // A slow client holds a worker for seconds, not for ever.
  server_->set_read_timeout(settings_.readTimeoutMs / 1000, settings_.readTimeoutMs % 1000 * 1000);
  // Takes seconds and microseconds, like the read timeout above: 1500 ms there become 1 s and
  // 500000 µs.
  server_->set_write_timeout(10, 0);
  server_->set_keep_alive_timeout(settings_.keepAliveSeconds);
  server_->set_keep_alive_max_count(100);
  // The library knows one limit for all routes, so it gets the import's. The smaller maxBody is
  // enforced per path in the pre-routing handler.
  server_->set_payload_max_length(settings_.maxImport);
  // The library's own socket options share the port with any other process that asks
  // (SO_REUSEPORT), which would split the requests between two servers: only SO_REUSEADDR here.
  server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  routes();
}

// Defined here and not in the header, where httplib::Server is only declared: unique_ptr needs the
// complete type to delete it.
WebServer::~WebServer() = default;

int WebServer::bind() {
  // The TLS server is not valid when its certificate or key could not be loaded. That is reported
  // like an address that cannot be bound.
  if (settings_.https() && !server_->is_valid()) return -1;
  if (settings_.port == 0)
    boundPort_ = server_->bind_to_any_port(settings_.host);
  else
    boundPort_ = server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : -1;
  if (boundPort_ > 0) {
    // The list needs the real port, which is known only now when port 0 asked for a free one.
    // Until it exists the pre-routing handler refuses every request, so bind() must come before
    // run().
    hosts_ = std::make_unique<HostList>(settings_.hostNames, boundPort_, settings_.https());
    widenBacklog(boundPort_);
  }
  return boundPort_;
}

void WebServer::run() {
  // listen_after_bind() blocks until stop(), so the watcher must already be running by then.
  std::thread watcher([this] { watch(); });
  server_->listen_after_bind();
  {
    // Set under the mutex, so the change cannot fall between the watcher's test of stopping_ and
    // its going to sleep, where the wake-up would be lost. The join comes after the lock is
    // released, as the watcher needs the mutex to wake.
    std::lock_guard lock(watchMutex_);
    stopping_ = true;
  }
  watchWake_.notify_all();
  watcher.join();
}

// Meant for another thread than the one inside run(), which is blocked. The wait is bounded: 200
// turns of 10 ms, about 2 seconds.
void WebServer::stop() {
  // A stop that comes just after bind(), before run() listens, waits for it: the library's
  // stop does nothing to a server not yet running.
  for (int i = 0; i < 200 && !server_->is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  server_->stop();
}

// The library times each read, not a whole request: a client sending a header line now and
// then keeps its connection, and a worker, for as long as it likes. The connections of the
// port are found among this process's sockets and those served too long are shut down, which
// ends their worker's reads at once.
void WebServer::watch() {
  struct Seen {
    std::string peer;
    std::chrono::steady_clock::time_point since;
  };
  // Descriptor to the peer last found on it and when that was first seen. It is local to this
  // thread, so the mutex guards just stopping_.
  std::map<int, Seen> seen;
  std::unique_lock lock(watchMutex_);
  // wait_for() returns false after a second without a stop, which runs one pass, and true as soon
  // as stopping_ is set, which ends the loop.
  while (!watchWake_.wait_for(lock, std::chrono::seconds(1), [this] { return stopping_; })) {
    const auto now = std::chrono::steady_clock::now();
    // Built anew in each pass from the connections found, so closed descriptors drop out without
    // being removed one by one.
    std::map<int, Seen> still;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
      const std::string name = entry.path().filename().string();
      int fd = -1;
      if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc()) continue;
      int listening = 1;
      socklen_t size = sizeof listening;
      // The reverse of the test in widenBacklog(): here the listening socket is skipped and the
      // connections are kept.
      if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening)
        continue;
      sockaddr_storage local{}, peer{};
      socklen_t localLength = sizeof local, peerLength = sizeof peer;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
          ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        continue;
      const auto port = [](const sockaddr_storage& a) {
        return a.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&a)->sin6_port)
                                       : ntohs(reinterpret_cast<const sockaddr_in*>(&a)->sin_port);
      };
      // Other sockets of the process, such as an outgoing connection, have another local port and
      // must not be shut down.
      if (port(local) != boundPort_) continue;
      // The peer's address and port tell a new connection on a reused descriptor.
      const std::string key(reinterpret_cast<const char*>(&peer), peerLength);
      const auto known = seen.find(fd);
      // The time is kept only if descriptor and peer both match; otherwise the count starts now.
      // If descriptor 9 is closed and given to a new client, that client gets its full time.
      Seen s = known != seen.end() && known->second.peer == key ? known->second : Seen{key, now};
      // Counted from the first pass that saw the connection, so with 60 seconds the end comes a
      // second or two after the minute. shutdown() and not close(): the descriptor still belongs
      // to the library, and closing it here could hit a connection that got the same number.
      if (now - s.since > std::chrono::seconds(settings_.connectionSeconds))
        ::shutdown(fd, SHUT_RDWR);
      still.emplace(fd, std::move(s));
    }
    seen = std::move(still);
  }
}

std::string WebServer::address() const {
  std::string host = settings_.host;
  if (host == "0.0.0.0" || host == "::")
    host = hosts_ && hosts_->names().size() > 3 ? hosts_->names()[3] : "localhost";
  if (host.find(':') != std::string::npos && host.front() != '[') host = "[" + host + "]";
  std::string a = std::string(settings_.https() ? "https://" : "http://") + host + ":" +
                  std::to_string(boundPort_) + "/";
  if (access_.needed()) a += "?token=" + access_.token;
  return a;
}

void WebServer::routes() {
  // The handlers run on the pool's worker threads, several at a time, so the roster and the
  // forgery tokens are used concurrently. They capture this, so the object must outlive run().
  httplib::Server& s = *server_;
  const bool https = settings_.https();

  // Every answer, a refusal of a request that does not parse among them, gets the headers.
  s.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    for (const auto& header : kSecurityHeaders)
      if (!res.has_header(std::string(header[0]).c_str()))
        res.set_header(std::string(header[0]), std::string(header[1]));
  });

  // Runs before any route; Handled ends the request with the answer in res, Unhandled lets it go
  // on. The order counts: size and Host hold for everyone, the token comes before anything is
  // served, and the checks for changes follow last.
  s.set_pre_routing_handler([this, https](const httplib::Request& req, httplib::Response& res) {
    size_t bytes = 0;
    // The 4 stands for the colon, the space and the line end that each header takes on the wire.
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
    if (bytes > kMostHeaderBytes || req.headers.size() > kMostHeaders) {
      refuse(res, 431, "The request's headers are too large");
      return httplib::Server::HandlerResponse::Handled;
    }
    // A name that only resolves to this machine (DNS rebinding) is refused.
    if (!hosts_ || !hosts_->allows(req.get_header_value("Host"))) {
      refuse(res, 421, "This server does not answer to that Host");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (access_.needed()) {
      // The first visit carries the token in the address. It is traded for a cookie, and the
      // redirect takes it out of the address bar; later requests pass by the cookie alone.
      if (req.has_param("token")) {
        if (!sameSecret(req.get_param_value("token"), access_.token)) {
          refuse(res, 401, "The address's token is wrong");
          return httplib::Server::HandlerResponse::Handled;
        }
        // HttpOnly keeps the cookie from scripts, and SameSite=Strict from requests started by
        // other sites. Secure is added under HTTPS only, since a browser may drop such a cookie on
        // plain HTTP.
        res.set_header("Set-Cookie", std::string(kCookieName) + "=" + access_.cookie +
                                         "; HttpOnly; SameSite=Strict; Path=/" +
                                         (https ? "; Secure" : ""));
        res.set_redirect(withoutToken(req), 303);
        return httplib::Server::HandlerResponse::Handled;
      }
      if (!sameSecret(cookieValue(req.get_header_value("Cookie"), kCookieName), access_.cookie)) {
        refuse(res, 401, "Open the address korvaweb printed, with its token");
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    // Reading requests skip the Origin and anti-forgery checks below, so a route that changes
    // something must be a POST.
    if (req.method == "GET" || req.method == "HEAD")
      return httplib::Server::HandlerResponse::Unhandled;
    if (req.method != "POST") {
      refuse(res, 405, "Only GET and POST are answered");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!sameOrigin(req.get_header_value("Origin"), req.get_header_value("Host"), https)) {
      refuse(res, 403, "A change must come from this server's own page");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!forgery_.valid(req.get_header_value(std::string(kForgeryHeader).c_str()))) {
      refuse(res, 403, "The page's anti-forgery token is missing or stale: reload the page");
      return httplib::Server::HandlerResponse::Handled;
    }
    // The body is read only after these checks; its size is known before it is read.
    const size_t limit = req.path == "/api/import" ? settings_.maxImport : settings_.maxBody;
    // A chunked body does not tell its size beforehand, so it is refused and not measured while
    // reading.
    if (!req.has_header("Content-Length")) {
      refuse(res, 411, "A change must give its length");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string length = req.get_header_value("Content-Length");
    size_t n = 0;
    // A length that is no number, or too large for size_t, is refused like one over the limit.
    // With the default maxBody of 262144 the message says 256 KB.
    if (std::from_chars(length.data(), length.data() + length.size(), n).ec != std::errc() ||
        n > limit) {
      refuse(res, 413, "The request is larger than " + std::to_string(limit / 1024) + " KB");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library calls this for error statuses, those set by the routes included. A body already
    // written is their own message and must stay; only bare errors, such as an unknown path, are
    // filled in.
    if (res.body.empty()) {
      const int status = res.status;
      refuse(res, status, status == 404 ? "No such page" : "The request was refused");
    }
  });
  s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    // Reached when a route throws, for example when a JSON member has a type that value() cannot
    // convert. The exception's text is not passed on to the client.
    refuse(res, 500, "The server could not answer");
  });

  // The page's files, by their names alone: no request reaches the file system.
  s.Get(R"(/([a-z]*(\.[a-z]+)?))", [this](const httplib::Request& req, httplib::Response& res) {
    // The pattern admits lower-case letters and one extension, so "/" gives an empty name and a
    // path with a second slash does not match.
    std::string name = req.matches[1];
    if (name.empty()) name = "index.html";
    const Asset* asset = findAsset(name);
    if (!asset) {
      refuse(res, 404, "No such page");
      return;
    }
    std::string body(asset->body);
    if (name == "index.html") {
      const std::string token = forgery_.issue();
      // A fresh token goes into a copy of the page for each load. The 9 is the length of the mark,
      // which index.html must contain: without it find() gives npos and replace() throws.
      body.replace(body.find("@FORGERY@"), 9, token);
      res.set_header("Cache-Control", "no-store");
    } else {
      // Unlike no-store, this lets the browser keep the file but makes it ask again before using
      // it.
      res.set_header("Cache-Control", "no-cache");
    }
    res.set_content(body, std::string(asset->type));
  });

  s.Get("/api/session", [this](const httplib::Request&, httplib::Response& res) {
    Json fields = Json::array();
    for (const FieldInfo& f : roster_.fields())
      fields.push_back({{"key", f.key},
                        {"number", f.number},
                        {"width", f.width},
                        {"choices", f.choices},
                        {"fixed", f.fixed}});
    reply(res, 200,
          {{"file", roster_.fileName()},
           {"edition", roster_.edition()},
           {"roles", roster_.roles()},
           {"fields", fields},
           {"fingerprint", hex(roster_.fingerprint())}});
  });

  s.Get("/api/fingerprint", [this](const httplib::Request&, httplib::Response& res) {
    reply(res, 200, {{"fingerprint", hex(roster_.fingerprint())}});
  });

  s.Get("/api/roster", [this](const httplib::Request& req, httplib::Response& res) {
    RosterQuery q;
    q.search = queryText(req, "q");
    q.role = queryText(req, "role");
    const std::string sort = queryText(req, "sort");
    // Any other text, or none, sorts by record.
    q.sort = sort == "name"   ? RosterSort::Name
             : sort == "role" ? RosterSort::Role
                              : RosterSort::Record;
    q.descending = queryText(req, "desc") == "1";
    q.offset = queryNumber(req, "offset", 0);
    // Without a limit 200 rows are asked for; -5 becomes 0 and 50000 becomes 10000, so one request
    // cannot ask for more.
    q.limit = std::clamp(queryNumber(req, "limit", 200), 0, 10000);
    const RosterPage page = roster_.list(q);
    Json rows = Json::array();
    for (const RosterRow& r : page.rows)
      rows.push_back(
          {{"identity", identityJson(r.identity)}, {"role", r.role}, {"notes", r.notes}});
    reply(res, statusOf(page.outcome),
          {{"outcome", outcomeName(page.outcome)},
           {"message", page.message},
           {"total", page.total},
           {"records", page.records},
           {"offset", q.offset},
           {"rows", rows},
           {"fingerprint", hex(roster_.fingerprint())}});
  });

  s.Get(R"(/api/characters/(\d{1,5}))",
        [this](const httplib::Request& req, httplib::Response& res) {
          // Five digits at most, so stoi cannot overflow: the largest value is 99999. Whether such
          // a record exists is for the roster to say.
          const Sheet sheet = roster_.read(std::stoi(req.matches[1]));
          reply(res, statusOf(sheet.outcome), sheetJson(sheet));
        });

  s.Post("/api/characters/check", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    if (!j->contains("key") || !(*j)["key"].is_string() || !j->contains("value") ||
        !(*j)["value"].is_string())
      return refuse(res, 400, "A check needs a key and a value");
    // Starts empty, so after an accepted setField() the first entry is the checked field. The
    // answer gives the value as stored there, which is why the route counts on setField() leaving
    // an entry when it does not refuse.
    FieldValues values;
    const auto refusal =
        roster_.setField(values, (*j)["key"].get<std::string>(), (*j)["value"].get<std::string>());
    if (refusal)
      return reply(res, 422,
                   {{"outcome", "refused"}, {"key", refusal->key}, {"message", refusal->message}});
    reply(res, 200, {{"outcome", "done"}, {"value", values.begin()->second}});
  });

  s.Post("/api/characters/save", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    FieldValues values;
    // A missing values member arrives as null, which valuesOf() turns down, so it ends in the same
    // 400.
    if (!valuesOf(j->value("values", Json()), values))
      return refuse(res, 400, "A save needs the character's values");
    const std::string mode = j->value("mode", std::string("keep"));
    const Identity id = identityOf(j->value("identity", Json()));
    // A character saved as new needs no record to start from, so an identity is demanded for keep
    // alone.
    if (mode == "keep" && id.record < 1) return refuse(res, 400, "A save needs an identity");
    const SaveResult r = roster_.save(id, values, mode == "new" ? SaveMode::AsNew : SaveMode::Keep);
    reply(res, statusOf(r.outcome), saveJson(r));
  });

  s.Post("/api/characters/delete", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    const Identity id = identityOf(j->value("identity", Json()));
    // Asked for beside the identity and handed to remove() as a value of its own, so a deletion
    // cannot be sent with the record alone.
    const Json name = j->value("expectName", Json());
    if (id.record < 1 || !name.is_string())
      return refuse(res, 400, "A deletion needs the identity and the expected name");
    const Result r = roster_.remove(id, name.get<std::string>());
    reply(res, statusOf(r.outcome), {{"outcome", outcomeName(r.outcome)}, {"message", r.message}});
  });

  s.Post("/api/characters/reroll", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    // The seed is optional here. When the sheet has one it goes back in the answer, and the client
    // returns it to save exactly this preview.
    const Sheet sheet = roster_.reroll(identityOf(j->value("identity", Json())),
                                       j->value("section", std::string()), seedOf(*j));
    reply(res, statusOf(sheet.outcome), sheetJson(sheet));
  });

  s.Post("/api/characters/reroll/save",
         [this](const httplib::Request& req, httplib::Response& res) {
           const auto j = bodyJson(req, res);
           if (!j) return;
           // Without the seed the roster could not roll the previewed result again, so a request
           // lacking one is refused before the roster is called.
           const std::optional<std::uint64_t> seed = seedOf(*j);
           if (!seed) return refuse(res, 400, "A reroll is saved by the seed of its preview");
           const SaveResult r = roster_.saveReroll(identityOf(j->value("identity", Json())),
                                                   j->value("section", std::string()), *seed);
           reply(res, statusOf(r.outcome), saveJson(r));
         });

  s.Post("/api/gang/preview", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    GangPlan plan;
    if (!planOf(*j, plan)) return refuse(res, 400, "A gang is roles with counts, pins by field");
    // Nothing of the preview is kept in this class; the answer carries the seed, which the client
    // sends back with the same plan to save it.
    const GangPreview preview = roster_.previewGang(plan);
    Json characters = Json::array();
    for (const Sheet& c : preview.characters) characters.push_back(sheetJson(c));
    reply(res, statusOf(preview.outcome),
          {{"outcome", outcomeName(preview.outcome)},
           {"message", preview.message},
           {"seed", preview.seed},
           {"characters", characters}});
  });

  // The gang of the plan and the seed its preview showed, rolled again and stored: the same
  // characters byte for byte.
  s.Post("/api/gang/save", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    GangPlan plan;
    if (!planOf(*j, plan)) return refuse(res, 400, "A gang is roles with counts, pins by field");
    if (!plan.seed) return refuse(res, 400, "A gang is saved by the seed of its preview");
    const SaveResult r = roster_.saveGang(plan);
    reply(res, statusOf(r.outcome), saveJson(r));
  });

  s.Post("/api/export", [this](const httplib::Request& req, httplib::Response& res) {
    const auto j = bodyJson(req, res);
    if (!j) return;
    std::vector<Identity> selection;
    // Goes through the selection in the order sent and keeps that order for the export.
    for (const Json& id : j->value("selection", Json::array())) selection.push_back(identityOf(id));
    const Download d = roster_.exportSelection(selection, j->value("format", std::string()),
                                               j->value("layout", std::string()));
    // Only a finished export is sent as bytes; every other outcome is JSON, so the client must
    // look at the status before it treats the body as a file.
    if (d.outcome != Outcome::Done)
      return reply(res, statusOf(d.outcome),
                   {{"outcome", outcomeName(d.outcome)}, {"message", d.message}});
    res.set_header("Cache-Control", "no-store");
    res.set_header("Content-Disposition", "attachment; filename=\"" + d.fileName + "\"");
    res.set_content(d.bytes, d.contentType);
  });

  // The document goes to a file of its own as it comes (within the limit of an import), so
  // that it never stands in memory whole; the reader opens it as often as it needs.
  s.Post("/api/import", [this](const httplib::Request&, httplib::Response& res,
                               const httplib::ContentReader& content) {
    // mkstemp() writes the chosen name over the six X, so it needs a buffer it can change. The
    // name is unlinked right after; the file lives on through the descriptor and its space is
    // freed on close, even if the process dies.
    std::string name = (std::filesystem::temp_directory_path() / "korvaweb-import-XXXXXX").string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return refuse(res, 500, "No room for the document");
    ::unlink(name.c_str());
    bool written = true;
    content([&](const char* data, size_t length) {
      // write() may take fewer bytes than given, so it goes on from done until the piece is
      // stored. An error ends the loop, and returning false makes the library stop reading the
      // body.
      for (size_t done = 0; written && done < length;) {
        const ssize_t n = ::write(fd, data + done, length - done);
        written = n > 0;
        done += n > 0 ? static_cast<size_t>(n) : 0;
      }
      return written;
    });
    if (!written) {
      ::close(fd);
      return refuse(res, 500, "No room for the document");
    }
    // Opening this path gives a new file description with its own position, though the file has no
    // name any more. So each stream the roster asks for starts at the first byte, and fd must stay
    // open until importJson() has returned.
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    const ImportResult r =
        roster_.importJson([&] { return std::make_unique<std::ifstream>(path); });
    ::close(fd);
    reply(res, statusOf(r.outcome),
          {{"outcome", outcomeName(r.outcome)},
           {"messages", r.messages},
           {"imported", r.imported},
           {"firstRecord", r.firstRecord}});
  });
}

}  // namespace korvaweb
