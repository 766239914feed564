# Stand-in for the error classes of the package tool's library (tests only).
class YumBaseError(Exception):
    pass


class RepoError(YumBaseError):
    pass


class InstallError(YumBaseError):
    pass


class RemoveError(YumBaseError):
    pass
