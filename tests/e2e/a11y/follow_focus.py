# Follows the keyboard focus through the sign-in screen with Tab, as a screen reader does: each
# focus event names the control that got the focus. Prints one line per focus, "role: name".
import sys

import pyatspi

from a11y_common import BUTTON, ENTRY, PASSWORD, fail, find, press, start, stop, type_into, wait

program, workdir = sys.argv[1], sys.argv[2]
process, app = start(program, workdir)
focused = []


def on_focus(event):
    if event.detail1 == 1 and event.source is not None:
        try:
            focused.append("%s: %s" % (event.source.getRoleName(), event.source.name))
        except Exception:
            pass


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
try:
    # An account first, so that the screen is the sign-in one.
    create = wait(lambda: find(app, BUTTON, "Create User"), 'the "Create User" button')
    for name, roles, value in (("User Name", ENTRY, "Casey"), ("Password", PASSWORD, "Secret1!"),
                               ("Confirm Password", PASSWORD, "Secret1!"),
                               ("Email Address", ENTRY, "casey@example.com")):
        type_into(wait(lambda: find(app, roles, name), 'the field "%s"' % name), value)
    press(create, '"Create User"')
    press(wait(lambda: find(app, BUTTON, "Logout"), '"Logout"'), '"Logout"')
    user = wait(lambda: find(app, ENTRY, "User Name"), 'the sign-in "User Name" field')
    wait(lambda: find(app, BUTTON, "Login"), 'the "Login" button')

    # The sign-in screen starts with the focus in the user name (given to it if it is not);
    # then Tab until the focus comes back to it.
    first = "entry: User Name"
    if not user.getState().contains(pyatspi.STATE_FOCUSED):
        user.queryComponent().grabFocus()
        wait(lambda: focused and focused[-1] == first, "the focus on the user name")
    del focused[:]
    focused.append(first)
    for step in range(10):
        count = len(focused)
        pyatspi.Registry.generateKeyboardEvent(0xFF09, None, pyatspi.KEY_SYM)  # Tab
        wait(lambda: len(focused) > count, "a focus event after Tab %d" % (step + 1))
        if focused[-1] == first:
            break
    for line in focused:
        print("focus " + line, flush=True)
    print("OK", flush=True)
finally:
    stop(process)
