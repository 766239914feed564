#pragma once

namespace driver {

class Run;

// The installation as a wizard on the terminal: from the welcome page to the
// installed products, through the releases, installation types, components,
// disk space, settings and packages pages. Returns when the installation
// succeeded, when there was nothing to do and when the administrator quit;
// raises the error of a failure, which is in the error report already. The
// wizard works in `session`, each selection of releases in a run of its own.
void work_interactive(Run& session);

} // namespace driver
