// The HTTP layer over a fake roster: which requests reach the roster at all (Host, token,
// Origin, anti-forgery token, size), the headers of every answer, and how the roster's
// outcomes reach the page.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>

#include "web_fixture.h"

namespace korvaweb_test {
namespace {

using korvaweb::Outcome;

// A roster that counts the calls that would change something and answers as told.
class FakeRoster : public korvaweb::RosterPort {
 public:
  // Atomic because the server calls the roster from its own thread while the test reads the count.
  std::atomic<int> changes{0};
  // A test sets this between requests, when no call is running in the roster.
  Outcome saveOutcome = Outcome::Done;
  // Stays empty until a gang save gets through, so a test can tell a seed that was passed on from
  // none.
  std::optional<std::uint64_t> gangSeed;

  std::string fileName() const override { return "Fake.dat"; }
  std::string edition() const override { return "2.0"; }
  std::vector<std::string> roles() const override { return {"Solo"}; }
  std::vector<korvaweb::FieldInfo> fields() const override { return {{"name", false, 25, "", ""}}; }
  std::uint64_t fingerprint() override { return 0xabc; }
  // Gives one row whose name is the search text, so a test can see how the query was decoded.
  // Without a search the name holds markup, to show that it travels unchanged.
  korvaweb::RosterPage list(const korvaweb::RosterQuery& q) override {
    korvaweb::RosterPage p;
    p.total = p.records = 1;
    p.rows.push_back({{1, 0x1234, q.search.empty() ? "<b>Rex</b>" : q.search}, "Solo", ""});
    return p;
  }
  korvaweb::Sheet read(int record) override {
    korvaweb::Sheet s;
    s.identity = {record, 0x1234, "Rex"};
    s.values = {{"name", "Rex"}};
    s.json = R"({"name":"Rex"})";
    return s;
  }
  // Refuses whatever field it is given and leaves the values as they were.
  std::optional<korvaweb::FieldRefusal> setField(korvaweb::FieldValues&, std::string_view key,
                                                 std::string_view) override {
    return korvaweb::FieldRefusal{std::string(key), "takes nothing here"};
  }
  // Counts the call whatever outcome it then reports, so `changes` tells how many requests got
  // past the server's checks, not how many saves succeeded.
  korvaweb::SaveResult save(const korvaweb::Identity& id, const korvaweb::FieldValues&,
                            korvaweb::SaveMode) override {
    ++changes;
    korvaweb::SaveResult r;
    r.outcome = saveOutcome;
    r.saved = read(id.record);
    r.current = read(id.record);
    // Differs from the saved sheet, so a test can tell which of the two sheets the server put in
    // its answer.
    r.current.values["name"] = "Rex the Second";
    return r;
  }
  // Refuses each plan without counting it, since a preview changes nothing.
  korvaweb::GangPreview previewGang(const korvaweb::GangPlan&) override {
    return {Outcome::Refused, "no such role", 0, {}};
  }
  // Keeps the seed for the test to compare with the one in the request, and counts as a change.
  korvaweb::SaveResult saveGang(const korvaweb::GangPlan& plan) override {
    ++changes;
    gangSeed = plan.seed;
    return {};
  }
  korvaweb::Sheet reroll(const korvaweb::Identity&, std::string_view,
                         std::optional<std::uint64_t>) override {
    return {};
  }
  korvaweb::SaveResult saveReroll(const korvaweb::Identity&, std::string_view,
                                  std::uint64_t) override {
    ++changes;
    return {};
  }
  korvaweb::Result remove(const korvaweb::Identity&, std::string_view) override {
    ++changes;
    return {};
  }
  // The content is just the start of a PDF, enough to check that bytes, type and file name come
  // through unchanged.
  korvaweb::Download exportSelection(const std::vector<korvaweb::Identity>&, std::string_view,
                                     std::string_view) override {
    return {Outcome::Done, "", "application/pdf", "characters.pdf", "%PDF-1.5"};
  }
  korvaweb::ImportResult importJson(const korvaweb::DocumentSource&) override {
    ++changes;
    return {};
  }
};

// A save request that the server accepts. The fingerprint travels as hexadecimal text without a
// prefix, so "1234" is the 0x1234 that the fake roster gives its record.
const std::string kSave =
    R"({"identity":{"record":1,"fingerprint":"1234","name":"Rex"},"values":{"name":"Rex"}})";

class ServerTest : public ::testing::Test {
 protected:
  // Declared before the server, which works on it from another thread. Members are destroyed in
  // reverse order, so the server has stopped by the time the roster goes.
  FakeRoster roster;
  RunningServer server{roster, {}};
};

TEST_F(ServerTest, EveryAnswerCarriesTheSecurityHeaders) {
  // One target of each kind: the page, an embedded file, an API answer and an error. The headers
  // have to be on the 404 as well.
  for (const std::string target : {"/", "/app.js", "/api/roster", "/no-such-page"}) {
    const HttpAnswer a = server.get(target);
    SCOPED_TRACE(target);
    // rfind with position 0 looks at the start of the text only, so a result of 0 means that the
    // policy begins with these words.
    EXPECT_EQ(a.header("content-security-policy").rfind("default-src 'self'", 0), 0u);
    EXPECT_EQ(a.header("x-content-type-options"), "nosniff");
  }
  // The page's script is a file of its own: the page holds no inline script.
  const std::string page = server.get("/").body;
  // The policy checked above allows scripts from the server itself, so the page has to load its
  // script by address to work under it.
  EXPECT_NE(page.find("<script type=\"module\" src=\"app.js\"></script>"), std::string::npos);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST_F(ServerTest, OnlyTheEmbeddedFilesAndTheRoutesAreServed) {
  EXPECT_EQ(server.get("/app.js").status, 200);
  EXPECT_EQ(server.get("/app.js").header("content-type"), "text/javascript; charset=utf-8");
  // The climbing path comes both plain and percent-encoded, since decoding could turn the second
  // into the first. The others are near misses: a file under a wrong folder, a source file, an
  // unknown route and a record that is not a number.
  for (const std::string target : {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/page/app.js",
                                   "/CMakeLists.txt", "/api/nothing", "/api/characters/abc"}) {
    SCOPED_TRACE(target);
    const HttpAnswer a = server.get(target);
    // The message is checked along with the status, so each of these has to end in the same JSON
    // answer. A body that is not JSON would make value() throw and fail the test.
    EXPECT_EQ(a.status, 404);
    EXPECT_EQ(Json::parse(a.body, nullptr, false).value("message", ""), "No such page");
  }
  // The path exists but takes POST, so the answer is 405 and not the 404 of an unknown path.
  EXPECT_EQ(server
                .raw("PUT /api/characters/save HTTP/1.1\r\nHost: " + server.host() +
                     "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
                .status,
            405);
}

TEST_F(ServerTest, AForeignHostIsRefused) {
  // Takes the whole header line with its line end, so that an empty string sends a request without
  // any Host.
  const auto withHost = [&](const std::string& host) {
    return server.raw("GET /api/session HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n").status;
  };
  // The three loopback names are accepted with the port the server really got, which differs from
  // run to run.
  EXPECT_EQ(withHost("Host: " + server.host() + "\r\n"), 200);
  EXPECT_EQ(withHost("Host: localhost:" + std::to_string(server.port()) + "\r\n"), 200);
  EXPECT_EQ(withHost("Host: [::1]:" + std::to_string(server.port()) + "\r\n"), 200);
  // DNS rebinding: a name of the attacker's that resolves to loopback.
  EXPECT_EQ(withHost("Host: evil.example:" + std::to_string(server.port()) + "\r\n"), 421);
  EXPECT_EQ(withHost("Host: 127.0.0.1\r\n"), 421);  // another port
  // HTTP/1.1 requires a Host, and a request without one is answered like one with a foreign name.
  EXPECT_EQ(withHost(""), 421);
}

TEST_F(ServerTest, AChangeNeedsTheOwnPagesOriginAndToken) {
  // Header lines as text, so that each case below can leave one out or put another in its place.
  const std::string token = "X-Korva-Token: " + server.pageToken() + "\r\n";
  const std::string origin = "Origin: " + server.origin() + "\r\n";
  struct Case {
    const char* what;
    std::string headers;
    int status;
  };
  const Case cases[] = {
      {"no Origin", token, 403},
      {"a foreign Origin", "Origin: http://evil.example\r\n" + token, 403},
      {"no token", origin, 403},
      {"a made-up token", origin + "X-Korva-Token: 00.00\r\n", 403},
      {"a token of another run", origin + "X-Korva-Token: " + korvaweb::Forgery().issue() + "\r\n",
       403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With `ownPage` false the helper adds neither Origin nor token, so the request carries just
    // the headers of the case.
    EXPECT_EQ(server.post("/api/characters/save", kSave, false, c.headers).status, c.status);
  }
  // A status alone would not show that the roster was left alone; the count does. The same body
  // then passes with both headers, so it was the headers that caused the refusals.
  EXPECT_EQ(roster.changes, 0);
  EXPECT_EQ(server.post("/api/characters/save", kSave, false, origin + token).status, 200);
  EXPECT_EQ(roster.changes, 1);
}

TEST_F(ServerTest, ABodyPastItsLimitIsRefusedBeforeItIsRead) {
  // 300 * 1024 is 307200 bytes, which is over the limit for a save. The content does not matter,
  // as the size is judged first and gives 413, not the 400 of a body that is not JSON.
  const std::string big(300 * 1024, ' ');
  EXPECT_EQ(server.post("/api/characters/save", big).status, 413);
  // A length that claims more than the limit is refused without waiting for the bytes.
  EXPECT_EQ(server
                .raw("POST /api/characters/save HTTP/1.1\r\nHost: " + server.host() +
                     "\r\nOrigin: " + server.origin() + "\r\nX-Korva-Token: " + server.pageToken() +
                     "\r\nContent-Length: 99999999999\r\nConnection: close\r\n\r\n{")
                .status,
            413);
  // A chunked body states no length in advance, so the limit cannot be checked before reading. The
  // server asks for a length with 411 even though this body holds a single byte.
  EXPECT_EQ(
      server
          .raw("POST /api/import HTTP/1.1\r\nHost: " + server.host() +
               "\r\nOrigin: " + server.origin() + "\r\nX-Korva-Token: " + server.pageToken() +
               "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n1\r\n[\r\n0\r\n\r\n")
          .status,
      411);
  std::string headers;
  // Each line is short, so it is the number of them that counts: 80 here, besides Host and
  // Connection.
  for (int i = 0; i < 80; ++i) headers += "X-Filler-" + std::to_string(i) + ": x\r\n";
  EXPECT_EQ(server.get("/api/session", headers).status, 431);
  // None of the refusals above, whatever their status, let a call through to the roster.
  EXPECT_EQ(roster.changes, 0);
}

TEST_F(ServerTest, OutcomesReachThePageWithTheirStatus) {
  struct Case {
    Outcome outcome;
    int status;
    const char* name;
  };
  // Changed and Replaced share the status 409, and Done and Unconfirmed share 200, so the page has
  // to tell them apart by the name in the body.
  for (const Case& c :
       {Case{Outcome::Done, 200, "done"}, Case{Outcome::Changed, 409, "changed"},
        Case{Outcome::Replaced, 409, "replaced"}, Case{Outcome::Refused, 422, "refused"},
        Case{Outcome::Unconfirmed, 200, "unconfirmed"}}) {
    roster.saveOutcome = c.outcome;
    int status = 0;
    const Json j = server.postJson("/api/characters/save", Json::parse(kSave), &status);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(status, c.status);
    // The fake fills in `current` for each outcome, so it is the server that leaves it out unless
    // the outcome is Changed.
    EXPECT_EQ(j["outcome"], c.name);
    // A conflict shows the stored version beside the page's.
    EXPECT_EQ(j.contains("current"), c.outcome == Outcome::Changed);
    if (c.outcome == Outcome::Changed) {
      // This name is in the fake's `current` sheet alone, which proves that the stored version was
      // sent and not the saved one.
      EXPECT_EQ(j["current"]["values"]["name"], "Rex the Second");
    }
  }
  int status = 0;
  // A refused preview gets the same 422 as a refused save.
  EXPECT_EQ(server.postJson("/api/gang/preview", Json::object(), &status)["outcome"], "refused");
  // The count is compared with its value here, because the saves in the loop above have already
  // raised it.
  EXPECT_EQ(status, 422);
  // A gang or a reroll is saved by the seed of its preview, and not without one.
  const int before = roster.changes.load();
  // Both requests lack a seed and are turned down with 400 before the roster is called, as the
  // unchanged count shows.
  EXPECT_EQ(server.post("/api/gang/save", R"({"roles":[{"role":"Solo","count":2}]})").status, 400);
  EXPECT_EQ(server.post("/api/characters/reroll/save", R"({"section":"stats"})").status, 400);
  EXPECT_EQ(roster.changes, before);
  EXPECT_EQ(
      server.post("/api/gang/save", R"({"roles":[{"role":"Solo","count":2}],"seed":7})").status,
      200);
  // The roster has to get the very seed of the request, since with another one the saved gang
  // could differ from the one previewed.
  EXPECT_EQ(roster.gangSeed, std::optional<std::uint64_t>(7));
  // A save without the identity it was read with is not passed on.
  EXPECT_EQ(server.post("/api/characters/save", R"({"values":{}})").status, 400);
  // Text that cannot be parsed is the client's error and gets 400, like JSON that lacks a needed
  // part.
  EXPECT_EQ(server.post("/api/characters/save", "not json").status, 400);
}

TEST_F(ServerTest, TextsOfTheFileTravelAsJsonStrings) {
  const Json page = server.getJson("/api/roster");
  EXPECT_EQ(page["rows"][0]["identity"]["name"], "<b>Rex</b>");
  EXPECT_EQ(page["rows"][0]["identity"]["fingerprint"], "1234");
  // The query decodes to ä and a double quote. The quote has to be escaped in the JSON answer, or
  // parsing would not give the same two characters back.
  EXPECT_EQ(server.getJson("/api/roster?q=%C3%A4%22")["rows"][0]["identity"]["name"], "ä\"");
  // A download is the raw file and not JSON, and its name goes into the header in quotes.
  const HttpAnswer pdf = server.post("/api/export", R"({"selection":[],"format":"pdf"})");
  EXPECT_EQ(pdf.header("content-disposition"), "attachment; filename=\"characters.pdf\"");
  EXPECT_EQ(pdf.body, "%PDF-1.5");
}

// A client that sends a header line now and then is cut off once its connection has lasted
// too long, and the server goes on answering others.
TEST(ServerSlowClientTest, AConnectionServedTooLongIsEnded) {
  FakeRoster roster;
  korvaweb::ServerSettings settings;
  // One second keeps the test short; the lines below come every 300 ms, so several arrive before
  // the limit.
  settings.connectionSeconds = 1;
  RunningServer server(roster, settings);
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(server.port()));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The blank line that ends the headers is left out, so the server goes on waiting for more of
  // them.
  const std::string start = "GET / HTTP/1.1\r\nHost: " + server.host() + "\r\n";
  ::send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  const auto began = std::chrono::steady_clock::now();
  bool ended = false;
  // Well past the limit: each line comes within the read timeout, so only the limit ends it.
  while (!ended && std::chrono::steady_clock::now() - began < std::chrono::seconds(15)) {
    ::usleep(300000);
    // Sending on a closed connection fails, and MSG_NOSIGNAL makes that an error result instead of
    // a signal that would end the test program.
    ended = ::send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL) < 0;
    char byte;
    // A result of 0 means that the server closed its side. While the connection is open and
    // silent, MSG_DONTWAIT makes recv return -1 at once, so the loop goes on.
    if (!ended && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0) ended = true;
  }
  ::close(fd);
  EXPECT_TRUE(ended);
  // The server must still serve a new client after cutting off the slow one.
  EXPECT_EQ(server.get("/api/session").status, 200);
}

// Beyond loopback: the printed address's token is traded once for a cookie.
TEST(ServerTokenTest, TheTokenIsTradedForACookieAndNeededEverywhere) {
  FakeRoster roster;
  korvaweb::ServerSettings settings;
  // With a token set, even the page itself is answered with 401 until the client shows the token
  // or the cookie.
  settings.token = "s3cret";
  RunningServer server(roster, settings);
  EXPECT_EQ(server.get("/").status, 401);
  EXPECT_EQ(server.get("/api/roster").status, 401);
  EXPECT_EQ(server.get("/?token=wrong").status, 401);
  const HttpAnswer traded = server.get("/?token=s3cret&x=1");
  EXPECT_EQ(traded.status, 303);
  // The redirect drops the token from the address but keeps the other parameters, so
  // "token=s3cret&x=1" becomes "x=1" and the token does not stay in the address bar.
  EXPECT_EQ(traded.header("location"), "/?x=1");
  const std::string cookie = traded.header("set-cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
  // The cookie holds a value other than the token itself, so reading it does not give the token
  // away.
  EXPECT_EQ(cookie.find("s3cret"), std::string::npos);
  // A browser sends back just the name and value, which is the part before the first semicolon;
  // the attributes after it stay behind.
  const std::string pair = cookie.substr(0, cookie.find(';'));
  // Another cookie comes first, so the server has to pick its own out of the header.
  EXPECT_EQ(server.get("/api/roster", "Cookie: other=1; " + pair + "\r\n").status, 200);
  EXPECT_EQ(server.get("/api/roster", "Cookie: korvaweb=guess\r\n").status, 401);
}

}  // namespace
}  // namespace korvaweb_test
