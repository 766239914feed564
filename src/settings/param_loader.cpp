/*
 * Walks the settings and gives each the value stored under its product id and setting id, the
 * product being that of the setting's first component. Static and hidden settings, read-only ones
 * and those without an entry keep what they have. The map is held by reference and must outlive
 * the loader. A refused value does not stop the walk: it adds a line to the error text, which the
 * caller reads afterwards.
 */
#include "settings/param_loader.h"

#include "components/wx_component.h"
#include "settings/param_types.h"
#include "core/log.h"
#include "core/message_format.h"

ParamManager::ParamLoader::ParamLoader(const ProductSettings& values_) : values(values_) {}

ParamManager::ParamLoader::~ParamLoader() = default;

void ParamManager::ParamLoader::visit(const ParamPtr& param) {
    LogRecord(3, LOG_LINE) << "ParamManager::ParamLoader::visit: entry";
    if (dynamic_cast<const ParamStatic*>(param.get()) != nullptr) return;
    if (dynamic_cast<const ParamHidden*>(param.get()) != nullptr) return;

    const std::string productId = param->getComponents().front()->getProductId();
    if (productId.empty()) throw internalError("ParamManager", 447);
    auto product = values.find(productId);
    if (product == values.end()) return;
    auto entry = product->second.find(param->getId());
    if (entry == product->second.end()) return;

    const std::string& value = entry->second;
    // The escaped form is for the log and the error text; setValue gets the raw value.
    const std::string shown = escapeControls(param->shownValue(value));
    if (param->is_readonly()) {
        LogRecord(2, LOG_LINE) << "DEBUG: ParamLoader: skip of set read-only option: [" << productId << "]["
                               << param->getId() << "]=" << shown;
        return;
    }
    LogRecord(2, LOG_LINE) << "DEBUG: ParamLoader: set component from option: [" << productId << "]["
                           << param->getId() << "]=" << shown;
    if (param->setValue(value)) return;

    const std::string detail = param->describeError();
    LogRecord(3, LOG_LINE) << "DEBUG: ParamLoader: Set param error: " << detail;
    errors << (messageFormat("err_param_invalid") % param->getId() % shown).str() << " : " << detail << "\n";
}
