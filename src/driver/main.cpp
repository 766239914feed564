#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-version-of-this-binary") == 0) {
            std::printf("3.18.12\n");
            return 0;
        }
    }
    std::printf("wendrix 3.18.12\n");
    return 0;
}
