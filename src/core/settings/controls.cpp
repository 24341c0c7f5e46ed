/*
 * Holds the settings controls' state and notifies a bound widget only when a value really changes.
 * Option buttons keep lists of their group mates, so selecting one clears and notifies the others.
 * Spin edits keep raw text and clamp only on sets from code, on steps and when the focus is lost.
 */
#include "settings/controls.h"

#include <algorithm>

#include "common/integer_text.h"

namespace kelvado {

void CheckBox::setState(CheckState state) {
  if (state == state_) return;
  state_ = state;
  notify();
}

void OptionButton::Group(const std::vector<OptionButton*>& group) {
  for (OptionButton* button : group) {
    button->others_.clear();
    for (OptionButton* other : group)
      if (other != button) button->others_.push_back(other);
  }
}

void OptionButton::setSelected(bool selected) {
  for (OptionButton* other : others_) {
    // Only a selection clears the others, and each mate it clears is notified before this button's
    // own notify.
    if (!selected || !other->selected_) continue;
    other->selected_ = false;
    other->notify();
  }
  if (selected == selected_) return;
  selected_ = selected;
  notify();
}

void ComboBox::setItems(std::vector<std::string> items) {
  if (items == items_) return;
  items_ = std::move(items);
  notify();
}

void ComboBox::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  notify();
}

int32_t SpinEdit::Value() const {
  return ParseInteger(text_).value_or(min_);
}

void SpinEdit::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  notify();
}

int32_t SpinEdit::clamp(int64_t value) const {
  // Takes int64 so that Value() plus or minus a step cannot overflow before clamping: a value of
  // 2147483647 plus a step of 1 clamps to max_.
  return static_cast<int32_t>(std::clamp<int64_t>(value, min_, max_));
}

void SpinEdit::setValue(int32_t value) {
  setText(std::to_string(clamp(value)));
}

void SpinEdit::focusLost() {
  // Text that parses is clamped, so "500" with a maximum of 100 becomes "100"; "abc" stays as it
  // is.
  if (auto value = ParseInteger(text_)) setText(std::to_string(clamp(*value)));
}

bool SpinEdit::AcceptsKey(char32_t key) {
  if (key >= '0' && key <= '9') return true;
  if (key == '+' || key == '-' || key == '.' || key == ',') return true;
  // Control characters edit the text: Backspace, and Delete where a desktop gives it as DEL.
  return (key < 0x20 || key == 0x7F) && key != '\r' && key != '\n';
}

}  // namespace kelvado
