#include "devices/pulse_device_lookup.h"

#include <pulse/introspect.h>

#include <optional>

#include "devices/pulse_query.h"

namespace kelvado {

namespace {

struct DefaultNames {
  std::string sink;
  std::string source;
};

void ServerDescribed(pa_context*, const pa_server_info* info, void* self) {
  auto* request = static_cast<PulseRequest<DefaultNames>*>(self);
  if (info) {
    request->answer.sink = info->default_sink_name ? info->default_sink_name : "";
    request->answer.source = info->default_source_name ? info->default_source_name : "";
  }
  request->query.answered(info != nullptr);
}

// For pa_sink_info and pa_source_info alike; a device the server does not have is refused.
template <typename Info>
void DeviceDescribed(pa_context*, const Info* info, int eol, void* self) {
  auto* request = static_cast<PulseRequest<std::optional<PulseDeviceState>>*>(self);
  if (eol != 0) {
    request->query.answered(eol > 0 && request->answer);
    return;
  }
  request->answer = PulseDeviceState{info->name, info->channel_map, info->volume, info->mute != 0};
}

PulseQuery::Outcome AskDefaultName(PulseConnection& connection, DeviceKind kind,
                                   std::chrono::steady_clock::time_point deadline,
                                   std::string& name) {
  PulseRequest<DefaultNames> request(connection);
  {
    auto guard = connection.lock();
    request.query.sent(
        pa_context_get_server_info(connection.context(), &ServerDescribed, &request));
  }
  const PulseQuery::Outcome outcome = request.query.wait(deadline);
  if (outcome == PulseQuery::Outcome::Answered)
    name = kind == DeviceKind::Sink ? request.answer.sink : request.answer.source;
  return outcome;
}

}  // namespace

DeviceLookup LookUpDevice(PulseConnection& connection, DeviceKind kind, const std::string& chosen,
                          std::chrono::steady_clock::time_point deadline, PulseDeviceState& found) {
  if (!ReachServer(connection, deadline)) return DeviceLookup::NotResponding;
  std::string name = chosen;
  if (name.empty() &&
      AskDefaultName(connection, kind, deadline, name) != PulseQuery::Outcome::Answered) {
    return DeviceLookup::NotResponding;
  }
  if (name.empty()) return DeviceLookup::Missing;

  PulseRequest<std::optional<PulseDeviceState>> request(connection);
  {
    auto guard = connection.lock();
    pa_context* context = connection.context();
    request.query.sent(kind == DeviceKind::Sink
                           ? pa_context_get_sink_info_by_name(
                                 context, name.c_str(), &DeviceDescribed<pa_sink_info>, &request)
                           : pa_context_get_source_info_by_name(context, name.c_str(),
                                                                &DeviceDescribed<pa_source_info>,
                                                                &request));
  }
  switch (request.query.wait(deadline)) {
    case PulseQuery::Outcome::Answered:
      found = *request.answer;
      return DeviceLookup::Found;
    case PulseQuery::Outcome::Refused:
      return DeviceLookup::Missing;
    case PulseQuery::Outcome::NoAnswer:
      break;
  }
  return DeviceLookup::NotResponding;
}

}  // namespace kelvado
