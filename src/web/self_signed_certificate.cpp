/*
 * Keeps a PEM file with a private key and its self-signed certificate under the home directory,
 * and makes a new one when the present file will not do. The constructor prepares the directory;
 * getPath then looks at the file, asks defect for a reason to replace it, and calls generate if
 * there is one. Generating runs in a fixed order through shared members: createKey fills key,
 * createCertificate signs with it, and writeFile writes both to a temporary file that is finally
 * renamed into place. If a step throws, the destructor removes the temporary file.
 */
#include "web/self_signed_certificate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509v3.h>

#include "core/error.h"
#include "core/fileops.h"
#include "core/hostname.h"
#include "core/log.h"
#include "core/message_format.h"

namespace {

const long kValiditySeconds = 31536000;   // 365 days
const std::size_t kSerialBytes = 16;

// Sets the file-creation mask for the lifetime of the object.
class UmaskGuard {
public:
    // umask() returns the mask it replaces, which the destructor puts back. The mask belongs to
    // the whole process, not to the thread.
    explicit UmaskGuard(mode_t mask) : old(umask(mask)) {}
    ~UmaskGuard() { umask(old); }
    UmaskGuard(const UmaskGuard&) = delete;
    UmaskGuard& operator=(const UmaskGuard&) = delete;

private:
    mode_t old;
};

error certificateError(const char* text) { return error(4, 2, 1, 2) << text; }

// Frees the list together with the names in it, so a name pushed onto the list must not be freed
// separately.
struct GeneralNamesFree {
    void operator()(GENERAL_NAMES* names) const { GENERAL_NAMES_free(names); }
};

// A name for the subjectAltName: an address when the text is one, else a
// host name. Null when the library cannot make it.
GENERAL_NAME* generalName(const std::string& host) {
    GENERAL_NAME* name = GENERAL_NAME_new();
    if (name == nullptr) return nullptr;
    if (ASN1_OCTET_STRING* address = a2i_IPADDRESS(host.c_str())) {
        GENERAL_NAME_set0_value(name, GEN_IPADD, address);
        return name;
    }
    ASN1_IA5STRING* text = ASN1_IA5STRING_new();
    if (text == nullptr || ASN1_STRING_set(text, host.data(), static_cast<int>(host.size())) == 0) {
        ASN1_IA5STRING_free(text);
        GENERAL_NAME_free(name);
        return nullptr;
    }
    GENERAL_NAME_set0_value(name, GEN_DNS, text);
    return name;
}

// The host the web interface's address names, and when that is a name, the
// addresses it resolves to.
std::vector<std::string> alternativeNames() {
    const std::string host = getHostNameOrAddress();
    std::vector<std::string> names = {host};
    struct addrinfo hints = {};
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST makes the first call a pure parse without any lookup: it succeeds only when
    // the host is already an address.
    hints.ai_flags = AI_NUMERICHOST;
    struct addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) == 0) {
        freeaddrinfo(found);
        return names;   // an address already
    }
    hints.ai_flags = 0;
    // A name that does not resolve is no error; the certificate then carries the name alone.
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return names;
    for (const struct addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET && entry->ai_family != AF_INET6) continue;
        const std::string address = addressToString(*entry);
        bool known = address.empty();
        for (const std::string& name : names) known = known || name == address;
        if (!known) names.push_back(address);
    }
    freeaddrinfo(found);
    return names;
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate() : path(get_home_dir() + "/.wendrix/wendrix.pem") {
    const std::string directory = fileops::dirname(path);
    if (!fileops::exists(directory)) {
        UmaskGuard mask(077);
        fileops::create_directory(directory);
        return;
    }
    // A directory of ours that others may read is closed to them; a link or
    // anything else stays as it is, and the file in it is replaced below
    // only by a rename within it.
    struct stat st;
    // lstat looks at a link itself, not its target, so a link fails the S_ISDIR test. The new mode
    // keeps only the owner's bits: 0755 becomes 0700, 0550 becomes 0500.
    if (lstat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
        (st.st_mode & 077) != 0)
        chmod(directory.c_str(), st.st_mode & 0700);
}

