// The help file viewer: lookup, frame, text lines with tabs, prompt, save and restore.
#include "help/help_viewer.h"

#include <algorithm>

#include "console/boxes.h"

namespace help {

// The corner is settled first, at most one row and column short of the far edges, so two cells
// remain and each size clamp has a valid range. With top 20 and height 10 on 25 rows, six rows
// remain and bottom becomes 25.
Window clipWindow(int top, int left, int height, int width) {
  Window w;
  w.top = std::clamp(top, 1, console::kRows - 1);
  w.left = std::clamp(left, 1, console::kCols - 1);
  w.bottom = w.top + std::clamp(height, 2, console::kRows - w.top + 1) - 1;
  w.right = w.left + std::clamp(width, 2, console::kCols - w.left + 1) - 1;
  return w;
}

// The long text has 31 characters and just fits the 31 columns between the corners at w = 32; the
// short one has 17 and needs w = 18.
std::string_view promptFor(int w) {
  if (w >= 32) return " Press any key to continue ... ";
  if (w >= 18) return " Press a key ... ";
  return "";
}

Window HelpViewer::HelpWindow(std::string& actions, std::string& topic, int top, int left) {
  topic = helpfile::topicKey(topic);
  const HelpEntry entry = HelpLookup(topic, top, left);
  // Must follow HelpLookup, which may have replaced top and left through its reference parameters.
  const Window w = clipWindow(top, left, entry.height, entry.width);
  const bool save = actions.find('S') != std::string::npos;
  const bool draw = actions.find('D') != std::string::npos;
  const bool prompt = actions.find('P') != std::string::npos;
  const bool restore = actions.find('R') != std::string::npos;
  if (save) console::SaveBlock(con_, w.top, w.left, w.bottom, w.right);
  if (draw) HelpDraw(entry, w);
  if (prompt) HelpPrompt(w, entry.frameAttribute);
  if (restore) console::RestoreBlock(con_, w.top, w.left, w.bottom, w.right);
  actions = latestKey_;
  return w;
}

HelpEntry HelpViewer::HelpLookup(const std::string& key, int& top, int& left) {
  HelpEntry e = helpfile::findEntry(read_, key);
  if (!e.found) con_.PrintLine("FILE NOT FOUND");
  if (top == 0) {
    top = e.top;
    // A left given by the caller survives even when top comes from the entry. With top given, a
    // left of 0 stays 0 and clipWindow turns it into 1.
    if (left == 0) left = e.left;
  }
  return e;
}

// The frame is the double-line box: corners, sides and edges in the frame attribute, the
// inside blank in it.
void HelpViewer::HelpFrame(const Window& w, int frameAttribute) {
  console::DoubleBox(con_, w.top, w.left, w.bottom, w.right, frameAttribute);
}

void HelpViewer::HelpDraw(const HelpEntry& entry, const Window& w) {
  HelpFrame(w, entry.frameAttribute);
  const int height = w.bottom - w.top + 1;
  // The count comes from the clipped window less its two frame rows, so the text cannot run over
  // the bottom edge.
  const auto lines = helpfile::readTopicLines(read_, entry.textPosition, height - 2);
  for (size_t i = 0; i < lines.size(); ++i)
    HelpTextLine(lines[i], static_cast<int>(i) + 1, w, entry.textAttribute);
}

void HelpViewer::HelpTextLine(std::string_view text, int line, const Window& w, int textAttribute) {
  const int lastColumn = w.right - 1;
  for (const helpfile::Segment& s : helpfile::tabSegments(text, lastColumn - w.left)) {
    const int col = w.left + s.column;
    // Columns grow from piece to piece, so nothing after this one could be visible either.
    if (col > lastColumn) break;
    console::ZAP4(con_, w.top + line, col,
                  s.text.substr(0, static_cast<size_t>(lastColumn - col + 1)), textAttribute);
  }
}

void HelpViewer::HelpPrompt(const Window& w, int frameAttribute) {
  const int width = w.right - w.left;
  const std::string_view prompt = promptFor(width);
  if (!prompt.empty())
    console::ZAP4(con_, w.bottom,
                  w.left + helpfile::halfRoundedEven(width - static_cast<int>(prompt.size())),
                  prompt, frameAttribute);
  // Waits for a key even when the window is too narrow for a prompt.
  latestKey_ = std::string(1, con_.ReadKey());
}

}  // namespace help
