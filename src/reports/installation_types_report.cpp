/*
 * Writes the installation types product by product, as indented text or as an XML tree, depending
 * on the run's xmlOutput switch. An empty list throws before anything reaches the stream. The XML
 * tree is built from the inside out and then handed to putXml.
 */
#include "reports/installation_types_report.h"

#include <tinyxml.h>

#include "config/config_records.h"
#include "core/error.h"

InstallationTypesReporter::InstallationTypesReporter(const InstTypesData::list_t* types_)
    : Reporter(STATUS_OK, ""), types(types_) {}

std::ostream& InstallationTypesReporter::put(std::ostream& out) const {
    if (types->empty())
        throw error(2, 1, 1, 1) << "Installation types may be shown only for not yet installed products.\n";
    if (!runSwitches().xmlOutput) {
        for (const InstTypesData& product : *types) {
            out << "Installation types for " << product.productName << ":\n";
            for (const InstTypesData::InstType& type : product.types)
                out << "    " << type.name << " - " << type.description << "\n";
        }
        return out << std::flush;
    }
    TiXmlElement products("products");
    for (const InstTypesData& product : *types) {
        TiXmlElement element("product");
        element.SetAttribute("id", product.productId);
        element.SetAttribute("name", product.productName);
        TiXmlElement list("installation_types");
        for (const InstTypesData::InstType& type : product.types) {
            TiXmlElement entry("type");
            entry.SetAttribute("name", type.name);
            entry.SetAttribute("description", type.description);
            list.InsertEndChild(entry);
        }
        // InsertEndChild stores a copy, so the list must hold its types before it goes into the
        // product, and the product its list before it goes into products.
        element.InsertEndChild(list);
        products.InsertEndChild(element);
    }
    return putXml(out, &products);
}
