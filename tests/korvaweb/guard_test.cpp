// The request checks as pure functions: the Host names allowed, same origin, the cookie read
// from its header and the anti-forgery tokens.
#include "guard.h"

#include <gtest/gtest.h>

namespace {

using korvaweb::HostList;

// The last argument of each list tells whether the server speaks HTTPS. A bare name stands for the
// scheme's own port, 80 or 443, so "localhost" alone passes on 80 and on 443 with HTTPS but not on
// 8470.
TEST(Guard, HostListTakesItsNamesWithThePortAndAloneOnlyOnTheSchemesPort) {
  const HostList on8470({"localhost", "127.0.0.1", "::1", "GM-Laptop.local"}, 8470, false);
  const HostList on80({"localhost"}, 80, false);
  const HostList on443({"localhost"}, 443, true);
  struct Case {
    // A reference, so the three lists above have to outlive the table.
    const HostList& list;
    const char* host;
    bool allowed;
  };
  for (const Case& c :
       {Case{on8470, "localhost:8470", true}, Case{on8470, "LOCALHOST:8470", true},
        Case{on8470, "[::1]:8470", true}, Case{on8470, "gm-laptop.local:8470", true},
        Case{on8470, "localhost", false}, Case{on8470, "localhost:8471", false},
        Case{on8470, "localhost:8470.evil", false}, Case{on8470, "evil.localhost:8470", false},
        Case{on8470, "", false}, Case{on80, "localhost", true}, Case{on80, "localhost:80", true},
        Case{on443, "localhost", true}, Case{on443, "localhost:80", false}}) {
    EXPECT_EQ(c.list.allows(c.host), c.allowed) << c.host;
  }
}

TEST(Guard, SameOriginIsTheSchemeAndHostOfThisServer) {
  EXPECT_TRUE(korvaweb::sameOrigin("http://127.0.0.1:8470", "127.0.0.1:8470", false));
  EXPECT_TRUE(korvaweb::sameOrigin("https://localhost:8470", "LocalHost:8470", true));
  EXPECT_FALSE(korvaweb::sameOrigin("http://localhost:8470", "localhost:8470", true));
  // Browsers send the word "null" for an origin they will not name, so it has to count as foreign.
  EXPECT_FALSE(korvaweb::sameOrigin("null", "localhost:8470", false));
  EXPECT_FALSE(korvaweb::sameOrigin("", "", false));
  // An Origin header has no path, so even a lone trailing slash makes the text differ.
  EXPECT_FALSE(korvaweb::sameOrigin("http://localhost:8470/", "localhost:8470", false));
}

TEST(Guard, TheCookieIsFoundByItsExactName) {
  EXPECT_EQ(korvaweb::cookieValue("a=1; korvaweb=xyz; b=2", "korvaweb"), "xyz");
  // A longer name with the same beginning comes first and must be passed over. The missing space
  // after the semicolon must not matter either.
  EXPECT_EQ(korvaweb::cookieValue("korvawebx=1;korvaweb=2", "korvaweb"), "2");
  EXPECT_EQ(korvaweb::cookieValue("xkorvaweb=1", "korvaweb"), "");
  EXPECT_EQ(korvaweb::cookieValue("", "korvaweb"), "");
}

TEST(Guard, AForgeryTokenHoldsOnlyForTheRunThatIssuedIt) {
  const korvaweb::Forgery run, other;
  const std::string token = run.issue();
  EXPECT_TRUE(run.valid(token));
  EXPECT_NE(run.issue(), token);  // one for each page
  EXPECT_FALSE(other.valid(token));
  std::string changed = token;
  // Picks a digit that surely differs from the last one, so the token is changed whatever it ended
  // in.
  changed.back() = changed.back() == '0' ? '1' : '0';
  EXPECT_FALSE(run.valid(changed));
  // This cut needs a token longer than 32 characters, because substr would otherwise return it
  // whole and it would still be valid.
  EXPECT_FALSE(run.valid(token.substr(0, 32)));
  EXPECT_FALSE(run.valid(""));
}

}  // namespace
