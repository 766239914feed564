/*
 * Answers two questions about additional package sources: which types this system takes, and which
 * sources are configured. Both reports choose between XML and a plain table by the run's switches.
 * The XML goes through the base class's envelope, while the table is written directly, without the
 * base class's message text.
 */
#include "reports/source_reports.h"

#include <iomanip>
#include <string>

#include <tinyxml.h>

#include "config/additional_source.h"
#include "config/config_records.h"
#include "core/opsys.h"

namespace {

struct SourceType {
    const char* name;
    // A new index needs its entry in kUrlKinds, as the lookups don't check the range.
    int urlKind;        // index into kUrlKinds
    bool credentials;
};

const char* const kUrlKinds[] = {"network", "local"};

std::vector<SourceType> sourceTypesOfThisSystem() {
    // The package tools of the Debian family read no repodata: nothing to add.
    const std::string vendor = Opsys().getVendor();
    if (vendor == "Debian" || vendor == "Ubuntu") return {};
    // Thus "repomd" is listed as network with credentials "possible", and "directory" as local
    // with "impossible".
    return {{"repomd", 0, true}, {"directory", 1, false}};
}

const char* authText(bool credentials) { return credentials ? "possible" : "impossible"; }

} // namespace

AddSourceTypesReporter::AddSourceTypesReporter() : Reporter(STATUS_OK, "") {}

std::ostream& AddSourceTypesReporter::put(std::ostream& out) const {
    const std::vector<SourceType> types = sourceTypesOfThisSystem();
    if (runSwitches().xmlOutput) {
        TiXmlElement sources("sources");
        for (const SourceType& type : types) {
            TiXmlElement source("source");
            source.SetAttribute("type", type.name);
            source.SetAttribute("url_type", kUrlKinds[type.urlKind]);
            source.SetAttribute("auth", authText(type.credentials));
            sources.InsertEndChild(source);
        }
        return putXml(out, &sources);
    }
    // The left alignment stays set on the stream, but setw holds for one item only and is repeated
    // for each column.
    out << std::left << std::setw(16) << "Typename" << std::setw(16) << "Type of URL" << std::setw(20)
        << "Authentification" << "\n";
    for (const SourceType& type : types)
        out << std::setw(16) << type.name << std::setw(16) << kUrlKinds[type.urlKind] << std::setw(20)
            << authText(type.credentials) << "\n";
    return out;
}

// Keeps only the pointer: the vector must outlive the reporter, and put shows its contents at the
// time of writing.
AddSourcesReporter::AddSourcesReporter(const std::vector<AdditionalSource>* sources_)
    : Reporter(STATUS_OK, ""), sources(sources_) {}

std::ostream& AddSourcesReporter::put(std::ostream& out) const {
    // Credentials of a source are never part of the answer.
    if (runSwitches().xmlOutput) {
        TiXmlElement list("sources");
        for (const AdditionalSource& entry : *sources) {
            TiXmlElement source("source");
            source.SetAttribute("type", entry.type);
            source.SetAttribute("priority", entry.priority);
            source.SetAttribute("url", entry.url);
            list.InsertEndChild(source);
        }
        return putXml(out, &list);
    }
    out << std::left << std::setw(16) << "Type" << std::setw(16) << "Priority" << std::setw(16) << "URL" << "\n";
    // setw pads but never cuts: a longer URL is written whole, and being last it shifts no other
    // column.
    for (const AdditionalSource& entry : *sources)
        out << std::setw(16) << entry.type << std::setw(16) << entry.priority << std::setw(16) << entry.url << "\n";
    return out;
}
