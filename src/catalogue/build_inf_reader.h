#pragma once

// The pieces of the build description reader, shared by its source files.

#include <string>
#include <vector>

#include "catalogue/build_inf_file.h"
#include "core/tinybind.h"
#include "core/error.h"

namespace buildinf {

// The attribute's value; a missing one raises "err_missing_attr" (an empty one is present).
std::string requiredAttribute(const tinybind::Element& element, const std::string& name);
// Whether the attribute is present and equals one of the values exactly.
bool attributeIsOneOf(const tinybind::Element& element, const std::string& name, const std::vector<std::string>& values);
// The first child of that tag; an empty handle when there is none.
tinybind::Element firstChild(const tinybind::Element& parent, const std::string& name);

// The error's message lines for a log line, without the last line end.
std::string messageText(const error& e);

// A package from a package element, typed `type` and owned by `objects`.
Package* makePackage(const tinybind::Element& element, char type, BuildFileObjects& objects);
// A `bootstrapper` element: its copy and its package children.
void readBootstrapper(const tinybind::Element& element, BuildInfFile::bootstrapper_t& into, BuildFileObjects& objects);
// The `examine` children of an element.
void readExamine(const tinybind::Element& parent, std::vector<ExamineEntry>& into);

// The sections, each from the root element.
void readComponents(const tinybind::Element& root, BuildInfFile& record, BuildFileObjects& objects);
void readInstallationTypes(const tinybind::Element& root, BuildInfFile& record);
void readComponentGroups(const tinybind::Element& root, BuildInfFile& record);
void readDiskspace(const tinybind::Element& root, BuildInfFile& record);
void readUpdates(const tinybind::Element& root, BuildInfFile& record, BuildFileObjects& objects);
void readThirdparty(const tinybind::Element& root, BuildInfFile& record, BuildFileObjects& objects);
void readExtCatalog(const tinybind::Element& root, BuildInfFile& record, BuildFileObjects& objects);
void readPackageLists(const tinybind::Element& root, BuildInfFile& record);
void readBuildFlags(const tinybind::Element& root, BuildInfFile& record);

} // namespace buildinf
