/*
 * Runs an operator action while capturing a sink's monitor and waits until the PTT has been keyed
 * and released the expected number of times. It then finds the loud span in the captured samples
 * and stamps when its first and last samples arrived. PressAndListen is Listen with a single key
 * press as the action.
 */
#include "program/on_air.h"

#include <stdexcept>

#include "program/sound_checks.h"
#include "pulse_capture.h"
#include "support/polling.h"

namespace kelvado::e2e {

using namespace std::chrono_literals;

OnAir Listen(KeyerSession& session, const std::function<void()>& act, size_t keyings,
             const std::string& sink) {
  test::PulseCapture capture(sink + ".monitor", kRate);
  // The capture must already be delivering before act runs, or the start of the sound would be
  // lost.
  if (!capture.waitForSamplesAfter(Clock::now(), 10s))
    throw std::runtime_error("nothing arrives from " + sink + ".monitor");

  OnAir air;
  // Stamped before act, so EdgesSince counts only the edges this action caused.
  air.pressed = Clock::now();
  act();
  air.pressReturned = Clock::now();
  const bool released = WaitUntil(
      [&] {
        air.edges = EdgesSince(session.pttEdges(), air.pressed);
        // Each keying gives one keyed and one released edge, so one keying needs 2 edges and gets
        // a 20 s limit.
        return air.edges.size() >= 2 * keyings;
      },
      std::chrono::seconds(10 + 10 * keyings));
  if (!released) throw std::runtime_error("the transmitter was not keyed and released");
  // A sample reaches the monitor well within this after it reached the sink.
  capture.waitForSamplesAfter(Clock::now() + 300ms, 10s);
  capture.stop();

  air.samples = capture.samples();
  air.sound = test::FindLoudSpan(air.samples, kLoudness);
  // With no loud span the arrival stamps keep their default values.
  if (air.sound) {
    air.firstArrived = capture.arrivalOf(air.sound->first);
    air.lastArrived = capture.arrivalOf(air.sound->last);
    air.firstPieceIn = capture.pieceArrivalOf(air.sound->first);
    air.lastPieceIn = capture.pieceArrivalOf(air.sound->last);
  }
  return air;
}

OnAir PressAndListen(KeyerSession& session, const std::string& key, size_t keyings,
                     const std::string& sink) {
  return Listen(
      session, [&] { session.press({key}); }, keyings, sink);
}

}  // namespace kelvado::e2e
