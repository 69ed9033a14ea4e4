// The print engine without a screen: the printer check, the outcome it reports and the
// progress callback that may stop it between lines.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/platform.h"
#include "print/print_engine.h"
#include "support/capture_printer.h"
#include "support/fixed_clock.h"
#include "support/test_support.h"

using namespace std::string_literals;

namespace {

TEST(PrintCore, PrinterSelectedOnlyBySequencesOneToTen) {
  struct Case {
    int sequence;
    std::string code;
    bool selected;
  } cases[] = {
      {1, "\x1b@", true},  {10, "\0\0\0\x0f"s, true},
      {5, "   ", false},   {5, "\0\0\0\0\0\0\0"s, false},
      {0, "\x1b@", false}, {3, " \0 "s, false},
  };
  for (const Case& c : cases) {
    print::PrinterSettings settings;
    settings.printerCodes[static_cast<size_t>(c.sequence)] = c.code;
    EXPECT_EQ(print::printerSelected(settings), c.selected) << c.sequence;
  }
}

// Stops after the given number of lines and counts the questions.
class StopAfter : public print::PrintProgress {
 public:
  explicit StopAfter(int lines) : left_(lines) {}
  bool carryOn() override {
    ++asked;
    return --left_ > 0;
  }
  int asked = 0;

 private:
  int left_;
};

struct Core {
  testing_support::TempDir dir;
  testing_support::ChangeDir cd{dir.path()};
  testing_support::FixedClock clock;
  platform::Platform plat{platform::realFileSystem(), clock};
  testing_support::CapturePrinter printer;
  print::PrinterSettings settings;
  editions::WorkingRecord record;

  Core() {
    std::ofstream(dir.file("F.FRM"), std::ios::binary) << "one\r\ntwo\r\nthree\r\n";
    std::ofstream(dir.file("F.VAR"), std::ios::binary);
    settings.printerCodes[1] = "S";
    record[13] = "10";
  }
  print::PrintOutcome print(print::PrintProgress* progress) {
    print::PrintContext ctx{plat.files, printer, print::kPrint20, progress};
    return print::PrintNpc(ctx, record, settings, "F");
  }
};

TEST(PrintCore, OutcomeAndProgress) {
  {
    Core c;
    EXPECT_EQ(c.print(nullptr), print::PrintOutcome::Printed);
    EXPECT_EQ(c.printer.received, "Sone\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(c.record[102], "50");  // the print values are written
  }
  {
    Core c;
    StopAfter stop(2);
    EXPECT_EQ(c.print(&stop), print::PrintOutcome::Stopped);
    EXPECT_EQ(stop.asked, 2);
    EXPECT_EQ(c.printer.received, "Sone\r\ntwo\r\n");
    EXPECT_FALSE(c.printer.isOpen);
  }
  {
    Core c;
    StopAfter never(100);
    EXPECT_EQ(c.print(&never), print::PrintOutcome::Printed);
    EXPECT_EQ(never.asked, 3);
  }
  {
    // Without a printer type nothing is opened or sent and the record keeps its values.
    Core c;
    c.settings.printerCodes[1].clear();
    StopAfter stop(1);
    EXPECT_EQ(c.print(&stop), print::PrintOutcome::NoPrinter);
    EXPECT_EQ(stop.asked, 0);
    EXPECT_EQ(c.printer.opens, 0);
    EXPECT_EQ(c.printer.received, "");
    EXPECT_EQ(c.record[102], "");
  }
}

}  // namespace
