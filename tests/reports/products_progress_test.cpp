#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "packages/package_stage.h"
#include "reports/products_progress.h"
#include "support/log_capture.h"

namespace {

TEST(ProductsProgressTest, InstanceIsTheOneLiveObject) {
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    {
        ProductsProgress progress;
        EXPECT_EQ(ProductsProgress::instance(), &progress);
        std::unique_ptr<ProductsProgress> second(new ProductsProgress);
        try {
            ProductsProgress::instance();
            FAIL() << "two live objects were accepted";
        } catch (const error& e) {
            EXPECT_EQ(e.errorClass, 3);
            EXPECT_NE(e.getMessages().find("ProductsProgress.cpp, line 31."), std::string::npos) << e.getMessages();
        }
        second.reset();
        EXPECT_EQ(ProductsProgress::instance(), &progress);
    }
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
}

// The packages' download step reaches the live object through the stage
// listener it registers.
TEST(ProductsProgressTest, IsThePackagesStageListener) {
    {
        ProductsProgress progress;
        EXPECT_EQ(PackageStageListener::current(), &progress);
        wxtest::LogCapture log;
        PackageStageListener::current()->set_progress(1, "b");
        EXPECT_TRUE(log.contains("ProductsProgress::set_progress: b stage 1"));
    }
    EXPECT_EQ(PackageStageListener::current(), nullptr);
}

} // namespace
