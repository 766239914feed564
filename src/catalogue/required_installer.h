#pragma once

#include <string>

#include "catalogue/catalogue_records.h"

class TiXmlElement;

// The installer version the catalogue requires, checked on each catalogue
// document as it is read. Fetching that installer and restarting into it is
// the work of the layers above; this part needs only the catalogue's own.
namespace SelfUpgrade {

// Raised while the catalogue or a build description is read when it requires
// another installer version: the current work stops and the driver fetches
// and restarts into that version.
class NeedSelfUpgrade {};

// The installer binary the catalogue asks for, as the current run's record
// has it (catalogue/catalogue_records.h).
const RequiredBinary& requiredBinary();
// The download fills the MD5 from the mirror when the catalogue gave none.
void setRequiredMd5(const std::string& md5);

// Reads the element's "exact_required_wendrix" child into the record and
// raises NeedSelfUpgrade when it requires a version other than this one,
// unless self-upgrade is disabled (then it only logs).
void check_required_WX_version(const TiXmlElement& element);

// "orventhal_installer_<vendor>_<short version>_<short arch>" for the running system.
std::string get_default_binary_name();

} // namespace SelfUpgrade
