#pragma once

// Replacing the running installer with the version the catalogue requires.
namespace SelfUpgrade {

// Raised while the catalogue or a build description is read when it requires
// another installer version: the current work stops and the driver fetches
// and restarts into that version.
class NeedSelfUpgrade {};

} // namespace SelfUpgrade
