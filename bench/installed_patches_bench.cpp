// The installed-patches database ("microupdates.xml") read from files of
// many product records, each with one patch, as a host that has seen many
// product versions keeps it. Prints the wall time of each read.
//
//   build/bench/installed_patches_bench [records...]   (default: 5000 10000 20000)

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "core/run_records.h"
#include "updates/mu_installed_db.h"

namespace {

// A database file of `records` products, "product0" to "productN-1", in the
// form the installer writes.
void writeDatabase(const std::string& path, int records) {
    std::ofstream out(path);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n<patches>\n";
    for (int i = 0; i < records; ++i)
        out << "    <product id=\"product" << i << "\" version=\"18.0." << i % 10
            << "\" installed-at=\"20260102T090000\">\n"
            << "        <patch version=\"" << 1 + i % 7 << "\" timestamp=\"20260109T090000\" "
            << "installed-at=\"20260110T090000\" />\n    </product>\n";
    out << "</patches>\n";
}

} // namespace

int main(int argc, char** argv) {
    // The database is the run's.
    RunRecords run;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty()) sizes = {5000, 10000, 20000};
    char directory[] = "/tmp/installed-patches-bench.XXXXXX";
    if (mkdtemp(directory) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(directory) + "/microupdates.xml";
    for (int records : sizes) {
        writeDatabase(path, records);
        MUInstalledDB db{MUInstalledDB::Empty()};
        const auto start = std::chrono::steady_clock::now();
        db.load_db_from_file(path);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("%7d records: read in %8.3f s (%zu kept)\n", records, took.count(), db.products().size());
    }
    unlink(path.c_str());
    rmdir(directory);
    return 0;
}
