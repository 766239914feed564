#!/bin/sh
# Component check whose result the caller chooses through SAMPLE_EXAMINE_RESULT:
# 0 (the default) passes, 1 is a warning, 2 is a critical finding.
echo "Checked with options: $*"
case "${SAMPLE_EXAMINE_RESULT:-0}" in
    0) exit 0 ;;
    1) echo "The panel's session directory is almost full." ; exit 1 ;;
    2) echo "The panel's port is taken by another service." >&2 ; exit 2 ;;
    *) echo "SAMPLE_EXAMINE_RESULT must be 0, 1 or 2." >&2 ; exit 2 ;;
esac
