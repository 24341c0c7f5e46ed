#!/bin/sh
# CQRLOG's voice keyer script, for Кельвадо: CQRLOG runs it as
#   ~/.config/cqrlog/voice_keyer/voice_keyer.sh F1
# for its F keys in phone modes. F1-F4 put the keyer's phrases 1-4 on air (the keyer keys
# the transmitter, as with its own keys); the other keys are left alone. CQRLOG does not wait
# for the script and cannot stop it: F9 of the keyer, or `kelvado-ctl stop`, does.
#
# Install: cp /usr/share/kelvado/voice_keyer.sh ~/.config/cqrlog/voice_keyer/
# Set KELVADO_CTL to the command's path when it is not on the PATH.
case "$1" in
  F1) phrase=1 ;;
  F2) phrase=2 ;;
  F3) phrase=3 ;;
  F4) phrase=4 ;;
  *) exit 0 ;;
esac
exec "${KELVADO_CTL:-kelvado-ctl}" play "$phrase"
