"""A tiny test runner for the end-to-end scripts: named checks, a summary line, an exit status."""
import sys
import traceback


class Runner:
    def __init__(self):
        self.passed = 0
        self.failed = []

    def run(self, name, func, *args):
        try:
            func(*args)
        except AssertionError as e:
            self.failed.append(name)
            print("FAIL %s: %s" % (name, e))
        except Exception:  # a crash in a check is a failure of that check, not of the run
            self.failed.append(name)
            print("FAIL %s: unexpected error\n%s" % (name, traceback.format_exc()))
        else:
            self.passed += 1
            print("ok   %s" % name)

    def finish(self):
        print("%d passed, %d failed" % (self.passed, len(self.failed)))
        sys.exit(1 if self.failed else 0)


def expect(condition, message, *details):
    if not condition:
        raise AssertionError(message + "".join("\n    " + str(d) for d in details))
