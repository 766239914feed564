#pragma once

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "settings/param_manager.h"

// Collects the values to keep for the next run and writes them, when it is
// destroyed, in the layout of the settings file: per product in ascending
// order of its id a line "[id]", one line "id=value" per setting in walk
// order (the value in quoted form), then three line feeds.
//
// Only regular settings that were given a value are saved: static texts,
// hidden settings and the "secure" and "detectable" ones never are.
//
// `kept` holds what the settings file held before; a product none of whose
// settings this walk met keeps those values, so that saving after a run that
// dealt with other products loses nothing. A product the walk met is
// written with this run's values alone. When the walk found nothing to save,
// nothing at all is written (not even the kept values): the caller then
// leaves the file as it is.
class ParamManager::ParamFileSaver : public ParamManager::Visitor {
public:
    ParamFileSaver(std::ostream& out, const ProductSettings& kept);
    ~ParamFileSaver() override;
    ParamFileSaver(const ParamFileSaver&) = delete;
    ParamFileSaver& operator=(const ParamFileSaver&) = delete;

    void visit(const ParamPtr& param) override;

private:
    void write();

    std::map<std::string, std::vector<ParamPtr>> products;
    std::set<std::string> visitedProducts;
    const ProductSettings& kept;
    std::ostream& out;
};
