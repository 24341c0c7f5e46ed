/*
 * Describes the station window as data: four stacked groups (sound devices, PTT delays, PTT
 * control, logger commands) and a save button under them. StationForm builds the description once
 * and returns that same object on every call. The widget names match the StationSettings members
 * and the StationHandlers keys they are bound to.
 */
#include "station/station_form.h"

#include "settings/widget_builders.h"

namespace kelvado {

namespace {

FormDescription BuildStationForm() {
  FormDescription f;
  f.name = "fmStation";
  f.caption = "Станция";
  f.clientWidth = 400;
  f.clientHeight = 425;
  f.screenCentre = true;
  f.font = {"Arial", -11, false, true};
  // One button is both default and cancel, so Enter and Esc both run the save.
  f.defaultButton = f.cancelButton = "btStationSave";
  auto& w = f.widgets;

  // The groups stack with no gap: 0+76 = 76, 76+52 = 128, 128+176 = 304 and 304+84 = 388. The save
  // button at 392 with height 29 ends at 421, inside the 425-pixel client height. The trailing
  // numbers count up from 0 within each parent.
  w.push_back(Group("DsStation1", "Звуковые устройства", 4, 0, 392, 76, 0));
  w.push_back(Label("LabelOut", "DsStation1", 8, 24, "Передача в эфир:"));
  w.push_back(Combo("cbSoundOut", "DsStation1", 120, 20, 264, 22, 0, {}));
  w.push_back(Label("LabelIn", "DsStation1", 8, 48, "Запись фраз:"));
  w.push_back(Combo("cbSoundIn", "DsStation1", 120, 44, 264, 22, 1, {}));

  w.push_back(Group("DsStation2", "Задержки PTT", 4, 76, 392, 52, 1));
  w.push_back(Label("LabelLead", "DsStation2", 8, 24, "Перед фразой, мс:"));
  // The hint's 0-1000 ms matches the clamp in StationSettings::leadMs and tailMs.
  w.push_back(Spin("sePttLead", "DsStation2", 112, 20, 57, 23, 0,
                   "От нажатия PTT до начала фразы, 0-1000 мс"));
  w.push_back(Label("LabelTail", "DsStation2", 200, 24, "После фразы, мс:"));
  w.push_back(Spin("sePttTail", "DsStation2", 312, 20, 57, 23, 1,
                   "От конца фразы до отпускания PTT, 0-1000 мс"));

  w.push_back(Group("DsStation3", "Управление PTT", 4, 128, 392, 176, 2));
  // The StationSettings constructor groups these four options, and pttKind takes the first one
  // selected.
  w.push_back(Option("rgPttPorts", "DsStation3", 8, 20, 370, "Линия порта из окна «Настройки»", 0));
  w.push_back(Option("rgPttCat", "DsStation3", 8, 40, 370, "Команда CAT трансивера (Hamlib)", 1));
  w.push_back(Option("rgPttCm108", "DsStation3", 8, 60, 370, "GPIO звуковой карты CM108", 2));
  w.push_back(Option("rgPttRigctld", "DsStation3", 8, 80, 370, "Через работающий rigctld", 3));
  w.push_back(Label("LabelModel", "DsStation3", 8, 104, "Модель:"));
  w.push_back(Combo("cbRigModel", "DsStation3", 64, 100, 160, 22, 4, {}));
  w.push_back(Label("LabelPort", "DsStation3", 232, 104, "Порт:"));
  w.push_back(Combo("cbRigPort", "DsStation3", 268, 100, 116, 22, 5, {}));
  w.push_back(Label("LabelSpeed", "DsStation3", 8, 128, "Скорость:"));
  w.push_back(Combo("cbRigSpeed", "DsStation3", 64, 124, 80, 22, 6, {}));
  w.push_back(Label("LabelCm108", "DsStation3", 152, 128, "CM108:"));
  w.push_back(Combo("cbCm108Device", "DsStation3", 196, 124, 100, 22, 7, {}));
  w.push_back(Label("LabelGpio", "DsStation3", 304, 128, "GPIO:"));
  // The hint's 1-8 matches the clamp in StationSettings::commandPtt.
  w.push_back(Spin("seCm108Gpio", "DsStation3", 336, 124, 48, 23, 8, "Номер вывода GPIO, 1-8"));
  w.push_back(Label("LabelRigctld", "DsStation3", 8, 152, "rigctld:"));
  w.push_back(Combo("cbRigctld", "DsStation3", 64, 148, 160, 22, 9, {}));

  w.push_back(Group("DsStation4", "Команды логгера (rigctld)", 4, 304, 392, 84, 3));
  w.push_back(Check("chRigFront", "DsStation4", 8, 20, 370,
                    "Принимать команды логгера, как rigctld (not1mm, CQRLOG)", 0));
  w.push_back(Label("LabelRigFrontListen", "DsStation4", 8, 50, "Приём:"));
  w.push_back(Combo("cbRigFrontListen", "DsStation4", 64, 46, 120, 22, 1, {}));
  w.push_back(Label("LabelRigFrontUpstream", "DsStation4", 196, 50, "Свой rigctld:"));
  w.push_back(Combo("cbRigFrontUpstream", "DsStation4", 276, 46, 108, 22, 2, {}));

  // The save button is built with the generic Widget call so that it can take its own font, set
  // just below.
  WidgetDescription save = Widget(WidgetKind::Button, "btStationSave", "", 4, 392, 392, 29,
                                  "Запомнить", 4, TabStop::Always);
  save.font = {"Arial", -13, true, true};
  w.push_back(save);
  return f;
}

}  // namespace

// The function-local static is built on the first call; its initialisation is thread-safe by the
// language, and the reference stays valid to the program's end.
const FormDescription& StationForm() {
  static const FormDescription form = BuildStationForm();
  return form;
}

}  // namespace kelvado
