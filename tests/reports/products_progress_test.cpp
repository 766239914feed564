#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "packages/package_stage.h"
#include "reports/products_progress.h"
#include "support/log_capture.h"

#include "support/error_text.h"

namespace {

TEST(ProductsProgressTest, InstanceIsTheOneLiveObject) {
    EXPECT_EQ(ProductsProgress::instance(), nullptr);
    {
        ProductsProgress progress;
        EXPECT_EQ(ProductsProgress::instance(), &progress);
        std::unique_ptr<ProductsProgress> second(new ProductsProgress);
        EXPECT_THAT(wxtest::failureOf([&] { ProductsProgress::instance(); }),
                    testing::AllOf(testing::StartsWith("3,1,1,3|An internal error occured in wendrix, rev."),
                                   testing::HasSubstr("ProductsProgress.cpp, line 31.")));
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
