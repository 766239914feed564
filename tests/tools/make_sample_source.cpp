// Generates the sample source into the build tree:
//   wx_make_sample_source <checked-in sample-source directory> <output directory>

#include <cstdio>
#include <exception>

#include "tools/sample_generator.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s SOURCE-DIRECTORY OUTPUT-DIRECTORY\n", argv[0]);
        return 2;
    }
    try {
        wxtest::generateSampleSource(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
