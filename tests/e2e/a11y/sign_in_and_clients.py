# Works the program through the accessibility bus alone, as a screen reader or an automation
# tool would: creates the account, signs out and in again by the fields' roles and names, opens
# "Clients", adds a client through its dialog, reads the first row's cells through the table,
# opens and cancels a dialog, then moves to "Receivables" by its page tab and reads the day its
# "As of" calendar has chosen.
import datetime
import sys

import pyatspi

from a11y_common import (BUTTON, ENTRY, PASSWORD, fail, find, press, start, stop, text_of,
                         type_into, wait)

program, workdir = sys.argv[1], sys.argv[2]
process, app = start(program, workdir)
try:
    # ---- The first run asks for an account ----
    create = wait(lambda: find(app, BUTTON, "Create User"), 'the "Create User" button')
    for name, roles, value in (("User Name", ENTRY, "Casey"), ("Password", PASSWORD, "Secret1!"),
                               ("Confirm Password", PASSWORD, "Secret1!"),
                               ("Email Address", ENTRY, "casey@example.com")):
        field = wait(lambda: find(app, roles, name), 'the field "%s"' % name)
        type_into(field, value)
    press(create, '"Create User"')
    logout = wait(lambda: find(app, BUTTON, "Logout"), 'the home screen\'s "Logout"')
    press(logout, '"Logout"')

    # ---- Sign in by the fields' roles and names ----
    login = wait(lambda: find(app, BUTTON, "Login"), 'the "Login" button')
    user = wait(lambda: find(app, ENTRY, "User Name"), 'the "User Name" field')
    password = wait(lambda: find(app, PASSWORD, "Password"), 'the "Password" field')
    type_into(user, "Casey")
    type_into(password, "Secret1!")
    if text_of(user) != "Casey":
        fail("the user name field says %r" % text_of(user))
    shown = text_of(password)
    if "Secret" in shown or len(shown) != len("Secret1!"):
        fail("the password field gave away %r" % shown)
    press(login, '"Login"')

    # ---- Clients: add one through its dialog, then read the first row ----
    clients = wait(lambda: find(app, (pyatspi.ROLE_MENU_ITEM,), "Clients"), 'the "Clients" entry')
    press(clients, '"Clients"')
    table = wait(lambda: find(app, (pyatspi.ROLE_TABLE,), "Client Entries"), "the clients table")
    add = wait(lambda: find(app, BUTTON, "Add"), 'the "Add" button')
    press(add, '"Add"')
    dialog = wait(lambda: find(app, (pyatspi.ROLE_DIALOG,), "Client Information"),
                  "the client dialog")
    for name, value in (("Name", "Acme Tools"), ("Telephone", "555-0100"),
                        ("Contact Name", "Ann Acme"), ("Contact Telephone", "555-0101")):
        field = wait(lambda: find(dialog, ENTRY, name), 'the dialog\'s field "%s"' % name)
        type_into(field, value)
    press(wait(lambda: find(dialog, BUTTON, "OK"), 'the dialog\'s "OK"'), '"OK"')
    wait(lambda: find(app, (pyatspi.ROLE_DIALOG,), "Client Information") is None,
         "the client dialog to close")

    grid = table.queryTable()
    wait(lambda: grid.nRows == 1, "one row in the clients table")
    headers = [grid.getColumnDescription(c) for c in range(grid.nColumns)]
    if headers != ["Client Name", "Telephone", "Contact Name", "Contact Telephone"]:
        fail("the table's columns are %r" % headers)
    cells = [grid.getAccessibleAt(0, c).name for c in range(grid.nColumns)]
    if cells != ["Acme Tools", "555-0100", "Ann Acme", "555-0101"]:
        fail("the first row reads %r" % cells)
    print("first row: " + " | ".join(cells), flush=True)

    # ---- A dialog opened and cancelled leaves the list as it was ----
    press(add, '"Add"')
    dialog = wait(lambda: find(app, (pyatspi.ROLE_DIALOG,), "Client Information"),
                  "the client dialog again")
    press(wait(lambda: find(dialog, BUTTON, "Cancel"), 'the dialog\'s "Cancel"'), '"Cancel"')
    wait(lambda: find(app, (pyatspi.ROLE_DIALOG,), "Client Information") is None,
         "the cancelled dialog to close")
    if grid.nRows != 1:
        fail("cancelling changed the list: %d rows" % grid.nRows)

    # ---- The home screen's screens are page tabs; a calendar names its chosen day ----
    def selected(node):
        return node.getState().contains(pyatspi.STATE_SELECTED)

    clients_tab = wait(lambda: find(app, (pyatspi.ROLE_PAGE_TAB,), "Clients"),
                       'the "Clients" page tab')
    if not selected(clients_tab):
        fail('the "Clients" page tab is not the selected one')
    receivables = wait(lambda: find(app, (pyatspi.ROLE_PAGE_TAB,), "Receivables"),
                       'the "Receivables" page tab')
    press(receivables, 'the "Receivables" page tab')
    wait(lambda: selected(receivables) and not selected(clients_tab),
         'the "Receivables" page tab to be the selected one')
    picker = wait(lambda: find(receivables, (pyatspi.ROLE_COMBO_BOX,), "As of"),
                  'the "As of" date under the "Receivables" tab')
    press(picker, 'the "As of" date')

    def chosen_day():
        for window in [app.getChildAtIndex(i) for i in range(app.childCount)]:
            calendar = window if window.getRole() == pyatspi.ROLE_CALENDAR else None
            for node in [window] + [window.getChildAtIndex(i) for i in range(window.childCount)]:
                if node.getRole() == pyatspi.ROLE_CALENDAR:
                    calendar = node
            if calendar is None:
                continue
            for i in range(calendar.childCount):
                cell = calendar.getChildAtIndex(i)
                if cell.getRole() == pyatspi.ROLE_TABLE_CELL and selected(cell):
                    return cell.name
        return None

    today = datetime.datetime.now(datetime.timezone.utc).date()
    expected = "%s, %d %s %d" % (today.strftime("%A"), today.day, today.strftime("%B"), today.year)
    day = wait(chosen_day, "the open calendar's chosen day")
    if day != expected:
        fail("the calendar's chosen day reads %r, not %r" % (day, expected))
    print("as of: " + day, flush=True)
    print("OK", flush=True)
finally:
    stop(process)
