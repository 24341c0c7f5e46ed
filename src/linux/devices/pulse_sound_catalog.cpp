/*
 * Lists the server's sinks or sources within a timeout. One list request is sent under the lock,
 * and its callback appends each entry to a PulseRequest. The end marker calls answered(). Monitor
 * sources are then moved after the real devices, each group keeping the server's order. Any
 * failure gives an empty list.
 */
#include "devices/pulse_sound_catalog.h"

#include <pulse/introspect.h>

#include <algorithm>

#include "devices/pulse_query.h"

namespace kelvado {

namespace {

struct Listed {
  SoundDevice device;
  bool monitor;
};

// Sinks are never monitors, so for outputs the partition leaves the order unchanged.
bool IsMonitor(const pa_sink_info&) {
  return false;
}

bool IsMonitor(const pa_source_info& info) {
  return info.monitor_of_sink != PA_INVALID_INDEX;
}

template <typename Info>
void DeviceListed(pa_context*, const Info* info, int eol, void* self) {
  auto* request = static_cast<PulseRequest<std::vector<Listed>>*>(self);
  // A positive eol marks the end of the list and a negative one an error. Either way the wait
  // ends.
  if (eol != 0) {
    request->query.answered(eol > 0);
    return;
  }
  // A device without a description shows its name.
  request->answer.push_back(
      {{info->name, info->description ? info->description : info->name}, IsMonitor(*info)});
}

template <typename Info>
std::vector<SoundDevice> ListDevices(
    PulseConnection& connection, std::chrono::milliseconds timeout,
    pa_operation* (*list)(pa_context*, void (*)(pa_context*, const Info*, int, void*), void*)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // An unreachable server looks the same as a server with no devices.
  if (!ReachServer(connection, deadline)) return {};
  PulseRequest<std::vector<Listed>> request(connection);
  {
    auto guard = connection.lock();
    // The request lives on this stack frame. The wait below bounds how long it is used, and the
    // query's destructor cancels it if it is still unanswered.
    request.query.sent(list(connection.context(), &DeviceListed<Info>, &request));
  }
  // Entries already received are thrown away when the list did not complete.
  if (request.query.wait(deadline) != PulseQuery::Outcome::Answered) return {};
  // For example, [Mic, Monitor of Speakers, Headset] becomes [Mic, Headset, Monitor of Speakers].
  std::stable_partition(request.answer.begin(), request.answer.end(),
                        [](const Listed& listed) { return !listed.monitor; });
  std::vector<SoundDevice> devices;
  for (Listed& listed : request.answer) devices.push_back(std::move(listed.device));
  return devices;
}

}  // namespace

std::vector<SoundDevice> PulseSoundCatalog::outputs() {
  return ListDevices<pa_sink_info>(connection_, timeout_, &pa_context_get_sink_info_list);
}

std::vector<SoundDevice> PulseSoundCatalog::inputs() {
  return ListDevices<pa_source_info>(connection_, timeout_, &pa_context_get_source_info_list);
}

}  // namespace kelvado
