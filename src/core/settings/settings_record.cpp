/*
 * Exposes the settings record's controls by name and property, so their values can be read and set
 * as text, and derives hardware values from their state: the data-bit mask, the parallel port
 * address and the serial port number. findProperty finds a control ignoring letter case, builds
 * the properties its kind publishes as closures bound to that control, and returns the one that
 * matches. The closures hold references to members, so a returned property is only usable while
 * the record lives.
 */
#include "settings/settings_record.h"

#include "common/error.h"
#include "common/integer_text.h"

namespace kelvado {

namespace {

// Ordinals index these lists, so False is 0 and True is 1. StateProperty casts CheckState to and
// from its ordinal, so the state names must follow that enum's order.
const std::vector<std::string> kBooleanNames = {"False", "True"};
const std::vector<std::string> kCheckStateNames = {"cbUnchecked", "cbChecked", "cbGrayed"};

// Fills in the fields every property shares; the caller adds the accessors that match `kind`.
ControlProperty Property(Control& control, std::string name, PropertyKind kind,
                         std::vector<std::string> names = {}) {
  ControlProperty p;
  p.control = &control;
  p.name = std::move(name);
  p.kind = kind;
  p.names = std::move(names);
  return p;
}

ControlProperty TextProperty(ComboBox& box) {
  ControlProperty p = Property(box, "Text", PropertyKind::Text);
  p.getText = [&box] { return box.text(); };
  p.setText = [&box](const std::string& text) { box.setText(text); };
  return p;
}

ControlProperty ValueProperty(SpinEdit& edit) {
  ControlProperty p = Property(edit, "Value", PropertyKind::Integer);
  p.getInteger = [&edit] { return edit.Value(); };
  p.setInteger = [&edit](int32_t value) { edit.setValue(value); };
  return p;
}

ControlProperty StateProperty(CheckBox& box) {
  ControlProperty p = Property(box, "State", PropertyKind::Enumerated, kCheckStateNames);
  p.getOrdinal = [&box] { return static_cast<size_t>(box.state()); };
  p.setOrdinal = [&box](size_t ordinal) { box.setState(static_cast<CheckState>(ordinal)); };
  return p;
}

// A check box's Checked is its ticked state; setting it True ticks, False unticks.
ControlProperty CheckedProperty(CheckBox& box) {
  // Reads ticked() and writes through setState. Any non-zero ordinal checks the box and zero
  // unchecks it, so setting Checked never yields cbGrayed.
  ControlProperty p = Property(box, "Checked", PropertyKind::Enumerated, kBooleanNames);
  p.getOrdinal = [&box] { return box.ticked() ? 1u : 0u; };
  p.setOrdinal = [&box](size_t ordinal) {
    box.setState(ordinal ? CheckState::Checked : CheckState::Unchecked);
  };
  return p;
}

ControlProperty CheckedProperty(OptionButton& button) {
  ControlProperty p = Property(button, "Checked", PropertyKind::Enumerated, kBooleanNames);
  p.getOrdinal = [&button] { return button.selected() ? 1u : 0u; };
  p.setOrdinal = [&button](size_t ordinal) { button.setSelected(ordinal != 0); };
  return p;
}

}  // namespace

SettingsRecord::SettingsRecord() {
  // The two pairs are joined once, here, before any property is read or set.
  OptionButton::Pair(rgSerial, rgParallel);
  OptionButton::Pair(rgDTR, rgRTS);
}

std::vector<Control*> SettingsRecord::controls() {
  // findControl returns the first control in this order whose name matches.
  return {&cbAdress, &chkBit1,     &chkBit2,      &chkBit3,  &chkBit4,     &chkBit5,
          &chkBit6,  &chkBit7,     &chkBit8,      &rgSerial, &rgParallel,  &rgDTR,
          &rgRTS,    &cbSerialNum, &cbInv,        &chAuto,   &sePorog,     &seBegin,
          &seEnd,    &chMixer,     &chAutoRepeat, &seAuto,   &chConfRecord};
}

Control* SettingsRecord::findControl(std::string_view name) {
  for (Control* control : controls()) {
    // Names match ignoring letter case; when none matches, the result is nullptr.
    if (EqualsIgnoringCase(control->name(), name)) return control;
  }
  return nullptr;
}

std::optional<ControlProperty> SettingsRecord::findProperty(std::string_view control,
                                                            std::string_view property) {
  Control* found = findControl(control);
  if (!found) return std::nullopt;
  std::vector<ControlProperty> published;
  // The kinds are tried in this order: combo box, spin edit, check box, option button. A check box
  // publishes both State and Checked, and a control of any other kind publishes nothing, which
  // gives nullopt.
  if (auto* combo = dynamic_cast<ComboBox*>(found)) {
    published = {TextProperty(*combo)};
  } else if (auto* spin = dynamic_cast<SpinEdit*>(found)) {
    published = {ValueProperty(*spin)};
  } else if (auto* check = dynamic_cast<CheckBox*>(found)) {
    published = {StateProperty(*check), CheckedProperty(*check)};
  } else if (auto* option = dynamic_cast<OptionButton*>(found)) {
    published = {CheckedProperty(*option)};
  }
  for (ControlProperty& p : published) {
    if (EqualsIgnoringCase(p.name, property)) return p;
  }
  return std::nullopt;
}

uint8_t SettingsRecord::dataBitMask() {
  uint8_t mask = 0;
  auto bits = dataBits();
  for (size_t n = 0; n < bits.size(); ++n) {
    // Bit n is set when box n is ticked: with chkBit1 and chkBit3 ticked (n = 0 and 2) the mask is
    // 0b101 = 5.
    if (bits[n]->ticked()) mask = static_cast<uint8_t>(mask | (1u << n));
  }
  return mask;
}

int32_t SettingsRecord::parallelAddress() const {
  // The combo's text is read as hexadecimal, so "378" becomes 0x378 = 888.
  return StrToInt("$" + cbAdress.text());
}

// Characters, not bytes: the text is UTF-8 ("СОМ 1" typed on a Russian layout).
std::optional<int> SettingsRecord::serialPortNumber() const {
  // Counts characters by skipping UTF-8 continuation bytes (10xxxxxx). The fifth character must be
  // a digit from 1 to 4: "COM 3" gives 3, and "СОМ 1", with three two-byte letters, still reaches
  // '1' as its fifth character. Shorter text, or any other fifth character, gives nullopt.
  int character = 0;
  for (const char byte : cbSerialNum.text()) {
    const bool continuation = (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
    if (continuation) continue;
    // The first four characters are counted but never compared.
    if (++character < 5) continue;
    if (byte < '1' || byte > '4') return std::nullopt;
    return byte - '0';
  }
  return std::nullopt;
}

}  // namespace kelvado
