#!/usr/bin/python3
"""Runs Debian's Orca (/usr/bin/orca) for a test: its debug file is written line by line, so a
test that polls it sees each speech line as soon as Orca decides to speak it, and another Orca
of the same user (a test beside this one, with a bus of its own) does not stop this one.

  orca_headless.py DEBUG_FILE [orca options...]
"""

import builtins
import sys

ORCA = "/usr/bin/orca"


def main():
    debug_file = sys.argv[1]
    real_open = builtins.open

    def open_line_buffered(file, mode="r", buffering=-1, *args, **kwargs):
        if file == debug_file and "w" in mode:
            buffering = 1
        return real_open(file, mode, buffering, *args, **kwargs)

    builtins.open = open_line_buffered
    sys.argv = [ORCA, "--debug-file=" + debug_file] + sys.argv[2:]
    launcher = {"__name__": "orca_launcher", "__file__": ORCA}
    with real_open(ORCA) as source:
        exec(compile(source.read(), ORCA, "exec"), launcher)
    # Each test's Orca has a session bus and an accessibility bus of its own.
    launcher["otherOrcas"] = lambda: []
    sys.exit(launcher["main"]())


if __name__ == "__main__":
    main()
