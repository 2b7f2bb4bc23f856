#!/usr/bin/python3
"""The real program under Qt's AT-SPI bridge while a screen reader's client reads it: the client listens
to every object, window and focus event and reads each event's source, as Orca does, signs in, opens a
shift, sells a typed product, opens the sale from the sales list and then its return page, reading the
whole tree again and again while that page is built. The program must outlive it.

    return_page_read_aloud.py <tamrik_pos> <tamrik_backoffice> <work folder>

Run inside a session bus with the accessibility bus started (see screen_reader.cmake)."""
import os
import re
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM, BACKOFFICE, WORK = sys.argv[1:4]
# A press answers once its slot has run: the debug build on a busy machine takes longer than the
# client's 0.8 s default to open a page.
pyatspi.setTimeout(30000, 30000)
events = 0


def on_event(event):
    global events
    events += 1
    try:
        source = event.source
        source.name, source.getRoleName(), source.getState()
        for i in range(min(source.childCount, 50)):
            child = source.getChildAtIndex(i)
            if child is not None:
                child.name, child.getRoleName()
        if source.parent is not None:
            source.parent.name
    except Exception:  # an object gone by the time its event is read is the client's everyday case
        pass


def pump(seconds=0.0):
    end = time.time() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        if time.time() >= end:
            return
        time.sleep(0.01)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tamrik POS":
            return app
    return None


def nodes(root):
    found = []

    def walk(node):
        try:
            found.append(node)
            for i in range(node.childCount):
                walk(node.getChildAtIndex(i))
        except Exception:
            pass

    walk(root)
    return found


def read_tree(app):
    for node in nodes(app):
        try:
            node.name, node.getRoleName(), node.getState(), node.queryComponent().getExtents(0)
        except Exception:
            pass
        pump()


def find_all(name, role):
    app = application()
    if app is None:
        return []
    matches = []
    for node in nodes(app):
        try:
            if node.name == name and node.getRoleName() == role:
                matches.append(node)
        except Exception:
            pass
    return matches


def wait_for(name, role, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        alive()
        matches = find_all(name, role)
        if matches:
            return matches
        pump(0.2)
    fail(f"no {role} named {name!r}")


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


# Presses a button that is on screen, as a reader's user can. The program lays itself out while the
# client reads: an object found a moment ago may be gone, so it is looked for again within the wait.
def press(name, last=False):
    end = time.time() + 30
    while True:
        matches = [node for node in wait_for(name, "push button") if showing(node)]
        if matches:
            try:
                (matches[-1] if last else matches[0]).queryAction().doAction(0)
                return
            except GLib.GError as error:
                if "No such object path" not in str(error):
                    raise
        if time.time() > end:
            fail(f"no push button named {name!r} on screen")
        pump(0.2)


def type_into(name, role, text):
    wait_for(name, role)[0].queryEditableText().setTextContents(text)


def click(name, role):
    x, y, width, height = wait_for(name, role)[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(x + width // 2), str(y + height // 2), "click", "1"], check=True)


def alive():
    if program.poll() is not None:
        fail(f"the program ended with {program.returncode}")


def fail(what):
    print(f"FAILED: {what} ({events} events read)")
    if program.poll() is None:
        program.kill()
    program.wait()
    with open(os.path.join(WORK, "program.log"), errors="replace") as log:
        print(log.read()[-4000:])
    backoffice.kill()
    sys.exit(1)


os.makedirs(WORK, exist_ok=True)
backoffice_log = open(os.path.join(WORK, "backoffice.log"), "w+")
backoffice = subprocess.Popen([BACKOFFICE, "--port", "0"], stdout=backoffice_log, stderr=subprocess.STDOUT)
url = cashier = None
for _ in range(100):
    backoffice_log.seek(0)
    text = backoffice_log.read()
    url = re.search(r"http://127\.0\.0\.1:\d+/api/v1", text)
    cashier = re.search(r"demo cashier (\S+) / (\S+)", text)
    if url and cashier:
        break
    time.sleep(0.1)
if not (url and cashier):
    backoffice.kill()
    sys.exit("the test back office did not start")

home = os.path.join(WORK, "home")
env = dict(os.environ, TAMRIK_API_BASE_URL=url.group(0), TAMRIK_RAW_SPOOL_DIR=os.path.join(WORK, "spool"),
           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb", HOME=home,
           XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_DATA_HOME=os.path.join(home, ".local/share"),
           ASAN_OPTIONS="detect_leaks=0")
os.makedirs(env["TAMRIK_RAW_SPOOL_DIR"], exist_ok=True)
pyatspi.Registry.registerEventListener(on_event, "object", "window", "focus")
program = subprocess.Popen([PROGRAM], env=env, stdout=open(os.path.join(WORK, "program.log"), "w"),
                           stderr=subprocess.STDOUT)

type_into("البريد الإلكتروني أو رقم الجوال", "text", cashier.group(1))
type_into("كلمة المرور", "password text", cashier.group(2))
press("دخول")
press("فتح الوردية")
type_into("العهدة الافتتاحية (نقد بالدرج)", "text", "100")
press("فتح الوردية", last=True)  # the dialog's button, after the header's
pump(2)
type_into("منتج يدوي (غير مسجّل)…", "text", "Tea")
type_into("السعر (ر.س)", "text", "10")
press("أضف")
press("عملية الدفع")
press("إصدار وطباعة الإيصال")
press("بيع جديد")
press("المبيعات")
click("INV-000001", "table cell")
wait_for("إنشاء مرتجع", "push button")
press("إنشاء مرتجع")
end = time.time() + 6
while time.time() < end:
    alive()
    app = application()
    if app is None:
        fail("the program left the accessibility bus")
    read_tree(app)
wait_for("رجوع", "push button")
alive()
program.terminate()
code = program.wait(30)
backoffice.kill()
print(f"the return page was read while it was built ({events} events read); the program ended with {code}")
