// The form editor's loop, keys, leave-field checks and field display.
#include "sheet/field_editor.h"

#include <algorithm>

#include "platform/keys.h"

namespace sheet {
namespace {

// Runs a form on the text screen: it draws the fields, reads keys, moves the cursor and holds it
// in a changed field whose value fails its check. In run(), a key sets step_ and sometimes move_,
// and the next turn of the loop carries them out as a cursor step or a change of field. Fields
// count from 1, between an unused entry 0 and an empty one past the last; the cursor position p_
// counts from 1 as well. The screen is part of the state, because numbers are printed through
// their picture and read back as the new value.
bool isLiteral(char picture) {
  return picture != '#' && picture != '^' && picture != ' ';
}

}  // namespace

FieldEditor::FieldEditor(console::Console& con, const EditorColors& colors)
    : con_(con), colors_(colors) {}

void FieldEditor::parseFieldSpecs(const std::vector<FormField>& form) {
  // Back 7 and text 0 pack into 112, which setFieldColors splits into 0 and 7 again.
  fieldAttribute_ = colors_.popupBack * 16 + colors_.popupText;
  fields_.assign(1, EditField{});
  count_ = 0;
  for (const FormField& entry : form) {
    // The first empty spec ends the form, even if filled entries follow it.
    if (entry.spec.empty() || count_ == kMaxFormFields) break;
    fields_.push_back(parseFieldSpec(entry));
    ++count_;
    const EditField& f = fields_.back();
    con_.SetColors(colors_.text, colors_.back);
    con_.Locate(f.row, f.column, 0);
    con_.Print(f.label);
    con_.SetColors(colors_.popupText, colors_.popupBack);
    displayField(count_);
  }
  // nextField may step onto this entry from the last field; its width is 0, and run() wraps from
  // it to field 1.
  fields_.emplace_back();  // the position past the last field
}

std::vector<std::string> FieldEditor::values() const {
  std::vector<std::string> out;
  for (int k = 1; k <= count_; ++k) out.push_back(field(k).value);
  return out;
}

// A position outside the picture reads as a blank, which is no literal, so the cursor may stop
// there.
char FieldEditor::pictureAt(int p) const {
  const std::string& picture = field(f_).picture;
  return p >= 1 && p <= static_cast<int>(picture.size()) ? picture[static_cast<size_t>(p - 1)]
                                                         : ' ';
}

void FieldEditor::callHook() {
  if (hook_) hook_(*this);
}

void FieldEditor::resetFieldState() {
  step_ = 0;
  p_ = 1;
  width_ = static_cast<int>(cur().value.size());
  insert_ = false;
}

// The hook runs first, with f_ already on the new field, and the width is measured afterwards, so
// a value the hook changes is measured correctly. The move that led here places the cursor: going
// down from position 9 into a field of width 4 gives 4. Clearing move_ at the end keeps the loop
// from changing fields again.
void FieldEditor::enterField() {
  callHook();
  width_ = static_cast<int>(cur().value.size());
  if (move_ == Move::Next) p_ = 1;
  if (move_ == Move::Left) p_ = width_;
  if (move_ == Move::Up || move_ == Move::Down) p_ = std::min(p_, width_);
  modified_ = false;
  move_ = Move::None;
}

void FieldEditor::nextField() {
  // Insert mode outlives the change of field only when leaving a continuation field.
  insert_ = insert_ && cur().type == 'C';
  if (!leaveCheck()) {
    move_ = Move::None;
    return;
  }
  ++f_;
  enterField();
}

void FieldEditor::previousField() {
  if (!leaveCheck()) {
    move_ = Move::None;
    return;
  }
  // Moving left does not wrap from the first field, though Up does. The step turns to the right so
  // that a literal at position 1 is passed rather than run into again.
  if (move_ == Move::Left && f_ == 1) {
    callHook();
    step_ = 1;
    p_ = 1;
    move_ = Move::None;
    return;
  }
  // The cursor passes over literals leftwards when it arrives at the end of the field.
  step_ = move_ == Move::Left || p_ > 1 ? -1 : 1;
  f_ = f_ == 1 ? count_ : f_ - 1;
  enterField();
}

void FieldEditor::advance() {
  p_ += step_;
  if (p_ > width_) {
    move_ = Move::Next;
    nextField();
  } else if (p_ < 1) {
    move_ = Move::Left;
    // This call still sees the old field, before its check; enterField calls the hook again once
    // the move succeeds.
    callHook();
    previousField();
  }
}

// An untouched field passes unchecked. A refusal leaves modified_ set, so the next attempt to
// leave is checked again.
bool FieldEditor::leaveCheck() {
  if (!modified_) return true;
  EditField& f = cur();
  if (f.valueInSpec) {
    const auto marker = f.value.find(",P>");
    if (marker != std::string::npos) f.value[marker] = ' ';
  }
  switch (f.type) {
    case 'D':
      return dateCheck();
    case 'X': {
      // Anything before the cursor other than blanks, digits and points makes the value text,
      // which is accepted without the choice list. So "12" is formatted as a number, but "-5"
      // stays text.
      const std::string before = f.value.substr(0, static_cast<size_t>(std::max(p_ - 1, 0)));
      if (before.find_first_not_of(" 0123456789.") != std::string::npos) return true;
      return numericLeave();
    }
    case 'N':
      return numericLeave();
    default:
      return choiceCheck(f_);
  }
}

// How the field is left decides which digits count. Typing 7 over the start of "123" leaves "723"
// with the cursor at 2: Enter takes the 7 before the cursor, while Down takes 723.
bool FieldEditor::numericLeave() {
  EditField& f = cur();
  std::string whole = f.value;
  double number = 0;
  if (move_ != Move::Next) {
    // Up, Down, Esc and the page keys: the number reaches up to the first blank from the cursor.
    const auto blank = whole.find(' ', static_cast<size_t>(std::max(p_ - 1, 0)));
    if (blank != std::string::npos) whole.resize(blank + 1);
    number = numberOf(whole);
  } else {
    // Enter, Tab and typing past the end: only what stands before the cursor counts.
    number = numberOf(std::string_view(f.value).substr(0, static_cast<size_t>(p_ - 1)));
  }
  // A blank field is not turned into a zero; readBack then picks up what already stands on the
  // screen.
  if (numberOf(whole) != 0 || whole.find('0') != std::string::npos) printNumber(f_, number);
  readBack(f_);
  return choiceCheck(f_);
}

bool FieldEditor::dateCheck() {
  switch (checkDate(cur().value)) {
    case DateVerdict::Valid:
      return true;
    case DateVerdict::Blank:
      cur().value = kBlankDate;
      displayField(f_);
      return true;
    // The cursor goes to the part at fault: position 1 for the month, 4 for the day.
    case DateVerdict::BadMonth:
      p_ = 1;
      break;
    case DateVerdict::BadDay:
      p_ = 4;
      break;
  }
  con_.Beep();
  return false;
}

// The value may occur anywhere in the list as a run of characters. On Esc and extended keys a
// wrong value gives way to the start of the list, so "YN" puts Y into a one-character field; other
// keys are refused with a beep.
bool FieldEditor::choiceCheck(int k) {
  EditField& f = fields_[static_cast<size_t>(k)];
  if (f.choiceList.empty() || f.choiceList.find(f.value) != std::string::npos) return true;
  if (lastKey_ == keys::KeyEsc || keys::isExtended(lastKey_)) {
    std::string first = f.choiceList.substr(0, f.value.size());
    first.resize(f.value.size(), ' ');
    f.value = first;
    // The false keeps displayField from coming back here through formatNumeric.
    displayField(k, false);
    return true;
  }
  con_.Beep();
  p_ = 1;
  return false;
}

void FieldEditor::printNumber(int k, double number) {
  const EditField& f = field(k);
  con_.Locate(f.row, f.columnBase + 1, 0);
  setFieldColors();
  con_.Print(formatWithPicture(number, f.picture));
}

// The value becomes whatever the field's screen cells hold, as long as the picture, so the field
// must be drawn there beforehand.
void FieldEditor::readBack(int k) {
  EditField& f = fields_[static_cast<size_t>(k)];
  f.value.clear();
  for (int i = 1; i <= static_cast<int>(f.picture.size()); ++i)
    f.value += static_cast<char>(con_.ScreenChar(f.row, f.columnBase + i));
}

bool FieldEditor::formatNumeric(int k, bool check) {
  printNumber(k, numberOf(field(k).value));
  readBack(k);
  return !check || choiceCheck(k);
}

void FieldEditor::displayField(int k, bool check) {
  EditField& f = fields_[static_cast<size_t>(k)];
  if (f.type == 'N') {
    if (numberOf(f.value) != 0 || f.value.find('0') != std::string::npos) {
      formatNumeric(k, check);
      return;
    }
    // A number field without a number falls through to the literals below, so a blank "##.#" still
    // shows its point.
    f.value.assign(f.value.size(), ' ');
  }
  // Literals are forced into the value itself, not just onto the screen: with "##/##", "12 05"
  // becomes "12/05".
  for (size_t i = 0; i < f.picture.size() && i < f.value.size(); ++i)
    if (isLiteral(f.picture[i])) f.value[i] = f.picture[i];
  printValue(k, 1, static_cast<int>(f.picture.size()));
}

void FieldEditor::setFieldColors() {
  const int fg = fieldAttribute_ % 16;
  con_.SetColors(fg, ((fieldAttribute_ - fg) / 16) % 128);
}

void FieldEditor::printValue(int k, int from, int to) {
  const EditField& f = field(k);
  con_.Locate(f.row, f.columnBase + from, 0);
  setFieldColors();
  // Positions count from 1 and include both ends. The test also protects substr, which throws when
  // it starts beyond the value.
  if (from <= to && from <= static_cast<int>(f.value.size()))
    con_.Print(std::string_view(f.value).substr(static_cast<size_t>(from - 1),
                                                static_cast<size_t>(to - from + 1)));
}

void FieldEditor::showCursor() {
  const EditField& f = field(f_);
  con_.Locate(f.row, f.columnBase + p_, 1, insert_ ? 0 : 6, 7);
}

std::string FieldEditor::readKey() {
  if (!pending_.empty()) {
    // An extended key is a zero byte and a second byte, and the two must leave the queue together.
    const size_t n = pending_[0] == '\0' && pending_.size() > 1 ? 2 : 1;
    std::string key = pending_.substr(0, n);
    pending_.erase(0, n);
    return key;
  }
  return con_.nextKey();
}

// Inserting and deleting shift characters, so all positions must take the same kind: "^^^^"
// qualifies, "^^-^^" does not.
bool FieldEditor::editableRun() const {
  const EditField& f = field(f_);
  if (f.type != 'A' && f.type != 'C') return false;
  if (f.picture.empty() || f.picture.size() != f.value.size()) return false;
  return f.picture.find_first_not_of(f.picture[0]) == std::string::npos;
}

// What each key does besides typing, in one table: where the cursor steps (1 right, -1 left, 0
// stays), what else happens, and whether the key ends the form once the field accepts its value.
// Every key here but Insert leaves insert mode; Insert switches it. A key missing from the table
// only leaves insert mode, and a control key then steps right.
const FieldEditor::KeyAction* FieldEditor::keyAction(const std::string& key) {
  static const KeyAction kKeyActions[] = {
      {keys::KeyEsc, 0, nullptr, true, true},
      {keys::KeyEnter, 1, &FieldEditor::nextFieldKey, false, true},
      {keys::KeyBackspace, -1, nullptr, false, true},
      {keys::KeyTab, 1, &FieldEditor::tabKey, false, true},
      {keys::KeyCtrlY, 0, &FieldEditor::clearFieldKey, false, true},
      {keys::KeyInsert, 0, &FieldEditor::insertKey, false, false},
      {keys::KeyDelete, 0, &FieldEditor::deleteCharacter, false, true},
      {keys::KeyRight, 1, nullptr, false, true},
      {keys::KeyLeft, -1, nullptr, false, true},
      {keys::KeyUp, 0, &FieldEditor::upKey, false, true},
      {keys::KeyDown, 0, &FieldEditor::downKey, false, true},
      {keys::KeyPgUp, 0, nullptr, true, true},
      {keys::KeyPgDn, 0, nullptr, true, true},
      {keys::KeyHome, 0, nullptr, true, true},
      {keys::KeyEnd, 0, nullptr, true, true},
  };
  for (const KeyAction& a : kKeyActions)
    if (a.key == key) return &a;
  return nullptr;
}

bool FieldEditor::handleKey(const std::string& key) {
  // Stored before anything else, because choiceCheck decides by this key whether a wrong value is
  // replaced or refused.
  lastKey_ = key;
  if (keys::isExtended(key) &&
      (keys::scanCode(key) == keys::kScanAltH ||
       functionKeys_.find(static_cast<char>(keys::scanCode(key))) != std::string::npos))
    callHook();
  con_.Locate(std::nullopt, std::nullopt, 0);
  const auto code = static_cast<unsigned char>(key[0]);
  if (code > 27) {
    step_ = 1;
    typeCharacter(key[0]);
    return false;
  }
  const KeyAction* action = keyAction(key);
  // Insert mode ends before the key's own action runs. Insert itself is exempt, or insertKey would
  // find the mode off each time and could not switch it off.
  if (action == nullptr || action->leavesInsert) insert_ = false;
  step_ = action ? action->step : (keys::isExtended(key) ? 0 : 1);
  if (action && action->also) (this->*action->also)();
  // When the check refuses, the form goes on, with the cursor where the check put it.
  return action && action->endsForm && leaveCheck();
}

void FieldEditor::nextFieldKey() {
  move_ = Move::Next;
}

void FieldEditor::upKey() {
  move_ = Move::Up;
}

void FieldEditor::downKey() {
  move_ = Move::Down;
}

void FieldEditor::tabKey() {
  // The table adds a step of 1, so Tab moves five positions, from 1 to 6; past the width,
  // advance() goes to the next field.
  p_ += 4;
}

void FieldEditor::clearFieldKey() {
  cur().value.assign(cur().value.size(), ' ');
  displayField(f_);
  modified_ = true;
  p_ = 1;
}

void FieldEditor::insertKey() {
  if (insert_)
    insert_ = false;
  else if (editableRun())
    insert_ = true;
  else
    con_.Beep();
}

void FieldEditor::typeCharacter(char ch) {
  EditField& f = cur();
  if (f.type == 'N' && ch == '.') {
    decimalPoint();
    return;
  }
  const char picture = pictureAt(p_);
  if (picture == '^' && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  const std::string_view digits = f.type == 'N' ? " 1234567890-." : " 1234567890";
  if (picture == '#' && digits.find(ch) == std::string_view::npos && f.type != 'X') {
    con_.Beep();
    // Cancels the step set by handleKey, so the cursor waits on the refused position.
    step_ = 0;
    return;
  }
  modified_ = true;
  if (insert_) {
    insertCharacter(ch);
  } else {
    // Needs p_ within the value; the inner loop of run() sees to that before a key is read.
    f.value[static_cast<size_t>(p_ - 1)] = ch;
    printValue(f_, p_, p_);
  }
}

void FieldEditor::decimalPoint() {
  EditField& f = cur();
  modified_ = true;
  const auto point = f.picture.find('.');
  if (point == std::string::npos) {
    // The cursor runs past the end, so the field is left as with Enter.
    step_ = 252;
    if (p_ == 1) {
      f.value = "0";
      formatNumeric(f_, true);
    } else {
      // Drops what stands behind the cursor: "1234" with the cursor at 3 becomes "12", and leaving
      // the field formats it to full width again.
      f.value.resize(static_cast<size_t>(p_ - 1));
    }
    return;
  }
  const int d = static_cast<int>(point) + 1;
  const std::string fraction = f.value.substr(std::min(point, f.value.size()));
  // What was typed becomes the whole part and the old fraction stays: in "###.#", "723.5" with the
  // cursor at 2 becomes "7.5". The cursor is put on the point, and the pending step takes it to
  // the first decimal.
  if (p_ <= d) f.value = (p_ == 1 ? std::string("0") : f.value.substr(0, p_ - 1)) + fraction;
  p_ = d;
  formatNumeric(f_, true);
}

void FieldEditor::insertCharacter(char ch) {
  EditField& f = cur();
  // The character pushed out at the end travels down the chain of continuation fields.
  char carry = f.value.back();
  // With "ABC" continued by "DE ", inserting X at position 2 gives "AXB" and "CDE". What falls out
  // of the last field of the chain is lost.
  for (int j = f_ + 1; j <= count_ && field(j - 1).type == 'C'; ++j) {
    EditField& next = fields_[static_cast<size_t>(j)];
    if (next.value.empty()) break;
    const char out = next.value.back();
    next.value = carry + next.value.substr(0, next.value.size() - 1);
    displayField(j);
    carry = out;
  }
  const auto at = static_cast<size_t>(p_ - 1);
  f.value = f.value.substr(0, at) + ch + f.value.substr(at, f.value.size() - at - 1);
  printValue(f_, p_, static_cast<int>(f.value.size()));
}

void FieldEditor::deleteCharacter() {
  if (!editableRun()) {
    con_.Beep();
    return;
  }
  const auto firstOf = [this](int j) {
    return j <= count_ && !field(j).value.empty() ? field(j).value[0] : ' ';
  };
  EditField& f = cur();
  const auto at = static_cast<size_t>(p_ - 1);
  f.value =
      f.value.substr(0, at) + f.value.substr(at + 1) + (f.type == 'C' ? firstOf(f_ + 1) : ' ');
  printValue(f_, p_, static_cast<int>(f.value.size()));
  // Works from front to back, since each field takes the first character of the next one before
  // that one shifts. The chain's last field is filled with a blank.
  for (int j = f_ + 1; j <= count_ && field(j - 1).type == 'C'; ++j) {
    EditField& next = fields_[static_cast<size_t>(j)];
    if (next.value.empty()) break;
    next.value = next.value.substr(1) + (next.type == 'C' ? firstOf(j + 1) : ' ');
    displayField(j);
  }
  modified_ = true;
}

std::string FieldEditor::run(const std::vector<FormField>& form, std::string_view functionKeys,
                             EditorHook hook) {
  functionKeys_ = functionKeys;
  hook_ = std::move(hook);
  pending_.clear();
  lastKey_.clear();
  move_ = Move::None;
  modified_ = false;
  parseFieldSpecs(form);
  f_ = 1;
  resetFieldState();
  // The cursor needs a place to stop: some position of some field that is not a literal.
  const bool editable = std::any_of(fields_.begin(), fields_.end(), [](const EditField& f) {
    for (size_t i = 0; i < f.value.size(); ++i)
      if (i >= f.picture.size() || !isLiteral(f.picture[i])) return true;
    return false;
  });
  if (!editable) {
    // Without a place to stop, the loop below would never end, so the form behaves as if Esc had
    // been pressed.
    lastKey_ = keys::KeyEsc;
  } else {
    enterField();
    for (bool ended = false; !ended;) {
      if (move_ == Move::Up)
        previousField();
      else if (move_ == Move::Next || move_ == Move::Down)
        nextField();
      else
        advance();
      for (;;) {
        // Down may arrive with position 0, because the empty entry has no width; entering field 1
        // as Next sets it to 1.
        if (f_ == count_ + 1) {
          f_ = 1;
          move_ = Move::Next;
          enterField();
        }
        if (!isLiteral(pictureAt(p_)) && p_ >= 1 && p_ <= width_) break;
        // Up, Down and refused keys can leave the step at 0 on a literal; without a direction the
        // search would stand still.
        if (step_ == 0) step_ = 1;
        advance();
      }
      showCursor();
      ended = handleKey(readKey());
    }
  }
  // The hook gets a last call with f_ past the last field, so it must be cleared only afterwards.
  f_ = count_ + 1;
  enterField();
  functionKeys_.clear();
  hook_ = nullptr;
  con_.SetColors(colors_.text, colors_.back);
  return lastKey_;
}

// The values come back whichever key ended the form, Esc included, so the caller must look at the
// key to tell whether to keep them.
EditorResult runFieldEditor(console::Console& con, const EditorColors& colors,
                            const std::vector<FormField>& form, std::string_view functionKeys,
                            EditorHook hook) {
  FieldEditor editor(con, colors);
  std::string key = editor.run(form, functionKeys, std::move(hook));
  return {editor.values(), std::move(key)};
}

}  // namespace sheet
