/*
 * Checks that containsNewKernel reports a group only when it holds a kernel that is not installed
 * yet.
 */
#include <gtest/gtest.h>

#include "installers/new_kernel.h"
#include "packages/package.h"

namespace {

TEST(NewKernelTest, OnlyKernelsThatAreNotInstalledCount) {
    Package installedKernel("kernel", "5.14");
    installedKernel.setType('s');
    Package newKernel("kernel", "5.15");
    newKernel.setType('u');
    // This package counts as a kernel only through what it provides, since its name is not
    // "kernel".
    Package image("linux-image-6.1", "6.1");
    image.addProvide("kernel = 6.1");
    image.setType('b');
    Package tool("tool", "1");
    tool.setType('u');

    EXPECT_FALSE(containsNewKernel({}));
    EXPECT_FALSE(containsNewKernel({&installedKernel, &tool}));
    EXPECT_TRUE(containsNewKernel({&installedKernel, &tool, &newKernel}));
    EXPECT_TRUE(containsNewKernel({&image}));
}

} // namespace
