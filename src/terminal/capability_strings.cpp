// Filling in the parameters of terminal capability strings and dropping their padding.
#include "terminal/capability_strings.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace terminal {

namespace {

// Skips from just after "%t" (with a false condition) or "%e" to where running resumes: after
// the matching "%e" when `toElse`, else after the matching "%;".
size_t skipBranch(const std::string& s, size_t i, bool toElse) {
  // Depth of conditionals opened inside the branch being skipped: their "%e" and "%;" belong to
  // them and must not end the skip.
  int level = 0;
  while (i < s.size()) {
    if (s[i] != '%' || i + 1 >= s.size()) {
      ++i;
      continue;
    }
    const char op = s[i + 1];
    // Both characters are passed together, so in "%%;" the second percent sign cannot pair with
    // the semicolon and look like an end.
    i += 2;
    if (op == '?') {
      ++level;
    } else if (op == ';') {
      // This also ends a search for "%e": a conditional without an else part resumes after its
      // "%;".
      if (level == 0) return i;
      --level;
    } else if (op == 'e' && level == 0 && toElse) {
      return i;
    }
  }
  // An unclosed conditional skips to the end of the string.
  return i;
}

bool oneOf(char c, const char* set) {
  // strchr also finds a set's terminating NUL, so a NUL character is ruled out first.
  return c != '\0' && std::strchr(set, c) != nullptr;
}

}  // namespace

// Runs the string once from left to right as a small stack program: plain characters are copied,
// "%" operators push, pop or print. With {4, 9}, "%i%p1%d;%p2%d" gives "5;10".
std::string expandParameters(const std::string& s, std::initializer_list<int> params) {
  std::array<int, 9> p{};
  size_t n = 0;
  for (int v : params)
    if (n < p.size()) p[n++] = v;
  // Both sets of variables start at zero on each call, so nothing stored by "%P" carries over to
  // the next expansion.
  std::array<int, 26> dynamicVars{};
  std::array<int, 26> staticVars{};
  std::vector<int> stack;
  auto pop = [&] {
    // An operator that finds the stack empty works with 0.
    if (stack.empty()) return 0;
    const int v = stack.back();
    stack.pop_back();
    return v;
  };
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] != '%') {
      out += s[i++];
      continue;
    }
    if (++i >= s.size()) break;
    const char op = s[i++];
    switch (op) {
      case '%':
        out += '%';
        break;
      case 'c': {
        const char c = static_cast<char>(pop());
        out += c == 0 ? '\x80' : c;
        break;
      }
      case 'p':
        if (i < s.size() && s[i] >= '1' && s[i] <= '9') stack.push_back(p[s[i++] - '1']);
        break;
      case 'P':
      case 'g':
        if (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) {
          const char v = s[i++];
          int& var = std::islower(static_cast<unsigned char>(v)) ? dynamicVars[v - 'a']
                                                                 : staticVars[v - 'A'];
          if (op == 'P')
            var = pop();
          else
            stack.push_back(var);
        }
        break;
      case '\'':
        if (i < s.size()) stack.push_back(static_cast<unsigned char>(s[i++]));
        if (i < s.size() && s[i] == '\'') ++i;
        break;
      case '{': {
        int v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
          v = v * 10 + (s[i++] - '0');
        if (i < s.size() && s[i] == '}') ++i;
        stack.push_back(v);
        break;
      }
      case 'l':
        pop();
        stack.push_back(0);  // the length of a string parameter; these take numbers only
        break;
      case 'i':
        // Changes the parameters themselves, so it affects just the "%p1" and "%p2" pushes that
        // come after it.
        ++p[0];
        ++p[1];
        break;
      case '+':
      case '-':
      case '*':
      case '/':
      case 'm':
      case '&':
      case '|':
      case '^':
      case '=':
      case '>':
      case '<':
      case 'A':
      case 'O': {
        // The right operand was pushed last and comes off first: "%p1%p2%-" with {7, 2} gives 5.
        const int b = pop();
        const int a = pop();
        int r = 0;
        switch (op) {
          case '+':
            r = a + b;
            break;
          case '-':
            r = a - b;
            break;
          case '*':
            r = a * b;
            break;
          case '/':
            r = b != 0 ? a / b : 0;
            break;
          case 'm':
            r = b != 0 ? a % b : 0;
            break;
          case '&':
            r = a & b;
            break;
          case '|':
            r = a | b;
            break;
          case '^':
            r = a ^ b;
            break;
          case '=':
            r = a == b;
            break;
          case '>':
            r = a > b;
            break;
          case '<':
            r = a < b;
            break;
          case 'A':
            r = a && b;
            break;
          case 'O':
            r = a || b;
            break;
        }
        stack.push_back(r);
        break;
      }
      case '!':
        stack.push_back(!pop());
        break;
      case '~':
        stack.push_back(~pop());
        break;
      case '?':
      case ';':
        break;
      case 't':
        // A true condition simply runs on into the branch. For "%?%p1%tA%eB%;", 1 prints A and 0
        // jumps to B.
        if (!pop()) i = skipBranch(s, i, true);
        break;
      case 'e':
        // Reached by running off the end of a branch that was taken, so the rest of the
        // conditional, further else parts included, is passed over.
        i = skipBranch(s, i, false);
        break;
      default: {
        // %[[:]flags][width[.precision]][doxXs]
        std::string format = "%";
        // Steps back to the operator character, which may itself be a flag, a digit or the
        // conversion, as the 0 in "%02d" is.
        size_t k = i - 1;
        // The colon keeps a "-" or "+" flag from being taken for the arithmetic operator, as in
        // "%:-3d".
        if (s[k] == ':') ++k;
        while (k < s.size() && oneOf(s[k], "-+# ")) format += s[k++];
        while (k < s.size() && (std::isdigit(static_cast<unsigned char>(s[k])) || s[k] == '.'))
          format += s[k++];
        // Nothing is popped or printed here, and reading resumes right after the operator
        // character.
        if (k >= s.size() || !oneOf(s[k], "doxXs")) break;
        // The stack holds integers, so "%s" prints its value in decimal rather than passing
        // snprintf an int as a pointer.
        const char conversion = s[k] == 's' ? 'd' : s[k];
        i = k + 1;
        format += conversion;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, format.c_str(), pop());
        out += buffer;
        break;
      }
    }
  }
  return out;
}

std::string withoutPadding(std::string s) {
  for (size_t at; (at = s.find("$<")) != std::string::npos;) {
    const size_t end = s.find('>', at);
    // An unclosed "$<" stays in the text; without leaving the loop here the same one would be
    // found forever.
    if (end == std::string::npos) break;
    s.erase(at, end - at + 1);
  }
  return s;
}

}  // namespace terminal