SelfSignedCertificate::~SelfSignedCertificate() {
    // The stream is closed before its file is removed. A removal error is logged and goes no
    // further, since an exception leaving a destructor ends the program.
    key.reset();
    certificate.reset();
    file.reset();
    if (!removeOnDestruction) return;
    try {
        fileops::remove(newPath);
    } catch (const error&) {
        LogRecord(0, LOG_LINE) << "Cannot remove certificate file " << newPath;
    }
}

std::string SelfSignedCertificate::getPath() {
    struct stat st;
    // lstat also finds a dangling link, which defect then reports as a file that cannot be opened.
    if (lstat(path.c_str(), &st) != 0) {
        generate();
        return path;
    }
    const std::string reason = defect();
    if (!reason.empty()) {
        LogRecord(2, LOG_LINE) << "Replacing the certificate file " << path << ": " << reason;
        generate();
    }
    return path;
}

std::string SelfSignedCertificate::defect() const {
    // O_NOFOLLOW refuses a link at the path, and O_NONBLOCK keeps the open from waiting for a
    // writer when a FIFO lies there. The type is then checked with fstat on the opened descriptor,
    // so it concerns the very file that is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::string("cannot be opened: ") + std::strerror(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return "not a regular file";
    }
    std::unique_ptr<FILE, FileClose> in(fdopen(fd, "r"));
    if (!in) {
        ::close(fd);
        return "cannot be read";
    }
    // Both reads share one stream, so the certificate is looked for only after the key; writeFile
    // must keep that order.
    std::unique_ptr<EVP_PKEY, KeyFree> storedKey(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
    std::unique_ptr<X509, CertificateFree> stored(PEM_read_X509(in.get(), nullptr, nullptr, nullptr));
    ERR_clear_error();
    if (!storedKey || !stored) return "no private key followed by a certificate";
    if (X509_check_private_key(stored.get(), storedKey.get()) != 1) {
        ERR_clear_error();
        return "the key does not belong to the certificate";
    }
    // X509_cmp_current_time returns 0 for a time it cannot read, so an unreadable end date counts
    // as expired.
    if (X509_cmp_current_time(X509_get0_notAfter(stored.get())) <= 0) return "the certificate has expired";
    // Made while the clock ran ahead: no browser takes it until that time.
    if (X509_cmp_current_time(X509_get0_notBefore(stored.get())) > 0) return "the certificate is not valid yet";
    return std::string();
}

void SelfSignedCertificate::generate() {
    LogRecord(2, LOG_LINE) << "Generate self-signed certificate for access to web interface to " << path;
    UmaskGuard mask(077);

    // The new file beside the old one, made exclusively, and renamed over the
    // path once complete: a link planted at the path is replaced, never
    // followed, and a failure leaves no file.
    std::vector<char> name(path.begin(), path.end());
    const char suffix[] = ".XXXXXX";
    // sizeof counts the terminating zero, so the vector holds a complete C string that mkostemp
    // can change in place.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    // From here until the rename, any exception leaves the new file to the destructor, which needs
    // newPath for it.
    newPath = name.data();
    removeOnDestruction = true;
    file.reset(fdopen(fd, "wb"));
    if (!file) {
        ::close(fd);
        throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    }

    createKey();
    createCertificate();
    writeFile();

    // Released from the smart pointer because its deleter would discard the result of fclose,
    // which can report a failed write. The fsync puts the contents on disk before the rename makes
    // them visible under the path.
    FILE* written = file.release();
    const bool flushed = fflush(written) == 0 && fsync(fileno(written)) == 0;
    if (fclose(written) != 0 || !flushed) throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    if (rename(newPath.c_str(), path.c_str()) != 0) throw error(4, 2, 1, 2) << (messageFormat("err_file_create") % path);
    removeOnDestruction = false;
}

void SelfSignedCertificate::createKey() {
    LogRecord(2, LOG_LINE) << "Generating private key ";
    key.reset(EVP_RSA_gen(static_cast<unsigned int>(keyBits)));
    if (!key)
        throw error(4, 2, 1, 2) << "Error certificate creation: unable to generate" << keyBits << "-bits RSA key";
}

