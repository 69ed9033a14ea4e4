// Console model, boxes and save areas.
#include <gtest/gtest.h>

#include "console/boxes.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "support/test_support.h"

using namespace console;
using testing_support::HeadlessConsole;
using testing_support::rowText;
using testing_support::textAt;

// Exercises the console model without a real terminal. Text and boxes are written into an
// in-memory frame of 25 rows and 80 columns, which the tests read back cell by cell, while a
// headless terminal supplies scripted keys and counts the frames it is sent. The box tests also
// check that the screen below a box is saved on opening and comes back on closing, which depends
// on buffer numbers and on the order of closing.
TEST(Cp437, RoundTripsEveryByte) {
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    EXPECT_EQ(cp437::fromUtf8(cp437::toUtf8(one)), one) << b;
  }
  EXPECT_EQ(cp437::fromUtf8("Σ ß Ω"), "\xE4 \xE1 \xEA");
  // The euro sign has no place in code page 437 and turns into a question mark.
  EXPECT_EQ(cp437::fromUtf8("€"), "?");
}

TEST(Console, PrintWrapsAndNeverScrolls) {
  HeadlessConsole h;
  h.con.SetColors(15, 1);
  // Three cells are left on the last row, so "abc" fills columns 78 to 80 and "def" is dropped;
  // row 1 staying blank shows it did not wrap to the top.
  h.con.Locate(25, 78);
  h.con.Print("abcdef");
  EXPECT_EQ(rowText(h.con, 25).substr(77), "abc");
  EXPECT_EQ(textAt(h.con, 1, 1, 3), "   ");
  // x and y fill columns 79 and 80, z wraps to row 4, and the line end then moves the cursor to
  // row 5.
  h.con.Locate(3, 79);
  h.con.PrintLine("xyz");
  EXPECT_EQ(h.con.CursorRow(), 5);
  EXPECT_EQ(h.con.CursorCol(), 1);
  EXPECT_EQ(h.con.cell(4, 1).ch, 'z');
  EXPECT_EQ(h.con.cell(4, 1).attr, 0x1F);
}

TEST(Console, LocateVisibilityOnlyMovesNothing) {
  HeadlessConsole h;
  h.con.Locate(7, 9);
  h.con.Locate(std::nullopt, std::nullopt, 1);
  EXPECT_EQ(h.con.CursorRow(), 7);
  EXPECT_EQ(h.con.CursorCol(), 9);
  EXPECT_TRUE(h.con.frame().cursorVisible);
}

TEST(Console, AttributesMaskAndBlink) {
  // Background 9 is cut to its low three bits, giving 1 and so 0x1F.
  EXPECT_EQ(makeAttribute(15, 9), 0x1F);
  // 28 is 16 + 12: the 16 becomes the blink bit 0x80 and 12 stays as the colour 0x0C.
  EXPECT_EQ(makeAttribute(28, 0), 0x8C);
}

TEST(Console, KeysAndFramesBetweenReads) {
  HeadlessConsole h;
  h.keys("a<F1>");
  h.con.Print("x");
  EXPECT_EQ(h.con.ReadKey(), 'a');
  EXPECT_EQ(h.terminal.frames, 1);
  // F1 reads as a zero character, and the empty poll after it shows that no second half of the key
  // is left waiting.
  EXPECT_EQ(h.con.ReadKey(), '\0');
  EXPECT_EQ(h.con.PollKey(), "");
  EXPECT_THROW(h.con.WaitKey(), testing_support::ScriptExhausted);
}

TEST(Console, NextKeyShowsTheModelThenTakesWholeKeyStrings) {
  HeadlessConsole h;
  h.keys("a<F1>");
  h.con.Print("x");
  EXPECT_EQ(h.con.nextKey(), "a");
  EXPECT_EQ(h.terminal.frames, 1);
  EXPECT_EQ(h.terminal.last.at(1, 1).ch, 'x');
  EXPECT_EQ(h.con.nextKey(), keys::KeyF1);
  EXPECT_EQ(h.terminal.frames, 1) << "nothing new to show";
  EXPECT_THROW(h.con.nextKey(), testing_support::ScriptExhausted);
}

