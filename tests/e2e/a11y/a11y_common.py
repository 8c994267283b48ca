# Shared by the accessibility scripts: start the program, find things on the accessibility bus
# by role and name, and wait for conditions (never for a fixed time).
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

TIMEOUT = 30.0


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait(condition, what, timeout=TIMEOUT):
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = condition()
        except Exception:  # an object that went away while being read
            value = None
        if value:
            return value
        if time.monotonic() > end:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def children(node):
    try:
        return [node.getChildAtIndex(i) for i in range(node.childCount)]
    except Exception:
        return []


def find(root, roles, name, depth=40):
    """The first node under root (depth first, in reading order) of one of the roles and the name."""
    if root is None:
        return None
    try:
        if root.getRole() in roles and root.name == name:
            return root
    except Exception:
        return None
    if depth == 0:
        return None
    for child in children(root):
        found = find(child, roles, name, depth - 1)
        if found is not None:
            return found
    return None


def start(program, workdir):
    """Starts the program and answers (process, its application node)."""
    env = dict(os.environ)
    process = subprocess.Popen([program], cwd=workdir, env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)

    def application():
        if process.poll() is not None:
            fail("the program ended early: " + process.stdout.read().decode(errors="replace"))
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            if app is not None and app.name == "org.tallyvane.Tallyvane" and app.childCount > 0:
                return app
        return None

    return process, wait(application, "the program on the accessibility bus")


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()


def press(node, what):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        fail(what + " offers no action")
    if not action.doAction(0):
        fail(what + " refused " + names[0])


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


ENTRY = (pyatspi.ROLE_ENTRY, pyatspi.ROLE_TEXT)
PASSWORD = (pyatspi.ROLE_PASSWORD_TEXT,)
BUTTON = (pyatspi.ROLE_PUSH_BUTTON,)
