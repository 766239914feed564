#pragma once

class MicroUpdateManager;
class MUInstalledDB;
class Release;
class TiXmlElement;

// The installed-patches database, or null when it cannot be read (logged at
// level 2): a listing then shows no patch data rather than failing.
const MUInstalledDB* installedPatchesDatabase();

// The patch attributes of the installed release in the XML releases list:
// "installed_patch" and "last_update" from the installed-patches database,
// and with a micro-update manager "available_patch" and the "patches"
// element. Other releases get nothing. Called after the "update_grade"
// attribute and before the first child.
void addInstalledPatchData(TiXmlElement& element, const Release& release, MicroUpdateManager* microUpdates);
