/*
 * Joins the control pipe to the control service. On the pipe's thread, the server only posts
 * `message` to the window. serve(), run on the window's thread when that message arrives, drains
 * every waiting event. It answers overlong lines itself, hands each line to the service with a
 * callback that sends the answer back, and tells the service of clients that left.
 */
#include "program/control_channel.h"

#include "control/control_request.h"

namespace kelvado::win32 {

ControlChannel::ControlChannel(ControlService& service, HWND window, UINT message)
    : service_(service),
      server_(kMaxControlRequest, [window, message] { PostMessageW(window, message, 0, 0); }) {}

void ControlChannel::serve() {
  using Kind = ControlPipeServer::Event::Kind;
  for (const ControlPipeServer::Event& event : server_.take()) {
    const uint64_t client = event.client;
    switch (event.kind) {
      case Kind::Overlong:
        // An overlong line gets the service's fixed reply without reaching the request handler.
        server_.send(client, ControlService::overlong() + "\n");
        break;
      case Kind::Line:
        // An answer to a client that has gone by then is dropped by the server.
        service_.request(client, event.line, [this, client](const std::string& answer) {
          server_.send(client, answer + "\n");
        });
        break;
      case Kind::Gone:
        service_.clientGone(client);
        break;
    }
  }
}

}  // namespace kelvado::win32
