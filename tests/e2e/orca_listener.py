#!/usr/bin/python3
"""Starts the Orca screen reader on the current desktop as a test listens to
it: what Orca would speak goes, as its "SPEECH OUTPUT" lines, into its debug
log, written out line by line so that a test can read it while Orca runs.

    orca_listener.py LOG PREFS_DIR

No speech synthesiser is needed or started: Orca speaks to a silent speech
server of this file's own instead of speech-dispatcher, which would start a
synthesiser and a sound server of the user's. Orca's check that no other Orca
of the user runs is left out, so that a test's Orca may run beside the
user's own, on a desktop and accessibility bus of the test's own."""

import runpy
import sys
import types


def silent_speech_factory():
    from orca import speechserver

    class SpeechServer(speechserver.SpeechServer):
        _server = None

        @staticmethod
        def getFactoryName():
            return "silent"

        @staticmethod
        def getSpeechServers():
            return [SpeechServer.getSpeechServer()]

        @staticmethod
        def getSpeechServer(info=None):
            if SpeechServer._server is None:
                SpeechServer._server = SpeechServer()
            return SpeechServer._server

        def getInfo(self):
            return ["silent", "silent"]

        def getVoiceFamilies(self):
            return []

    factory = types.ModuleType("orca.speechdispatcherfactory")
    factory.SpeechServer = SpeechServer
    return factory


def main():
    log, prefs = sys.argv[1], sys.argv[2]
    sys.modules["orca.speechdispatcherfactory"] = silent_speech_factory()

    from orca import debug
    println = debug.println

    def println_flushed(*args, **kwargs):
        println(*args, **kwargs)
        if debug.debugFile:
            debug.debugFile.flush()

    debug.println = println_flushed

    launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
    launcher["otherOrcas"] = lambda: []
    launcher["main"].__globals__["otherOrcas"] = lambda: []
    sys.argv = ["orca", "--user-prefs", prefs, "--debug-file", log]
    return launcher["main"]()


if __name__ == "__main__":
    sys.exit(main())