void SelfSignedCertificate::createCertificate() {
    LogRecord(2, LOG_LINE) << "Generating x509 certificate ";
    certificate.reset(X509_new());
    if (!certificate) throw certificateError("Error certificate creation: unable to create X509 structure.");
    X509* x = certificate.get();
    // Versions count from zero, so 2 means X.509 version 3, which the extensions below require.
    X509_set_version(x, 2);

    // A serial of 16 bytes from the system's random source, positive and
    // without a leading zero byte.
    unsigned char serial[kSerialBytes];
    if (getrandom(serial, sizeof serial, 0) != static_cast<ssize_t>(sizeof serial))
        throw certificateError("Error certificate creation: unable to create X509 structure.");
    // Clears the top two bits and sets the second, giving a first byte from 0x40 to 0x7F: 0xFF
    // becomes 0x7F, 0x00 becomes 0x40. With the top bit clear, the number is encoded as positive
    // in exactly 16 bytes.
    serial[0] = static_cast<unsigned char>((serial[0] & 0x3F) | 0x40);
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = number != nullptr && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x)) != nullptr;
    BN_free(number);
    if (!serialSet) throw certificateError("Error certificate creation: unable to create X509 structure.");

    X509_gmtime_adj(X509_getm_notBefore(x), 0);
    X509_gmtime_adj(X509_getm_notAfter(x), kValiditySeconds);
    X509_set_pubkey(x, key.get());

    X509_NAME* name = X509_get_subject_name(x);
    static const char* const kSubject[][2] = {
        {"C", "US"}, {"L", "Springfield"}, {"O", "Talvo"}, {"CN", "Talvo Installer"}, {"E", "support@talvo.example"},
    };
    // An entry whose name the library does not know is left out.
    for (const auto& entry : kSubject)
        X509_NAME_add_entry_by_txt(name, entry[0], MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(entry[1]), -1, -1, 0);
    ERR_clear_error();
    // The issuer is copied from the subject, so this must follow the last added entry; equal names
    // are what a self-signed certificate needs.
    X509_set_issuer_name(x, name);

    // Not a certificate authority; valid for the host the web interface is
    // announced under.
    std::unique_ptr<BASIC_CONSTRAINTS, decltype(&BASIC_CONSTRAINTS_free)> constraints(BASIC_CONSTRAINTS_new(),
                                                                                      BASIC_CONSTRAINTS_free);
    std::unique_ptr<GENERAL_NAMES, GeneralNamesFree> names(sk_GENERAL_NAME_new_null());
    if (!constraints || !names) throw certificateError("Error certificate creation: unable to create X509 structure.");
    constraints->ca = 0;
    for (const std::string& host : alternativeNames()) {
        GENERAL_NAME* entry = generalName(host);
        // A successful push gives the entry to the list; after a failed one it is still ours to
        // free. A name that could not be made is skipped.
        if (entry != nullptr && sk_GENERAL_NAME_push(names.get(), entry) == 0) GENERAL_NAME_free(entry);
    }
    // The argument after each value is the critical flag: set for the constraints, clear for the
    // names. An empty name list adds no extension. The values are encoded into the certificate, so
    // the smart pointers still free their own objects.
    if (X509_add1_ext_i2d(x, NID_basic_constraints, constraints.get(), 1, X509V3_ADD_DEFAULT) != 1 ||
        (sk_GENERAL_NAME_num(names.get()) > 0 &&
         X509_add1_ext_i2d(x, NID_subject_alt_name, names.get(), 0, X509V3_ADD_DEFAULT) != 1))
        throw certificateError("Error certificate creation: unable to create X509 structure.");

    // Comes last because the signature covers every field and extension set above. The result is
    // the signature's length, with 0 for failure.
    if (X509_sign(x, key.get(), EVP_sha256()) == 0)
        throw certificateError("Error certificate creation: unable to sign certificate");
}

void SelfSignedCertificate::writeFile() {
    LogRecord(2, LOG_LINE) << "Writing private key to " << path;
    // Without a cipher the key is written unencrypted, so only the file and directory modes keep
    // it private. Output is buffered, so a full disk may show only at the flush in generate.
    if (PEM_write_PrivateKey(file.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 0)
        throw error(4, 2, 1, 2) << (messageFormat("err_filewrite2") % path % "private key");
    LogRecord(2, LOG_LINE) << "Writing certificate to " << path;
    if (PEM_write_X509(file.get(), certificate.get()) == 0)
        throw error(4, 2, 1, 2) << (messageFormat("err_filewrite2") % path % "x509 certificate");
}
