#pragma once

class Options;

// The local-mirror mode: copies the builds that the "--select-release-id" and
// "--mirror-os" options choose, with their add-on builds, from the remote
// installation source into the target directory. Raises `error` on failure.
void runMirrorMode(const Options& options);
