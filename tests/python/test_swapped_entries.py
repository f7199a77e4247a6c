"""A recursive scan over a directory whose owner swaps its entries for links
while the scan runs: a file for a link to a file outside the tree, and a
subdirectory for a link to a directory outside it. Whatever the timing, the
scan never reads through the links: no byte of what they lead to is printed.

RACE_RUNS (default 200) sets how many scans run against the swaps."""

import json
import os
import subprocess
import sys

from conftest import cli_path

SECRET = b"TOPSECRETBYTES-0123456789"

# Swaps each entry with its link by rename, which replaces it at once, until
# standard input closes or the bound is reached.
SWAPPER = r"""
import os, sys, threading
tree, swaps = sys.argv[1], int(sys.argv[2])
done = threading.Event()
threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
pairs = [("x.gif", "x.gif.file", "x.gif.link"), ("sub", "sub.dir", "sub.link")]
print("swapping", flush=True)
for k in range(swaps):
    if done.is_set():
        break
    for entry, real, link in pairs:
        here = os.path.join(tree, entry)
        os.rename(here, os.path.join(tree, real if k % 2 == 0 else link))
        os.rename(os.path.join(tree, link if k % 2 == 0 else real), here)
"""


def make_tree(root):
    secret_dir = os.path.join(root, "private")
    os.mkdir(secret_dir, 0o700)
    secret = os.path.join(secret_dir, "secret.gif")
    with open(secret, "wb") as file:
        file.write(b"GIF89a" + SECRET)
    tree = os.path.join(root, "tree")
    os.mkdir(tree)
    for k in range(40):
        with open(os.path.join(tree, "plain%02d.txt" % k), "wb") as file:
            file.write(b"nothing to see here\n")
    with open(os.path.join(tree, "x.gif"), "wb") as file:
        file.write(b"GIF89a" + b"ordinary bytes of a file")
    os.symlink(secret, os.path.join(tree, "x.gif.link"))
    os.mkdir(os.path.join(tree, "sub"))
    with open(os.path.join(tree, "sub", "inner.txt"), "wb") as file:
        file.write(b"inner\n")
    os.symlink(secret_dir, os.path.join(tree, "sub.link"))
    return tree


def test_entries_swapped_for_links_are_never_read_through(tmp_path):
    tree = make_tree(str(tmp_path))
    runs = int(os.environ.get("RACE_RUNS", "200"))
    swapper = subprocess.Popen([sys.executable, "-c", SWAPPER, tree, str(100000 * runs)],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    leaks = []
    caught = 0  # runs that met an entry in the middle of a swap
    try:
        assert swapper.stdout.readline() == "swapping\n"
        for run in range(runs):
            scan = subprocess.run([cli_path(), "-r", "--json", "-j4", tree],
                                  capture_output=True, timeout=30)
            assert scan.returncode in (0, 1), scan.stderr
            caught += scan.returncode == 1
            for line in scan.stdout.decode("utf-8").splitlines()[1:]:
                record = json.loads(line)
                shown = "".join(record["dump"] or []) + record["path"]
                if "TOPSECRET" in shown.replace(" ", "") or "54 4F 50 53" in shown \
                        or "secret.gif" in shown:
                    leaks.append((run, record["path"]))
    finally:
        swapper.stdin.close()
        swapper.wait(timeout=30)
    assert leaks == []
    assert caught > 0, "the swaps never met a scan: the test proves nothing here"
