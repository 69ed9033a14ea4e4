// The help file viewer: shows one topic of the help file in a framed window at the position
// stored in its index entry (or given by the caller), with a key prompt on the bottom edge.
// Rows and columns from 1.
#pragma once
#include <string>
#include <string_view>

#include "console/console.h"
#include "helpfile/help_file.h"

namespace help {

using helpfile::HelpEntry;
using helpfile::RecordReader;

// A window rectangle, frame included.
struct Window {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Keeps a window from a damaged file on the screen: at least 2 x 2 cells, its top left corner
// moved onto the screen, its bottom and right edges cut at row 25 and column 80.
Window clipWindow(int top, int left, int height, int width);

// The prompt written on the bottom edge of a window whose right - left is w ("" below 18).
std::string_view promptFor(int w);

class HelpViewer {
 public:
  // latestKey is the key read by the most recent prompt; it outlives the viewer.
  HelpViewer(console::Console& con, RecordReader read, std::string& latestKey)
      : con_(con), read_(std::move(read)), latestKey_(latestKey) {}

  // Runs the steps whose letters actions holds, always in the order S (save the screen under
  // the window), D (draw), P (prompt and wait for one key), R (restore). topic becomes its
  // 8-character key; a top of 0 takes top and left from the index entry. Afterwards actions
  // holds the key of the latest prompt. Returns the window as drawn.
  Window HelpWindow(std::string& actions, std::string& topic, int top, int left);

  // Finds the entry of an 8-character key; writes "FILE NOT FOUND" at the cursor when the key
  // is missing and uses the first entry of the record where the search ended.
  HelpEntry HelpLookup(const std::string& key, int& top, int& left);
  void HelpFrame(const Window& w, int frameAttribute);
  void HelpDraw(const HelpEntry& entry, const Window& w);
  // Writes one line (tabs expanded) on row top + line, clipped to the window's inside.
  void HelpTextLine(std::string_view text, int line, const Window& w, int textAttribute);
  void HelpPrompt(const Window& w, int frameAttribute);

 private:
  console::Console& con_;
  RecordReader read_;
  std::string& latestKey_;
};

}  // namespace help
