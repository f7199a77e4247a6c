"""The window in a real X session: a virtual X server (Xvfb), the openbox
window manager and an accessibility bus, with the window driven as a user
and read as a screen reader would.

    python3 real_window_test.py TARVOLIN

It runs itself again under a D-Bus session of its own (dbus-run-session),
with a runtime directory of its own, so that the accessibility bus, whose
socket lies there, is this run's alone. Needs Xvfb, openbox, xdotool,
xclip, xprop, xwininfo, dbus-run-session and Debian's python3-pyatspi."""

import atexit
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TARVOLIN = None
DISPLAY = None
SCREEN = (1280, 1024)
SERVERS = []
SCRATCH = None
# How long anything may take to appear: generous, as CI machines are shared.
PATIENCE_SECONDS = 20


def wait_for(condition, what):
    """Polls Condition until it gives something true, for PATIENCE_SECONDS."""
    deadline = time.monotonic() + PATIENCE_SECONDS
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def x_environment():
    env = dict(os.environ, DISPLAY=DISPLAY, QT_QPA_PLATFORM="xcb",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("QT_SCALE_FACTOR", None)
    return env


def x_tool(*arguments):
    return subprocess.run(list(arguments), env=x_environment(), capture_output=True,
                          text=True, timeout=PATIENCE_SECONDS).stdout


def setUpModule():
    # The servers go with the run, however it ends: unittest skips
    # tearDownModule when this fails.
    atexit.register(end_servers)
    start_servers()


def start_servers():
    global DISPLAY, SCRATCH
    SCRATCH = tempfile.mkdtemp(prefix="tarvolin-real-window-")
    home = os.path.join(SCRATCH, "home")
    os.mkdir(home)
    log = open(os.path.join(SCRATCH, "openbox.log"), "w+")
    # An X server started beside others may name its display and then end,
    # having lost the display to one of them; both are then started again.
    for _ in range(5):
        # Xvfb writes its display number to the descriptor once it takes
        # clients.
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % SCREEN,
             "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        SERVERS.append(server)
        os.close(write_end)
        ready, _, _ = select.select([read_end], [], [], PATIENCE_SECONDS)
        DISPLAY = ":" + os.read(read_end, 32).decode().strip() if ready else None
        os.close(read_end)
        if DISPLAY is None or DISPLAY == ":":
            raise AssertionError("Xvfb did not start")
        # openbox names itself on the root window once it manages the screen;
        # it keeps its cache and settings in folders of this run's own.
        env = dict(x_environment(), XDG_CACHE_HOME=os.path.join(home, "cache"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"))
        manager = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=log,
                                   stderr=subprocess.STDOUT)
        SERVERS.append(manager)
        wait_for(lambda: manager.poll() is not None
                 or "window id" in x_tool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "openbox to manage the screen")
        if manager.poll() is None:
            log.close()
            return
        end_servers(keep_scratch=True)
    log.seek(0)
    raise AssertionError("no X session could be started: " + log.read())


def end_servers(keep_scratch=False):
    while SERVERS:
        server = SERVERS.pop()
        server.terminate()
        server.wait(timeout=PATIENCE_SECONDS)
    if SCRATCH and not keep_scratch:
        shutil.rmtree(SCRATCH, ignore_errors=True)


class Program:
    """The window program on one command line (none: the browse layout, in
    Directory), ended when the test ends."""

    def __init__(self, test, path=None, directory=None):
        self.process = subprocess.Popen([TARVOLIN] + ([path] if path else []),
                                        env=x_environment(), cwd=directory,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        test.addCleanup(self.end)

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=PATIENCE_SECONDS)

    def window(self, name_pattern):
        """The id of the program's visible window whose name matches."""
        out = wait_for(lambda: x_tool("xdotool", "search", "--onlyvisible", "--pid",
                                      str(self.process.pid), "--name", name_pattern).split(),
                       "a window named " + name_pattern)
        return int(out[0])


FUSE_TREE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python",
                         "fuse_tree.py")


def mount_fuse_tree(test):
    """The mount point of tests/python/fuse_tree.py's misbehaving tree,
    unmounted when the test ends; skips the test where FUSE cannot be
    mounted."""
    if not os.path.exists("/dev/fuse"):
        test.skipTest("FUSE is missing here: no /dev/fuse")
    mountpoint = tempfile.mkdtemp(prefix="fuse-", dir=SCRATCH)
    server = subprocess.Popen([sys.executable, FUSE_TREE, mountpoint],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def mounted():
        with open("/proc/self/mounts") as mounts:
            return any(line.split()[1] == mountpoint for line in mounts)
    deadline = time.monotonic() + 10
    while not mounted():
        if server.poll() is not None or time.monotonic() > deadline:
            server.kill()
            test.skipTest("FUSE cannot be mounted here")
        time.sleep(0.05)

    def unmount():
        for command in (["fusermount3", "-u", "-z", mountpoint],
                        ["fusermount", "-u", "-z", mountpoint]):
            if shutil.which(command[0]) and subprocess.run(
                    command, stderr=subprocess.DEVNULL, timeout=10).returncode == 0:
                break
        try:
            server.wait(timeout=2)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    test.addCleanup(unmount)
    return mountpoint


def frame_geometry(window):
    """Left, top, width and height of Window with the frame the window
    manager put around it."""
    info = x_tool("xwininfo", "-id", str(window))
    field = {}
    for line in info.splitlines():
        if ":" in line:
            key, _, value = line.strip().partition(":")
            field[key] = value.strip()
    extents = wait_for(lambda: "=" in x_tool("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
                       and x_tool("xprop", "-id", str(window), "_NET_FRAME_EXTENTS"),
                       "the frame's extents")
    left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(","))
    return (int(field["Absolute upper-left X"]) - left, int(field["Absolute upper-left Y"]) - top,
            int(field["Width"]) + left + right, int(field["Height"]) + top + bottom)


def sample(name, data):
    path = os.path.join(SCRATCH, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


# A 1 x 1 PNG's first bytes: the signature's control bytes are drawn as white
# bullets.
PNG = b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89"


class ScreenReader(unittest.TestCase):
    def application(self, program, role="frame"):
        """The program on the accessibility bus, once it shows a window of
        Role ("frame": the main window, "alert": a message box)."""
        import pyatspi  # Debian's python3-pyatspi

        def found():
            for application in pyatspi.Registry.getDesktop(0):
                if application is not None and application.get_process_id() == program.process.pid:
                    frames = [application.getChildAtIndex(i)
                              for i in range(application.childCount)]
                    if any(f is not None and f.getRoleName() == role for f in frames):
                        return application
            return None
        return wait_for(found, "the window on the accessibility bus")

    def controls(self, accessible, found):
        """Every accessible below Accessible but the rows of lists and the
        entries of drop-down lists."""
        for i in range(accessible.childCount):
            child = accessible.getChildAtIndex(i)
            if child is None or child.getRoleName() in ("list item", "table cell"):
                continue
            found.append(child)
            if child.getRoleName() != "combo box":
                self.controls(child, found)
        return found

    def test_every_control_is_named_and_described_and_the_lists_read_as_shown(self):
        program = Program(self, sample("red.png", PNG))
        window = program.window("^Tarvolin .*red.png$")
        application = self.application(program)

        # Qt gives a menu command its text alone, no description.
        unnamed = []
        for control in self.controls(application, []):
            described = control.description or control.getRoleName() == "menu item"
            if not control.name or not described:
                unnamed.append((control.getRoleName(), control.name, control.description))
        self.assertEqual(unnamed, [])

        # Ctrl+C right after start copies the result, as shown. A key taken
        # before the result is shown copies nothing, or less: it is pressed
        # again until the whole result comes.
        def copy():
            x_tool("xdotool", "windowactivate", "--sync", str(window))
            x_tool("xdotool", "key", "ctrl+c")
            text = x_tool("xclip", "-o", "-selection", "clipboard")
            whole = "\nExtension:" in text and "\nFirst 128 bytes:" in text
            return text if whole else None
        copied = wait_for(copy, "the copied result")
        lines = copied.split("\n")
        header_lines = lines[1:lines.index("Extension:")]
        dump_rows = lines[lines.index("First 128 bytes:") + 2:][:8]
        self.assertTrue(dump_rows[0].startswith("00: 89 50 4E 47 0D 0A 1A 0A|"), dump_rows[0])
        self.assertIn("\u2030PNG\u25e6\u25e6\u25e6\u25e6", dump_rows[0])

        def rows(name):
            lists = {c.name: c for c in self.controls(application, [])
                     if c.getRoleName() == "list"}
            return [lists[name].getChildAtIndex(i).name for i in range(lists[name].childCount)]
        # The bus may tell the lists' rows a little after the screen shows them.
        for name, shown in (("First 128 bytes", dump_rows), ("Header(s)", header_lines)):
            try:
                wait_for(lambda: rows(name) == shown, "the rows of " + name)
            except AssertionError:
                self.assertEqual(rows(name), shown, name)


    def labels(self, application):
        """The texts of every label in the program's windows."""
        return [c.name for c in self.controls(application, []) if c.getRoleName() == "label"]

    def test_a_folder_whose_listing_fails_part_way_says_so(self):
        listing = os.path.join(mount_fuse_tree(self), "listing")
        program = Program(self, directory=listing)
        program.window("^Tarvolin$")
        application = self.application(program, "alert")
        told = wait_for(lambda: [t for t in self.labels(application)
                                 if "Input/output error" in t], "the failure told")
        self.assertIn(listing, told[0])

    def test_a_read_failing_past_the_head_keeps_the_analysis(self):
        late = os.path.join(mount_fuse_tree(self), "late.gif")
        program = Program(self, late)
        program.window("^Tarvolin .*late.gif$")
        application = self.application(program)

        def lists():
            found = {c.name: c for c in self.controls(application, [])
                     if c.getRoleName() == "list"}
            return found if found.get("First 128 bytes") and \
                found["First 128 bytes"].childCount == 8 else None
        found = wait_for(lists, "the dump")
        header = found["Header(s)"]
        self.assertEqual(header.getChildAtIndex(0).name, "Graphics Interchange Format (gif)")
        # No message box: libmagic's failed read costs only its own line.
        self.assertEqual([t for t in self.labels(application) if "error" in t], [])

    def test_tab_reaches_every_control_and_the_first_down_is_a_focus_move(self):
        import pyatspi
        folder = tempfile.mkdtemp(dir=SCRATCH)
        for name in ("a.gif", "b.gif"):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(PNG)
        program = Program(self, directory=folder)
        window = program.window("^Tarvolin v")
        application = self.application(program)
        x_tool("xdotool", "windowactivate", "--sync", str(window))

        focused = []

        def on_focus(event):
            if event.detail1 and event.host_application and \
                    event.host_application.get_process_id() == program.process.pid:
                focused.append((event.source.getRoleName(), event.source.name))
        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")

        def pump():
            # Delivers the events queued on the bus so far.
            from gi.repository import GLib
            context = GLib.MainContext.default()
            end = time.monotonic() + 0.3
            while time.monotonic() < end:
                context.iteration(False)
                time.sleep(0.01)

        def focus_name():
            # A combo box's name is its value; the label it is labelled by
            # names it, as a screen reader reads it.
            for control in self.controls(application, []):
                if control.getState().contains(pyatspi.STATE_FOCUSED):
                    for relation in control.getRelationSet():
                        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                            return relation.getTarget(0).name
                    return control.name
            return None
        wait_for(lambda: focus_name() == "Files", "the file list focused at start")
        pump()
        focused.clear()
        x_tool("xdotool", "key", "Down")
        wait_for(lambda: (pump(), ("list item", "a.gif") in focused)[1],
                 "a focus event for the first file")
        # The row then says what the file is, not only its name.
        files = [c for c in self.controls(application, []) if c.name == "Files"][0]
        row = files.getChildAtIndex(0)
        wait_for(lambda: row.description.endswith(
            "; extension: Graphics Interchange Format (CompuServe GIF)"), "the row described")
        self.assertTrue(row.description.startswith("Portable Network Graphics"), row.description)
        # The header list tells today's type with its confidence, and that
        # the name misfits it.
        header = [c for c in self.controls(application, []) if c.name == "Header(s)"][0]
        wait_for(lambda: "Type: PNG image (image/png), certain, by the header" in
                 header.description, "the type told")
        self.assertIn("the name does not fit it", header.description)

        visited = []
        previous = "Files"
        for _ in range(12):
            x_tool("xdotool", "key", "Tab")
            # The key is taken once the focus has left the control before.
            name = wait_for(lambda: (lambda now: now if now and now != previous else None)(
                focus_name()), "the focus moved on from " + previous)
            if name in visited or name == "Files":
                break
            visited.append(name)
            previous = name
        self.assertEqual(visited, ["Display files of type:", "Folders", "Drives:",
                                   "Graphics Interchange Format (CompuServe GIF)",
                                   "Header(s)", "First 128 bytes"])


    def test_the_documented_high_density_setting_gives_true_positions(self):
        # Qt 6.4's bridge gives positions unscaled under a scale factor; with
        # Qt's scaling off and the fonts at 192 dpi the window is as large,
        # and a magnifier finds each control where it is drawn.
        import pyatspi
        folder = tempfile.mkdtemp(dir=SCRATCH)
        env = dict(x_environment(), QT_ENABLE_HIGHDPI_SCALING="0", QT_FONT_DPI="192")
        process = subprocess.Popen([TARVOLIN, sample("big.png", PNG)], env=env, cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = Program.__new__(Program)
        program.process = process
        self.addCleanup(program.end)
        window = program.window("^Tarvolin .*big.png$")
        frame = [c for c in (self.application(program).getChildAtIndex(i)
                             for i in range(self.application(program).childCount))
                 if c is not None and c.getRoleName() == "frame"][0]

        def both():
            info = x_tool("xwininfo", "-id", str(window))
            field = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
            extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return ((extents.x, extents.y, extents.width, extents.height),
                    (int(field["Absolute upper-left X"]), int(field["Absolute upper-left Y"]),
                     int(field["Width"]), int(field["Height"])))
        # The window is placed, and may be moved, after it is first shown:
        # the two are compared once it has settled where it is drawn.
        try:
            wait_for(lambda: (lambda told, drawn: told == drawn)(*both()), "the window to settle")
        except AssertionError:
            pass
        told, drawn = both()
        self.assertEqual(told, drawn)
        self.assertGreater(told[2], 800, "drawn at twice the size")


class WindowManager(unittest.TestCase):
    def test_the_early_message_box_is_centred_frame_and_all(self):
        pipe = os.path.join(SCRATCH, "pipe")
        if not os.path.exists(pipe):
            os.mkfifo(pipe)
        program = Program(self, pipe)
        box = program.window("^Tarvolin$")

        def centred(geometry):
            left, top, width, height = geometry
            return (abs(left + width / 2 - SCREEN[0] / 2) <= 4 and
                    abs(top + height / 2 - SCREEN[1] / 2) <= 4)
        # The window manager frames and places the box after it is shown.
        try:
            wait_for(lambda: centred(frame_geometry(box)), "the box to be centred")
        except AssertionError:
            pass
        geometry = frame_geometry(box)
        self.assertTrue(centred(geometry), geometry)
        # Closed, it lets the window appear.
        x_tool("xdotool", "windowactivate", "--sync", str(box))
        x_tool("xdotool", "key", "Return")
        program.window("^Tarvolin .*pipe$")


if __name__ == "__main__":
    if "TARVOLIN_OWN_SESSION" not in os.environ:
        runtime = tempfile.mkdtemp(prefix="tarvolin-session-")
        os.chmod(runtime, 0o700)
        env = dict(os.environ, TARVOLIN_OWN_SESSION="1", XDG_RUNTIME_DIR=runtime)
        try:
            code = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv,
                                  env=env).returncode
        finally:
            shutil.rmtree(runtime, ignore_errors=True)
        sys.exit(code)
    TARVOLIN = sys.argv.pop(1)
    unittest.main()
