// The mutation harness of the file readers (reader_mutation.h) as a program,
// for a long attack on one reader in a sanitizer build, as root:
//
//   B/tests/fuzz/reader_mutator READER SEED SECONDS WORKDIR [MAX_INPUTS]
//   B/tests/fuzz/reader_mutator READER replay WORKDIR FILE...   (reads each file once;
//                                                   "seed:N" stands for sample input N)
//
// It runs in a mount namespace of its own with empty file systems over the
// home directory and the installer's state directory, so that the readers
// that also write (the installed-patches summary, the options) never touch
// the machine's files. The test suite reads a few hundred inputs of each
// reader in its sandbox (loading/reader_mutation_test.cpp).

#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/error.h"
#include "core/fileops.h"
#include "core/run_records.h"
#include "core/tinybind.h"
#include "reader_mutation.h"

namespace fs = std::filesystem;

namespace {

// Empty file systems over the places where the readers keep state, seen by
// this process alone.
void isolate() {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        perror("reader_mutator: a mount namespace of its own");
        exit(2);
    }
    for (const std::string& dir : {get_home_dir(), std::string("/var/orventhal")}) {
        fs::create_directories(dir);
        if (mount("none", dir.c_str(), "tmpfs", 0, "mode=0755") != 0) {
            perror(("reader_mutator: tmpfs over " + dir).c_str());
            exit(2);
        }
    }
}

int mutate(int argc, char** argv) {
    const bool replay = argc >= 4 && std::string(argv[2]) == "replay";
    if ((argc != 5 && argc != 6) && !replay) {
        std::cerr << "usage: reader_mutator READER SEED SECONDS WORKDIR [MAX_INPUTS]\n"
                     "       reader_mutator READER replay WORKDIR FILE...\n";
        return 2;
    }
    const std::string name = argv[1];
    const fs::path work = argv[replay ? 3 : 4];
    fs::create_directories(work);
    isolate();
    RunRecords run;
    readermutation::setUpRun();
    std::map<std::string, readermutation::Reader> all = readermutation::readers(work, fs::path(WX_SAMPLE_SOURCE_DIR));
    const auto found = all.find(name);
    if (found == all.end()) {
        std::cerr << "unknown reader " << name << "\n";
        return 2;
    }
    readermutation::Reader& reader = found->second;
    if (replay) {
        for (int i = 4; i < argc; ++i) {
            try {
                const std::string file = argv[i];
                reader.read(file.compare(0, 5, "seed:") == 0 ? reader.seeds.at(std::stoul(file.substr(5))) : readermutation::readFile(file));
                std::cout << argv[i] << ": read\n";
            } catch (const error& e) {
                std::cout << argv[i] << ": refused: " << e.getMessages();
            } catch (const tinybind::err& e) {
                std::cout << argv[i] << ": refused: " << e.text << "\n";
            }
        }
        return 0;
    }
    const uint32_t seed = uint32_t(std::stoul(argv[2]));
    const long seconds = std::stol(argv[3]);
    const long maxInputs = argc == 6 ? std::stol(argv[5]) : -1;
    const readermutation::Outcome outcome = readermutation::attack(reader, seed, seconds, maxInputs, work);
    std::cout << name << " seed " << seed << ": " << outcome.inputs << " inputs, " << outcome.refused << " refused, "
              << outcome.escaped << " escaped other exceptions\n";
    return outcome.escaped == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return mutate(argc, argv);
    } catch (const error& e) {
        std::cerr << "reader_mutator: " << e.getMessages();
        return 2;
    }
}
