// Building printer forms from their sources and back.
#include "print/form_source.h"

#include <cstdio>

#include "platform/cp437.h"
#include "print/form_pair.h"
#include "print/print_engine.h"
#include "text/numbers.h"
#include "text/utf8.h"

namespace print {

namespace {

// Translates line by line between a readable source and the form text with its field list.
// buildForm turns each source line into code page 437 bytes, adds one field list record for each
// field mark it writes, and closes the list with the fingerprint of the finished text. formSource
// splits that fingerprint off and takes the records in the same order as it meets the marks. Both
// collect problems and carry on, so their output is complete only when they return true.
bool isMarkCode(unsigned char c) {
  return c == mark::EndOfLine || (c >= mark::Field && c <= mark::PageBreak);
}

// The engine ends a line at its first end-of-line, no-feed or page break mark and never reaches
// a field mark behind it, so such a mark takes no field list record.
constexpr const char* kUnreachedField =
    "a field after a page break, end-of-line or no-feed mark on the same line is never printed";

bool endsLine(unsigned char c) {
  return c == mark::EndOfLine || c == mark::NoFeed || c == mark::PageBreak;
}

std::string lineProblem(int line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

// "digits" as a number in [low, high], or -1.
int boundedNumber(std::string_view digits, int low, int high) {
  const auto v = text::digitsValue(digits, 3);
  // -1 can stand for failure because no caller's range goes below 0.
  return v && *v >= low && *v <= high ? *v : -1;
}

// The code page 437 byte of the UTF-8 character at `i`, advancing `i` past it.
bool nextCharacter(std::string_view line, size_t& i, unsigned char& byte) {
  const size_t start = i;
  // The index moves on even when the conversion fails, so buildForm can quote the character and
  // continue behind it.
  i += text::readUtf8(line.substr(i)).length;
  std::string_view ch = line.substr(start, i - start);
  std::string converted = cp437::fromUtf8(ch);
  // A "?" in the result counts as a failed conversion unless the source itself has a "?".
  if (converted.size() != 1 || (converted == "?" && ch != "?")) return false;
  byte = static_cast<unsigned char>(converted[0]);
  return true;
}

// The characters of UTF-8 text: a placeholder's width counts characters, not bytes.
size_t characterCount(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += text::readUtf8(s.substr(i)).length) ++n;
  return n;
}

// A format code as written in a source (code page 437 characters as UTF-8) as its two bytes;
// "" when a character is not in the code page.
std::string formatBytes(std::string_view written) {
  std::string bytes;
  unsigned char byte = 0;
  for (size_t i = 0; i < written.size();) {
    if (!nextCharacter(written, i, byte)) return "";
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

// Why a format code of a field list cannot stand in a placeholder, or "": a blank at its end
// would read as the placeholder's width, a "}" would close it, and a zero byte shows as a
// blank. Every other byte is written as its code page character (a carriage return as "♪").
std::string unwritableFormat(std::string_view format) {
  // Two blanks mean no format code; fieldSpecText leaves them out, so they never reach a
  // placeholder.
  if (format == "  ") return "";
  if (format.back() == ' ') return "ends in a blank";
  if (format.find('}') != std::string_view::npos) return "holds a \"}\"";
  if (format.find('\0') != std::string_view::npos) return "holds a zero byte";
  return "";
}

// A field placeholder's spec "N[:S,L][/FF]".
bool parseFieldSpec(std::string_view spec, FieldListRecord& f) {
  // The format is split off at the first slash before the colon is looked for, so it may itself
  // hold "/", ":" or ",": "5//:" is field 5 with the format "/:".
  size_t slash = spec.find('/');
  if (slash != std::string_view::npos) {
    f.format = formatBytes(spec.substr(slash + 1));
    if (f.format.size() != 2 || f.format == "  ") return false;
    spec = spec.substr(0, slash);
  }
  size_t colon = spec.find(':');
  if (colon != std::string_view::npos) {
    std::string_view cut = spec.substr(colon + 1);
    size_t comma = cut.find(',');
    if (comma == std::string_view::npos) return false;
    // A cut starts at 1 because a start of 0 in the record means no cut. The upper limit of 99
    // fits the record's two columns.
    f.cutStart = boundedNumber(cut.substr(0, comma), 1, 99);
    f.cutLength = boundedNumber(cut.substr(comma + 1), 0, 99);
    if (f.cutStart < 0 || f.cutLength < 0) return false;
    spec = spec.substr(0, colon);
  }
  f.fieldNumber = boundedNumber(spec, 0, 200);
  return f.fieldNumber >= 0;
}

std::string fieldListBytes(const FieldListRecord& f) {
  char buf[16];
  // The columns 3 + 2 + 2 and the two format bytes make the 9-byte record: {8:3,4/N2} gives "  8 3
  // 4N2". The ranges checked in parseFieldSpec keep each number within its column; a wider one
  // would shift every record after it.
  std::snprintf(buf, sizeof buf, "%3d%2d%2d", f.fieldNumber, f.cutStart, f.cutLength);
  return buf + f.format;
}

std::string fieldSpecText(const FieldListRecord& f) {
  std::string s = std::to_string(f.fieldNumber);
  if (f.cutStart > 0) s += ":" + std::to_string(f.cutStart) + "," + std::to_string(f.cutLength);
  if (f.format != "  ") s += "/" + cp437::toUtf8(f.format);
  return s;
}

}  // namespace

bool buildForm(std::string_view source, const editions::RecordLayout* layout, BuiltForm& out,
               std::vector<std::string>& problems) {
  out = {};
  problems.clear();
  int lineNumber = 0;
  while (!source.empty()) {
    size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    source = end == std::string_view::npos ? std::string_view{} : source.substr(end + 1);
    // Comment lines are counted too, so that the numbers in problems are those of the source.
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty() && line[0] == '#') continue;
    std::string bytes;
    bool ended = false;
    for (size_t i = 0; i < line.size();) {
      // Tested before the single brace, which would otherwise open a placeholder here.
      if (line.substr(i, 2) == "{{") {
        bytes += '{';
        i += 2;
        continue;
      }
      if (line[i] == '{') {
        size_t close = line.find('}', i);
        if (close == std::string_view::npos) {
          problems.push_back(lineProblem(lineNumber, "a placeholder is not closed"));
          // Without a closing brace the rest of the line cannot be told apart, so it is skipped;
          // later lines are still checked.
          break;
        }
        std::string_view inner = line.substr(i + 1, close - i - 1);
        // The width includes both braces: {25/BS} is 7 characters and becomes the mark and 6
        // blanks.
        const size_t width = characterCount(line.substr(i, close - i + 1));
        i = close + 1;
        size_t last = inner.find_last_not_of(' ');
        std::string_view spec = last == std::string_view::npos ? "" : inner.substr(0, last + 1);
        // Only field placeholders may be widened; the others stand for one byte or none, so blanks
        // inside them are not accepted.
        const bool padded = spec.size() != inner.size();
        if (spec.empty() && !padded) continue;
        if (spec.size() == 2 && spec[0] == 'P' && spec[1] >= '1' && spec[1] <= '6' && !padded) {
          bytes += static_cast<char>(mark::FirstCode + (spec[1] - '1'));
          continue;
        }
        if ((spec == "EOL" || spec == "NOFEED" || spec == "PAGE") && !padded) {
          bytes += static_cast<char>(spec == "EOL"      ? mark::EndOfLine
                                     : spec == "NOFEED" ? mark::NoFeed
                                                        : mark::PageBreak);
          ended = true;
          continue;
        }
        FieldListRecord f;
        if (!parseFieldSpec(spec, f)) {
          problems.push_back(
              lineProblem(lineNumber, "unknown placeholder {" + std::string(inner) + "}"));
          continue;
        }
        // Refused before a record is written, because the engine would not use it up and later
        // marks would get the wrong records.
        if (ended) {
          problems.push_back(lineProblem(lineNumber, kUnreachedField));
          continue;
        }
        // A cut limits the value, so its length counts instead of the field's width: {8:3,4} has 7
        // columns and needs 4.
        int room = f.cutStart > 0 ? f.cutLength : (layout ? layout->width(f.fieldNumber) : 0);
        if (layout && static_cast<int>(width) < room)
          problems.push_back(lineProblem(lineNumber, "{" + std::string(spec) + "} needs " +
                                                         std::to_string(room) + " columns"));
        bytes += static_cast<char>(mark::Field);
        bytes.append(width - 1, ' ');
        // Written together with its mark, since nothing but the order links the two: the third
        // mark reads the third record.
        out.fieldList += fieldListBytes(f);
        continue;
      }
      unsigned char byte = 0;
      size_t at = i;
      if (!nextCharacter(line, i, byte)) {
        problems.push_back(lineProblem(lineNumber, "\"" + std::string(line.substr(at, i - at)) +
                                                       "\" is not in code page 437"));
      } else if (isMarkCode(byte)) {
        problems.push_back(lineProblem(lineNumber, "\"" + std::string(line.substr(at, i - at)) +
                                                       "\" is a mark code; use a placeholder"));
      } else if (byte == 0 || byte == '\r') {
        // A raw zero byte or carriage return in a line: the form could hold it, but no source
        // could show it again.
        problems.push_back(lineProblem(lineNumber, "a control code no source can hold"));
      } else {
        bytes += static_cast<char>(byte);
      }
    }
    out.text += bytes + "\r\n";
  }
  // The hash covers the whole text, so this must follow the last line; any later change to the
  // text makes the pair Mixed.
  out.fieldList += fingerprintRecords(out.text);
  return problems.empty();
}

bool formSource(const BuiltForm& form, std::string& source, std::vector<std::string>& problems) {
  source.clear();
  problems.clear();
  size_t markCount = 0;
  int lineNumber = 0;
  std::string_view text = form.text, fieldList;
  // An unmarked list is accepted. A mixed pair is still read to the end, so that its other
  // problems are reported too.
  if (checkFormPair(form.text, form.fieldList, fieldList) == FormPair::Mixed)
    problems.push_back("the field list was built with another form text");
  while (!text.empty()) {
    // Only CR LF ends a line here; a lone CR or LF stays in the line and is reported below as a
    // control code.
    size_t end = text.find("\r\n");
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 2);
    ++lineNumber;
    // Without the empty placeholder buildForm would drop this line as a comment.
    std::string out = !line.empty() && line[0] == '#' ? "{}" : "";
    bool ended = false;
    for (size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      if (c == mark::Field && ended) {
        problems.push_back(lineProblem(lineNumber, kUnreachedField));
        continue;
      }
      ended = ended || endsLine(c);
      if (c == mark::Field) {
        // The count goes up even when the record is missing or refused, so the marks after it keep
        // their own records.
        size_t offset = markCount++ * kFieldListRecordLength;
        // A partial record at the end does not count: with 20 bytes the third mark would need
        // bytes 18 to 26 and is reported.
        if (offset + kFieldListRecordLength > fieldList.size()) {
          problems.push_back(lineProblem(lineNumber, "a field mark has no field list record"));
          continue;
        }
        const FieldListRecord record =
            parseFieldListRecord(fieldList.substr(offset, kFieldListRecordLength));
        if (const std::string why = unwritableFormat(record.format); !why.empty()) {
          problems.push_back(lineProblem(lineNumber, "the format code \"" +
                                                         cp437::toUtf8(record.format) + "\" " +
                                                         why + "; no source can hold it"));
          continue;
        }
        std::string spec = "{" + fieldSpecText(record);
        size_t blanks = 0;
        while (i + 1 + blanks < line.size() && line[i + 1 + blanks] == ' ') ++blanks;
        const size_t specWidth = characterCount(spec);
        // The spec has its opening brace but not the closing one, which takes the mark's own
        // column. "{25/BS" is 6 wide and needs 6 blanks; with 9 blanks, 3 go in before the brace
        // and the placeholder fills the same 10 columns.
        if (specWidth > blanks) {
          problems.push_back(lineProblem(lineNumber, "no room for " + spec + "}"));
          continue;
        }
        out += spec + std::string(blanks - specWidth, ' ') + "}";
        // These blanks are now part of the placeholder; writing them again would widen the line.
        i += blanks;
      } else if (c >= mark::FirstCode && c <= mark::LastCode) {
        out += "{P" + std::to_string(c - mark::FirstCode + 1) + "}";
      } else if (c == mark::EndOfLine) {
        out += "{EOL}";
      } else if (c == mark::NoFeed) {
        out += "{NOFEED}";
      } else if (c == mark::PageBreak) {
        out += "{PAGE}";
      } else if (c == '{') {
        out += "{{";
      } else if (c == 0 || c == '\r' || c == '\n') {
        problems.push_back(lineProblem(lineNumber, "a control code no source can hold"));
      } else {
        out += cp437::toUtf8(line.substr(i, 1));
      }
    }
    source += out + "\n";
  }
  return problems.empty();
}

}  // namespace print
