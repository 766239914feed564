#pragma once

#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <sys/types.h>

#include "settings/param_manager.h"

// Writes the values of the settings into one parameters file per product, at
// the path the product's build description names, for the products' own
// installation to read. The files hold passwords: they are created with mode
// 0600, and only a safe path is written (absolute, no "..", not a link, in a
// directory that only its owner can write to).
class ParamManager::ParamFileExport : public ParamManager::Visitor {
public:
    // One product's parameters file. Lines for a path that cannot be written
    // go nowhere; the reason was logged when the file was made.
    class file_t {
    public:
        file_t(const std::string& productId, const std::string& path);
        ~file_t();
        file_t(const file_t&) = delete;
        file_t& operator=(const file_t&) = delete;

        // Writes a line to the file (and nowhere when it is not open). After a
        // failed write the later lines go nowhere either.
        void write(const std::string& line);
        // Closes the file: 0 when every line reached it, else the errno of
        // the first write (or of the close) that failed.
        int finish();
        // True when this run opened the file for writing.
        bool isWritten() const { return opened; }
        // How the log names it.
        std::string identification() const;

        const std::string productId;
        const std::string path;
        dev_t device = 0;
        ino_t inode = 0;

    private:
        bool open();

        int fd = -1;
        bool opened = false;
        int failure = 0;
    };

    ParamFileExport();
    ~ParamFileExport() override;

    void visit(const ParamPtr& param) override;

    const std::vector<boost::shared_ptr<file_t>>& getFiles() const { return files; }

private:
    file_t& fileFor(const std::string& productId, const std::string& path);

    std::vector<boost::shared_ptr<file_t>> files;
};
