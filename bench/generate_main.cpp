// bench_generate --size N [--seed S] [--shapes] --out DIR
//
// Writes the synthetic repository of N available packages in its three forms
// (package-cache records, testsolv test cases, Debian repository and dpkg
// status) below DIR; see synthetic_repo.h for the layout. --shapes adds the
// shapes met on unseen repositories (addUnseenShapes).

#include <iostream>
#include <stdexcept>
#include <string>

#include "core/error.h"
#include "synthetic_repo.h"

int main(int argc, char** argv) {
    size_t size = 0;
    uint64_t seed = 12;
    std::string out;
    try {
        bool shapes = false;
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            if (arg == "--shapes") {
                shapes = true;
                continue;
            }
            if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
            if (arg == "--size") {
                size = std::stoul(argv[++i]);
            } else if (arg == "--seed") {
                seed = std::stoull(argv[++i]);
            } else if (arg == "--out") {
                out = argv[++i];
            } else {
                throw std::invalid_argument("unknown argument " + arg);
            }
        }
        if (size == 0 || out.empty()) throw std::invalid_argument("--size and --out are required");
        bench::SynthRepository repo;
        bench::generate(repo, size, seed);
        if (shapes) bench::addUnseenShapes(repo, seed);
        bench::writeForms(repo, out);
        std::cout << repo.available.size() << " available, " << repo.installed.size() << " installed, "
                  << repo.scenarios.size() << " scenarios in " << out << '\n';
        return 0;
    } catch (const std::invalid_argument& e) {
        std::cerr << "bench_generate: " << e.what() << "\nusage: bench_generate --size N [--seed S] [--shapes] --out DIR\n";
    } catch (const std::exception& e) {
        std::cerr << "bench_generate: " << e.what() << '\n';
    } catch (const error& e) {
        std::cerr << "bench_generate: " << e.getMessages();
    }
    return 1;
}
