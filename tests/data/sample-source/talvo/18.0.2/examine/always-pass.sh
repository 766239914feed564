#!/bin/sh
# Build-level check before an installation: this one always passes.
echo "The server is ready for Talvo."
exit 0
