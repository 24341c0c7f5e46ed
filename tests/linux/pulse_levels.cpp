/*
 * Lets tests read and set the volume and mute state of PulseAudio sinks and sources, choose the
 * default devices, and load a null sink for the life of one object, all through the pactl command.
 * Every call goes through Pactl, which runs the command with Run, records a test failure on a
 * nonzero exit and still returns whatever output came back. ExtraSink keeps the module index that
 * load-module printed and issues unload-module for it at most once. ServerStateGuard resets the
 * defaults and the levels of every listed device when it is destroyed.
 */
#include "pulse_levels.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "child_process.h"

namespace kelvado::test {

std::string Pactl(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"pactl"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  // Only the subcommand goes into the failure message, so `args` must not be empty; every caller
  // here passes at least one.
  EXPECT_EQ(Run(argv, &output), 0) << "pactl " << args.front();
  return output;
}

PulseLevels ReadLevels(const std::string& kind, const std::string& name) {
  PulseLevels levels;
  const std::string volume = Pactl({"get-" + kind + "-volume", name});
  // "Volume: front-left: 19661 /  30% / -31.37 dB,   front-right: ..." and a balance line.
  static const std::regex kRaw(R"(: (\d+) /)");
  // Each match of ": <digits> /" is one channel's raw volume: "front-left: 19661 /" gives 19661.
  // The percentage and dB parts are not preceded by ": ", and the balance line has no such match,
  // so neither adds an entry.
  for (std::sregex_iterator i(volume.begin(), volume.end(), kRaw), end; i != end; ++i) {
    levels.volume.push_back(static_cast<uint32_t>(std::stoul((*i)[1])));
  }
  // Any "yes" anywhere in the mute output counts as muted.
  levels.muted = Pactl({"get-" + kind + "-mute", name}).find("yes") != std::string::npos;
  return levels;
}

void SetLevels(const std::string& kind, const std::string& name,
               const std::vector<std::string>& volumes, bool muted) {
  Pactl({"set-" + kind + "-mute", name, muted ? "1" : "0"});
  std::vector<std::string> args = {"set-" + kind + "-volume", name};
  args.insert(args.end(), volumes.begin(), volumes.end());
  Pactl(args);
}

std::string DefaultDevice(const std::string& kind) {
  std::string name = Pactl({"get-default-" + kind});
  while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) name.pop_back();
  return name;
}

void SetDefaultDevice(const std::string& kind, const std::string& name) {
  Pactl({"set-default-" + kind, name});
}

ExtraSink::ExtraSink(const std::string& name, const std::string& arguments) {
  std::vector<std::string> args = {"load-module", "module-null-sink", "sink_name=" + name};
  if (!arguments.empty()) args.push_back(arguments);
  // load-module prints the new module's index; once trimmed, it is the handle that unload passes
  // to unload-module.
  module_ = Pactl(args);
  while (!module_.empty() && module_.back() == '\n') module_.pop_back();
}

ExtraSink::~ExtraSink() {
  unload();
}

void ExtraSink::unload() {
  // Clearing the handle after the call means a later unload, such as the destructor's after an
  // explicit one, runs no pactl call.
  if (!module_.empty()) Pactl({"unload-module", module_});
  module_.clear();
}

ServerStateGuard::~ServerStateGuard() {
  SetDefaultDevice("sink", "out");
  SetDefaultDevice("source", "mic.monitor");
  // pactl lists by the plural ("sinks", "sources"); in each short-list line the first two
  // whitespace-separated fields are the index and the name, and lines with fewer fields are
  // skipped.
  for (const std::string kind : {"sink", "source"}) {
    std::istringstream listed(Pactl({"list", "short", kind + "s"}));
    for (std::string line; std::getline(listed, line);) {
      std::istringstream fields(line);
      std::string index, name;
      if (fields >> index >> name) SetLevels(kind, name, {"100%"}, false);
    }
  }
}

}  // namespace kelvado::test