TEST(Console, EmptyingTheKeyboardBufferDropsKeysWithoutAFrame) {
  HeadlessConsole h;
  // Keys wait in two places, the terminal and the console's own pushed-back keys, and both have to
  // be emptied.
  h.terminal.typeAhead({"a", "b"});
  h.con.pushBack("c");
  h.con.Print("half a screen");
  h.con.emptyKeyboardBuffer();
  EXPECT_EQ(h.terminal.frames, 0);
  // The keys are gone; a poll is a progress point, which sends the frame.
  EXPECT_EQ(h.con.PollKey(), "");
  EXPECT_EQ(h.terminal.frames, 1);
  EXPECT_EQ(h.terminal.last.at(1, 1).ch, 'h');
}

// The model the program ends with reaches the terminal, although the frame throttle may have held
// back the last change at a progress point.
TEST(Console, WhatTheModelHoldsWhenTheConsoleGoesAwayIsShown) {
  // Declared outside the block so that it outlives the console and still holds the frame sent when
  // the console is destroyed.
  testing_support::HeadlessTerminal terminal;
  {
    Console con(terminal);
    con.Print("menu");
    con.flush();
    con.Locate(12, 30);
    con.Print("Please Wait");
    con.progress();
  }
  EXPECT_EQ(testing_support::frameText(terminal.last, 12, 30, 11), "Please Wait");
  EXPECT_EQ(testing_support::frameText(terminal.last, 1, 1, 4), "menu");
  // Nothing new: no frame more.
  const int frames = terminal.frames;
  {
    Console con(terminal);
    con.flush();
  }
  // The one extra frame is the new console's flush; its destruction adds none.
  EXPECT_EQ(terminal.frames, frames + 1);
}

TEST(MessageBox, GeometryAndCentring) {
  HeadlessConsole h;
  ColorSet colors;
  MessageLines lines{};
  lines[2] = "Please Wait";
  lines[4] = "Press Any Key To Continue";
  MessageBox(h.con, 1, lines, 1, colors, 10, 10);
  // The longest line has 25 characters; a blank on both sides and the two edges make 29. "Please
  // Wait" has 11, leaving (27 - 11) / 2 = 8 blanks in front, so its P stands in column 10 + 1 + 8
  // = 19.
  EXPECT_EQ(textAt(h.con, 10, 10, 29), "┌───────────────────────────┐");
  EXPECT_EQ(textAt(h.con, 12, 10, 29), "│        Please Wait        │");
  EXPECT_EQ(textAt(h.con, 11, 10, 29), "│                           │");
  EXPECT_EQ(textAt(h.con, 15, 10, 29), "└───────────────────────────┘");
  EXPECT_EQ(h.con.cell(12, 19).ch, 'P');
  EXPECT_EQ(h.con.cell(12, 19).attr, 0x70);
  EXPECT_EQ(h.con.cell(10, 39).ch, ' ');
}

TEST(MessageBox, NestedBoxesRestoreInReverseOrder) {
  HeadlessConsole h;
  ColorSet colors;
  h.con.SetColors(14, 1);
  for (int r = 1; r <= 25; ++r) {
    h.con.Locate(r, 1);
    // A different letter on each row makes a row restored to the wrong place visible.
    h.con.Print(std::string(80, static_cast<char>('A' + r % 26)));
  }
  const platform::Frame before = h.con.frame();
  MessageLines a{}, b{};
  a[1] = "first box";
  a[2] = "a longer second line";
  b[2] = "Disk Full or Non-Sharable Drive";
  b[4] = "x";
  MessageBox(h.con, 1, a, 1, colors, 8, 5);
  MessageBox(h.con, 3, b, 1, colors, 10, 10);
  // Closing with the centred (longer) lines still uses the remembered width.
  MessageBox(h.con, 3, b, 0, colors, 10, 10);
  // The first box closes last: the area saved for the second one contains part of the first box,
  // so the opposite order would put that part back on the screen.
  MessageBox(h.con, 1, a, 0, colors, 8, 5);
  EXPECT_EQ(h.con.frame().cells, before.cells);
  EXPECT_TRUE(a[1].empty() && b[2].empty());
}

