// The print engine: printer check, print values, start sequences, and the scan of every form
// line (field marks, printer code marks, line ends, page breaks, line-drawing translation),
// with double strike, and the caller asked after each line whether to go on.
#include "print/print_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "print/form_pair.h"
#include "print/print_values.h"
#include "text/numbers.h"

namespace print {

namespace {

// Replacements for codes 179..218; 169 and 170 become "-", 171..178 stay.
constexpr std::string_view kDrawingTable = "||||-=||==-=----|-+||====|=+=-=--==-++--";

// A number field of the field list; values too large to be meant read as -1 (no position).
int listNumber(std::string_view digits) {
  double v = text::numberValue(digits);
  if (!std::isfinite(v) || v < -1 || v > 100000) return -1;
  return static_cast<int>(v);
}

// The lines of the form text: ended by CR LF (or a lone CR or LF, as editors leave them).
std::vector<std::string> formLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// A printer form file larger than this is damaged; reading it whole could exhaust memory.
constexpr long long kFormFileLimit = 1 << 20;

// A form file's bytes. A file too large to be a form fails as a missing one does: the trap
// gets "file not found", and a retry looks at the file again.
std::string readFormFile(platform::Files& files, const std::string& name) {
  platform::RandomFile file(files, name, 1, platform::RandomFile::Lock::None,
                            platform::RandomFile::Access::ReadOnly);
  long long length = file.length();
  while (length > kFormFileLimit) {
    files.trap().raise(platform::err::FileNotFound);
    length = file.length();
  }
  return file.readAt(0, static_cast<size_t>(length));
}

struct FormFiles {
  std::string text;       // .FRM
  std::string fieldList;  // .VAR, without the fingerprint of its form text
};

// The two form files. A field list built with another form text (one file of a new pair beside
// one of an old pair, as a replacement stopped halfway leaves them) is never printed with: the
// trap gets "data base needs repair" with both names, and a retry reads both again.
FormFiles readFormPair(platform::Files& files, const std::string& name) {
  const std::string frm = name + ".FRM", var = name + ".VAR";
  for (;;) {
    FormFiles form{readFormFile(files, frm), readFormFile(files, var)};
    std::string_view records;
    if (checkFormPair(form.text, form.fieldList, records) != FormPair::Mixed) {
      form.fieldList = std::string(records);
      return form;
    }
    files.trap().raise(
        platform::err::DataBaseNeedsRepair,
        {frm + " and " + var, "were not built together:", "build them again with formbuild."});
  }
}

// One printout's scan state: the field list, the mark count and the adjusted printer codes.
class FormScanner {
 public:
  FormScanner(const editions::WorkingRecord& record, const PrinterSettings& settings,
              std::string fieldList)
      : record_(record), fieldList_(std::move(fieldList)) {
    graphics_ = settings.printerGraphics == "Y";
    doubleStrike_ = settings.printerDoubleStrike == "Y";
    for (int n = 1; n <= 6; ++n) {
      codes_[n] = settings.printerCodes[n];
      std::replace(codes_[n].begin(), codes_[n].end(), '\0', ' ');
      codes_[n] += ' ';
    }
  }

  // The bytes a form line sends: the line, its overstrike and line ends, or for a page break
  // carriage return and form feed.
  std::string scan(const std::string& formLine) {
    std::string text = formLine + "\x01\x01";
    std::string over(text.size(), ' ');
    bool feed = true;
    size_t i = 0;
    for (; i < text.size(); ++i) {
      auto c = static_cast<unsigned char>(text[i]);
      if (c == mark::EndOfLine) break;
      if (c == mark::NoFeed) {
        feed = false;
        break;
      }
      if (c == mark::PageBreak) return "\r\f";
      if (c == mark::Field) {
        i = substitute(text, over, i);
      } else if (c >= mark::FirstCode && c <= mark::LastCode) {
        const std::string& code = codes_[c - mark::FirstCode + 1];
        text.replace(i, 1, code);
        over.replace(i, 1, code);
        i += code.size() - 1;
      } else if (c >= mark::FirstDrawing && c <= mark::LastDrawing && !graphics_) {
        text[i] = translateDrawing(c);
      }
    }
    // A value that ran past both appended end marks ends the line where the text ends.
    text.resize(std::min(i, text.size()));
    over.resize(text.size());
    std::string out = text + '\r';
    if (doubleStrike_) out += over + '\r';
    if (feed) out += '\n';
    return out;
  }

