# Stand-in for the command-line tool's output module (tests only).
import yum


class YumOutput:
    def __init__(self):
        yum.record("YumOutput")


class YumTextMeter:
    def __init__(self, fo=None):
        self.fo = fo