TEST(MessageBox, BufferNumbersShareAreas) {
  HeadlessConsole h;
  ColorSet colors;
  MessageLines one{}, other{};
  one[1] = "one";
  other[1] = "two";
  MessageBox(h.con, 7, one, 1, colors, 1, 1);  // 7 is treated as 1
  MessageBox(h.con, 4, other, 1, colors, 5, 5);
  SaveRegion(h.con, 5, 20, 20, 20, 20);  // 5 shares the area of 3 and 4: overwrites it
  MessageBox(h.con, 1, one, 0, colors, 1, 1);
  EXPECT_EQ(h.con.cell(1, 1).ch, ' ');
  EXPECT_EQ(h.con.cell(5, 5).ch, static_cast<unsigned char>(cp437::fromUtf8("┌")[0]));
}

TEST(PaintAttributes, Modes) {
  HeadlessConsole h;
  h.con.SetColors(7, 0);
  h.con.Locate(1, 79);
  h.con.Print("abc");
  // A length of 0 paints nothing.
  PaintAttributes(h.con, 1, 79, 0x1E, 0, 0);
  EXPECT_EQ(h.con.cell(1, 79).attr, 0x07);
  PaintAttributes(h.con, 1, 79, 0x1E, 3, 0);
  EXPECT_EQ(h.con.cell(2, 1).attr, 0x1E);
  EXPECT_EQ(h.con.cell(2, 1).ch, 'c');
  // Mode 1 replaces the background and keeps the foreground, 0x1E to 0x4E; mode 2 below does the
  // reverse, 0x4E to 0x42.
  PaintAttributes(h.con, 1, 79, 0x40, 1, 1);
  EXPECT_EQ(h.con.cell(1, 79).attr, 0x4E);
  PaintAttributes(h.con, 1, 79, 0x02, 1, 2);
  EXPECT_EQ(h.con.cell(1, 79).attr, 0x42);
}

TEST(FrameRow, EdgesAroundTheFill) {
  using namespace cp437::literals;
  EXPECT_EQ(frameRow("╔"_cp, "═"_cp, 3, "╗"_cp), "╔═══╗"_cp);
  EXPECT_EQ(frameRow("┌──Note"_cp, "─"_cp, 2, "┐"_cp), "┌──Note──┐"_cp);
  EXPECT_EQ(frameRow("│"_cp, " ", 0, "│"_cp), "││"_cp);
  EXPECT_EQ(frameRow("│"_cp, " ", -4, "│"_cp), "││"_cp);
}

TEST(DoubleBox, Frame) {
  HeadlessConsole h;
  DoubleBox(h.con, 2, 3, 4, 7, 0x1F);
  EXPECT_EQ(textAt(h.con, 2, 3, 5), "╔═══╗");
  EXPECT_EQ(textAt(h.con, 3, 3, 5), "║   ║");
  EXPECT_EQ(textAt(h.con, 4, 3, 5), "╚═══╝");
  EXPECT_EQ(h.con.cell(3, 4).attr, 0x1F);
}

TEST(FixedMessageBox, Layout) {
  HeadlessConsole h;
  ColorSet colors;
  MessageLines lines{};
  lines[2] = "Processing occurring";
  lines[4] = "Please Wait";
  FixedMessageBox(h.con, colors, lines);
  // The box spans columns 10 to 70, 59 inside: 20 characters leave 19 blanks in front, so the text
  // starts at 11 + 19 = 30.
  EXPECT_EQ(h.con.cell(12, 30).ch, 'P');
  EXPECT_EQ(h.con.cell(14, 35).ch, 'P');
  EXPECT_EQ(textAt(h.con, 15, 10, 1), "└");
  EXPECT_EQ(textAt(h.con, 15, 70, 1), "┘");
  EXPECT_TRUE(lines[2].empty());
  RestoreBlock(h.con, 10, 10, 15, 70);
  EXPECT_EQ(h.con.cell(12, 30).ch, ' ');
}
