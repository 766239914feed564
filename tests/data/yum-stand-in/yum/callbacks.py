# Stand-in for the transaction process callback (tests only).
PT_DOWNLOAD = 10
PT_DOWNLOAD_PKGS = 11
PT_GPGCHECK = 20
PT_TEST_TRANS = 30
PT_TRANSACTION = 40

PT_MESSAGES = {
    PT_DOWNLOAD: "Downloading Packages",
    PT_GPGCHECK: "Check Package Signatures",
    PT_TEST_TRANS: "Running Test Transaction",
    PT_TRANSACTION: "Running Transaction",
}


class ProcessTransBaseCallback:
    def event(self, state, data=None):
        pass
