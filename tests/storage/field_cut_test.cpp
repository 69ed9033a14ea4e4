// Texts at the edge of their field's width as a save and an append store them: a name that
// fills the field is stored whole, one character more is cut, and the neighbours stay.
#include <gtest/gtest.h>

#include "storage_fixture.h"

using storage_test::App;
using storage_test::kEditions;
using storage_test::makeRecord;
using storage_test::readFile;

TEST(FieldCut, ANameOfTheFieldsWidthIsStoredWholeAndOneMoreIsCut) {
  for (const auto* ed : kEditions) {
    SCOPED_TRACE(ed->version);
    const auto& layout = ed->layout;
    const size_t width = static_cast<size_t>(layout.width(2));
    std::string exact;
    for (size_t i = 0; i < width; ++i) exact += static_cast<char>('a' + i % 26);
    struct Case {
      std::string name;
      std::string stored;
    } cases[] = {{exact, exact},
                 {exact + "Z", exact},
                 {exact.substr(0, width - 1), exact.substr(0, width - 1) + " "}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      App a(*ed);
      a.dialogues.blankWorkingRecord(a.record);
      a.record[1] = "Y";
      a.record[2] = c.name;
      a.record[3] = "Cop";
      const std::string want = makeRecord(layout, {{1, "Y"}, {2, c.stored}, {3, "Cop"}});
      // A save of a new character, then an append of the same one behind it.
      a.data.write(a.pos(), a.record);
      int first = 0;
      ASSERT_EQ(a.data.append({a.record}, first), storage::Outcome::Done);
      EXPECT_EQ(first, 2);
      EXPECT_EQ(readFile(a.dataPath()), want + want);
      a.pos().recordNumber = 2;
      a.data.read(a.pos(), a.record);
      EXPECT_EQ(a.record[2], c.stored);
      EXPECT_EQ(a.record[3].substr(0, 4), "Cop ");
    }
  }
}
