# The sound server for every test that needs one: a private PulseAudio daemon with the null
# sinks "out", "mic", "radio" and "headset" and the null source "line"
# (tests/linux/services/start-pulse.sh), started and stopped by the CTest fixture "pulse" of
# the tests labelled `label`. Such a test takes these properties:
#   FIXTURES_REQUIRED pulse                            the daemon runs while it runs
#   ENVIRONMENT KELVADO_PULSE_DIR=${KELVADO_PULSE_DIR}  it loads that directory's env file
#                                                      (UsePulseDaemon() in pulse_daemon.h)
#   RESOURCE_LOCK kelvado_pulse_sinks                  when it plays into a sink, records from
#                                                      a source, changes volumes or the default
#                                                      devices, or stalls the daemon, so that
#                                                      such tests never overlap
function(kelvado_add_pulse_fixture label)
  set(KELVADO_PULSE_DIR ${CMAKE_BINARY_DIR}/pulse CACHE INTERNAL "Directory of the test sound server")
  set(KELVADO_PULSE_SCRIPTS ${PROJECT_SOURCE_DIR}/tests/linux/services CACHE INTERNAL "start-pulse.sh, stop-pulse.sh")
  add_test(NAME pulse_start COMMAND ${KELVADO_PULSE_SCRIPTS}/start-pulse.sh ${KELVADO_PULSE_DIR})
  add_test(NAME pulse_stop COMMAND ${KELVADO_PULSE_SCRIPTS}/stop-pulse.sh ${KELVADO_PULSE_DIR})
  set_tests_properties(pulse_start PROPERTIES FIXTURES_SETUP pulse LABELS ${label})
  set_tests_properties(pulse_stop PROPERTIES FIXTURES_CLEANUP pulse LABELS ${label})
endfunction()
