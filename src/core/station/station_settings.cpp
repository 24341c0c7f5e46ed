/*
 * Holds the station window's controls and turns them into what other parts use: the PTT delays,
 * the PTT method with its command setup, the logger-front addresses and the sound route. Three
 * tables pair the option buttons, combo boxes and spin edits with their profile keys, so load and
 * save walk the same lists. The sound boxes show descriptions while route_ keeps stable names.
 * show maps a name to its description for display, and take maps the operator's text back. load
 * and listDevices each call show, so either order ends with the boxes matching route_.
 */
#include "station/station_settings.h"

#include <algorithm>

#include "common/error.h"
#include "common/integer_text.h"

namespace kelvado {

namespace {

struct KindName {
  PttKind kind;
  const char* name;
  OptionButton StationSettings::*button;
};

// The order matters: pttKind returns the first selected button in this order, and save writes the
// name that matches pttKind.
constexpr KindName kKinds[] = {
    {PttKind::Ports, "ports", &StationSettings::rgPttPorts},
    {PttKind::Cat, "cat", &StationSettings::rgPttCat},
    {PttKind::Cm108, "cm108", &StationSettings::rgPttCm108},
    {PttKind::Rigctld, "rigctld", &StationSettings::rgPttRigctld},
};

// The settings file's keys for the texts and numbers, by control.
struct StoredText {
  const char* key;
  ComboBox StationSettings::*box;
};
constexpr StoredText kTexts[] = {
    {"RigModel", &StationSettings::cbRigModel},
    {"RigPort", &StationSettings::cbRigPort},
    {"RigSpeed", &StationSettings::cbRigSpeed},
    {"Cm108Device", &StationSettings::cbCm108Device},
    {"Rigctld", &StationSettings::cbRigctld},
    {"RigFrontListen", &StationSettings::cbRigFrontListen},
    {"RigFrontUpstream", &StationSettings::cbRigFrontUpstream},
};
struct StoredNumber {
  const char* key;
  SpinEdit StationSettings::*edit;
};
constexpr StoredNumber kNumbers[] = {
    {"PttLead", &StationSettings::sePttLead},
    {"PttTail", &StationSettings::sePttTail},
    {"Cm108Gpio", &StationSettings::seCm108Gpio},
};

// The ports passed to ParseNetworkAddress with the listen and upstream texts.
constexpr int kRigFrontPort = 4534;
constexpr int kRigctldPort = 4532;

// Only the returned number is clamped, never the control: 1500 gives 1000, and -5 gives 0.
int32_t InRange(const SpinEdit& edit, int32_t min, int32_t max) {
  return std::clamp(edit.Value(), min, max);
}

// The number a text starts with ("1 Hamlib Dummy", "9600"); `fallback` when none.
int LeadingNumber(const std::string& text, int fallback) {
  // "1 Hamlib Dummy" keeps "1" and gives 1; "9600" has no non-digit, so npos keeps the whole text
  // and gives 9600.
  const size_t end = text.find_first_not_of("0123456789");
  return ParseInteger(text.substr(0, end)).value_or(fallback);
}

}  // namespace

StationSettings::StationSettings() {
  OptionButton::Group({&rgPttPorts, &rgPttCat, &rgPttCm108, &rgPttRigctld});
}

std::vector<Control*> StationSettings::controls() {
  return {&cbSoundOut,       &cbSoundIn,         &sePttLead,    &sePttTail,  &rgPttPorts,
          &rgPttCat,         &rgPttCm108,        &rgPttRigctld, &cbRigModel, &cbRigPort,
          &cbRigSpeed,       &cbCm108Device,     &seCm108Gpio,  &cbRigctld,  &chRigFront,
          &cbRigFrontListen, &cbRigFrontUpstream};
}

int32_t StationSettings::leadMs() const {
  return InRange(sePttLead, 0, 1000);
}

int32_t StationSettings::tailMs() const {
  return InRange(sePttTail, 0, 1000);
}

// When no button is selected, the result falls back to Ports.
PttKind StationSettings::pttKind() const {
  for (const KindName& kind : kKinds) {
    if ((this->*kind.button).selected()) return kind.kind;
  }
  return PttKind::Ports;
}

// The model and speed fall back to 1 and 9600 when their texts have no leading number. The GPIO is
// clamped to 1..8, and only the rigctld text is trimmed.
CommandPttSetup StationSettings::commandPtt() const {
  CommandPttSetup setup;
  setup.kind = pttKind();
  setup.rigModel = LeadingNumber(cbRigModel.text(), 1);
  setup.rigPort = cbRigPort.text();
  setup.rigSpeed = LeadingNumber(cbRigSpeed.text(), 9600);
  setup.cm108Device = cbCm108Device.text();
  setup.cm108Gpio = InRange(seCm108Gpio, 1, 8);
  setup.rigctld = std::string(TrimBlanks(cbRigctld.text()));
  return setup;
}

// Only the first error is kept: the listen check runs first, and an upstream error is set only
// when no earlier one exists. "localhost" becomes the loopback host before the numeric check, so
// "localhost:4534" passes that check. A listen address that is not numeric is still stored, with
// the error beside it. An empty upstream text leaves upstream unset.
RigctldFrontSetup StationSettings::rigctldFront() const {
  RigctldFrontSetup setup;
  setup.enabled = chRigFront.ticked();
  const std::string listen(TrimBlanks(cbRigFrontListen.text()));
  const std::string upstream(TrimBlanks(cbRigFrontUpstream.text()));
  if (auto address = ParseNetworkAddress(listen, kRigFrontPort)) {
    if (EqualsIgnoringCase(address->host, "localhost")) address->host = kLoopbackHost;
    setup.listen = *address;
    if (!NumericHost(address->host)) {
      setup.error = "Адрес приёма команд логгера должен быть числовым (" +
                    std::string(kRigFrontListen) + "), а не «" + listen + "»";
    }
  } else {
    setup.error = "Адрес приёма команд логгера «" + listen +
                  "» не годится: нужен порт или адрес с портом (" + kRigFrontListen + ")";
  }
  if (!upstream.empty()) {
    setup.upstream = ParseNetworkAddress(upstream, kRigctldPort);
    if (!setup.upstream && setup.error.empty()) {
      setup.error = "Адрес своего rigctld «" + upstream +
                    "» не годится: нужен адрес с портом (127.0.0.1:4532)";
    }
  }
  return setup;
}

void StationSettings::listDevices(const std::vector<SoundDevice>& outputs,
                                  const std::vector<SoundDevice>& inputs) {
  // The lists are kept so that take can map a chosen description back to its name.
  output_.listed = outputs;
  input_.listed = inputs;
  show(output_);
  show(input_);
}

// The first item is always the system default, then the descriptions in the system's order. An
// empty name shows the default. A name that is not listed, such as an unplugged device, is shown
// raw, so the saved choice stays visible. When several devices share the name, the last one wins.
void StationSettings::show(Choice& choice) {
  std::vector<std::string> items = {kSystemDefault};
  for (const SoundDevice& device : choice.listed) items.push_back(device.description);
  choice.box->setItems(std::move(items));
  const std::string& name = route_.*choice.name;
  std::string text = name.empty() ? kSystemDefault : name;
  for (const SoundDevice& device : choice.listed) {
    if (device.name == name) text = device.description;
  }
  choice.box->setText(text);
}

// This is the reverse of show. The default text gives an empty name, and a listed description
// gives its device's name. Any other text is kept as the name, so a raw name that show displayed
// comes back unchanged. When two devices share a description, the last one wins.
void StationSettings::take(Choice& choice) {
  const std::string text(TrimBlanks(choice.box->text()));
  std::string name = text == kSystemDefault ? std::string() : text;
  for (const SoundDevice& device : choice.listed) {
    if (device.description == text) name = device.name;
  }
  route_.*choice.name = name;
}

// route_ follows each change of the box's text at once, not only on save.
void StationSettings::cbSoundOutChange() {
  take(output_);
}

void StationSettings::cbSoundInChange() {
  take(input_);
}

// A missing key leaves the current value. PttKind is matched ignoring case, and an unknown name
// changes no selection. RigFront ticks the box for any nonzero integer and clears it for anything
// else. A number that does not parse leaves its spin edit unchanged.
void StationSettings::load(ProfileStore& profile) {
  const auto read = [&](const char* key) { return profile.read(kSection, key); };
  if (auto value = read("SoundOutput")) route_.output = *value;
  if (auto value = read("SoundInput")) route_.input = *value;
  show(output_);
  show(input_);
  if (auto value = read("PttKind")) {
    for (const KindName& kind : kKinds) {
      if (EqualsIgnoringCase(*value, kind.name)) (this->*kind.button).setSelected(true);
    }
  }
  for (const StoredText& text : kTexts) {
    if (auto value = read(text.key)) (this->*text.box).setText(*value);
  }
  if (auto value = read("RigFront")) {
    chRigFront.setState(ParseInteger(TrimBlanks(*value)).value_or(0) != 0 ? CheckState::Checked
                                                                          : CheckState::Unchecked);
  }
  for (const StoredNumber& number : kNumbers) {
    if (auto value = read(number.key)) {
      if (auto parsed = ParseInteger(TrimBlanks(*value))) (this->*number.edit).setValue(*parsed);
    }
  }
}

// The first failed write throws, naming the file, and the keys written before it stay written.
// PttKind is written exactly once, since pttKind always returns one of kKinds. The spin values are
// written as entered, not clamped.
void StationSettings::save(ProfileStore& profile, const std::string& file_name) const {
  const auto write = [&](const char* key, const std::string& value) {
    if (!profile.write(kSection, key, value)) throw Error("Unable to write to " + file_name);
  };
  write("SoundOutput", route_.output);
  write("SoundInput", route_.input);
  for (const KindName& kind : kKinds) {
    if (kind.kind == pttKind()) write("PttKind", kind.name);
  }
  for (const StoredText& text : kTexts) write(text.key, (this->*text.box).text());
  write("RigFront", chRigFront.ticked() ? "1" : "0");
  for (const StoredNumber& number : kNumbers) {
    write(number.key, std::to_string((this->*number.edit).Value()));
  }
}

}  // namespace kelvado
