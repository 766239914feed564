#pragma once

namespace driver {

// The installation as a wizard on the terminal: from the welcome page to the
// installed products, through the releases, installation types, components,
// disk space, settings and packages pages. Returns when the installation
// succeeded, when there was nothing to do and when the administrator quit;
// raises the error of a failure, which is in the error report already.
void work_interactive();

} // namespace driver
