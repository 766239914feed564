# Stand-in for the package display of a transaction (tests only).
class RPMBaseCallback:
    def __init__(self):
        self.action = {"install": "Installing", "update": "Updating", "erase": "Erasing"}

    def event(self, package, action, te_current, te_total, ts_current, ts_total):
        pass

    def scriptout(self, package, msgs):
        pass

    def errorlog(self, msg):
        pass

    def filelog(self, package, action):
        pass
