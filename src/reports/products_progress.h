#pragma once

#include <string>

#include "packages/package_stage.h"

// The per-release progress of an installation: which stage each package has
// reached. The installer back-end owns one for its whole life, and
// `instance` finds it for the code that reports a package's progress; the
// packages' download step finds it as their stage listener.
//
// For now a stage reached is only written to the log; the per-release
// percentages come with the reports.
class ProductsProgress : public PackageStageListener {
public:
    ProductsProgress();
    ~ProductsProgress();
    ProductsProgress(const ProductsProgress&) = delete;
    ProductsProgress& operator=(const ProductsProgress&) = delete;

    // The one live object; null when there is none. A second live object is
    // an internal error.
    static ProductsProgress* instance();

    // Records that the package reached the stage (1 downloaded, 3 installed).
    void set_progress(int stage, const std::string& key) override;
};