 private:
  // Writes the next field value over the line from position i; returns the position of its
  // last character, so that scanning goes on behind it.
  size_t substitute(std::string& text, std::string& over, size_t i) {
    std::string value = nextValue();
    if (value.empty()) {
      // An empty value leaves a blank, not the mark character, on the paper.
      text[i] = ' ';
      return i;
    }
    for (size_t j = 0; j < value.size() && i + j < text.size(); ++j)
      text[i + j] = over[i + j] = value[j];
    return i + value.size() - 1;
  }

  // The value for the next field mark. A mark without a field list record, or whose record
  // names no record field, has an empty value.
  std::string nextValue() {
    size_t offset = static_cast<size_t>(markCount_++) * kFieldListRecordLength;
    if (offset >= fieldList_.size()) return "";
    std::string bytes = fieldList_.substr(offset, kFieldListRecordLength);
    bytes.resize(kFieldListRecordLength, ' ');
    FieldListRecord f = parseFieldListRecord(bytes);
    if (f.fieldNumber < 0 || f.fieldNumber >= static_cast<int>(record_.size())) return "";
    std::string value = record_[f.fieldNumber];
    if (f.format != "  ") value = formatValue(std::move(value), f.format);
    if (f.cutStart > 0) {
      size_t start = static_cast<size_t>(f.cutStart - 1);
      value = start >= value.size()
                  ? ""
                  : value.substr(start, static_cast<size_t>(std::max(f.cutLength, 0)));
    }
    std::replace(value.begin(), value.end(), '\0', ' ');
    return value;
  }

  const editions::WorkingRecord& record_;
  std::string fieldList_;
  std::array<std::string, 7> codes_;
  bool graphics_ = false;
  bool doubleStrike_ = false;
  int markCount_ = 0;
};

}  // namespace

FieldListRecord parseFieldListRecord(std::string_view b) {
  FieldListRecord f;
  f.fieldNumber = listNumber(b.substr(0, 3));
  f.cutStart = listNumber(b.substr(3, 2));
  f.cutLength = listNumber(b.substr(5, 2));
  f.format = std::string(b.substr(7, 2));
  return f;
}

char translateDrawing(unsigned char code) {
  if (code < 171) return '-';
  if (code < 179) return static_cast<char>(code);
  return kDrawingTable[code - 179];
}

std::string formatValue(std::string value, std::string_view format) {
  if (format == "N1" || format == "N2" || format == "N3") {
    const int groups = format[1] - '0';
    const long long length = static_cast<long long>(value.size());
    const double v = text::numberValue(value);
    for (int k = 1; k <= groups; ++k) {
      const char separator = v >= std::pow(10.0, 3 * k) ? ',' : ' ';
      // A value shorter than its groups gets the separator in front of all of it.
      size_t head = static_cast<size_t>(std::max(0LL, length - 3 * k));
      size_t tail = std::min(value.size(), static_cast<size_t>(4 * k - 1));
      value = value.substr(0, head) + separator + value.substr(value.size() - tail);
    }
    return value;
  }
  if (!value.empty() && value[0] == ' ') return " ";
  return value;
}

bool printerSelected(const PrinterSettings& settings) {
  return std::any_of(
      settings.printerCodes.begin() + 1, settings.printerCodes.end(), [](const std::string& code) {
        return std::any_of(code.begin(), code.end(), [](char c) { return c != ' ' && c != '\0'; });
      });
}

PrintOutcome PrintNpc(PrintContext& ctx, editions::WorkingRecord& record,
                      const PrinterSettings& settings, const std::string& printFormName) {
  if (!printerSelected(settings)) return PrintOutcome::NoPrinter;
  writePrintValues(record, ctx.edition);

  platform::Printer printer(ctx.files, ctx.printer);
  printer.send(settings.printerCodes[1] + settings.printerCodes[3] + settings.printerCodes[6]);

  FormFiles form = readFormPair(ctx.files, printFormName);
  FormScanner scanner(record, settings, std::move(form.fieldList));
  PrintOutcome outcome = PrintOutcome::Printed;
  for (const std::string& line : formLines(form.text)) {
    printer.send(scanner.scan(line));
    if (ctx.progress && !ctx.progress->carryOn()) {
      outcome = PrintOutcome::Stopped;
      break;
    }
  }
  printer.finish();
  return outcome;
}

}  // namespace print
