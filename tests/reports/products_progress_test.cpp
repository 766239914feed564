#include <gtest/gtest.h>

#include <memory>

#include "core/error.h"
#include "reports/products_progress.h"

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

} // namespace
