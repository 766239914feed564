#pragma once

#include <sstream>
#include <string>

#include "settings/param_manager.h"

// Puts per-product values into the settings and collects the values that
// settings refuse, one line each.
class ParamManager::ParamLoader : public ParamManager::Visitor {
public:
    explicit ParamLoader(const ProductSettings& values);
    ~ParamLoader() override;

    void visit(const ParamPtr& param) override;

    // One line per refused value, in walk order.
    std::string getErrors() const { return errors.str(); }

private:
    const ProductSettings& values;
    std::ostringstream errors;
};
