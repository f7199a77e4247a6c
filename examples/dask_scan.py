#!/usr/bin/python3
"""Scans a tree with tarvolin-cli on a Dask cluster, writing JSON Lines.

The driver reads directories only, never the files in them: it walks ROOT's
directories depth first, in byte order, counting the regular files of each,
and cuts the walk into tasks of at most --task-files files. A directory with
more files than that is dealt into several tasks by a hash of the names, so a
flat directory of a million files is scanned by many workers at once. Each
worker lists its directories again, hands their files to `tarvolin-cli
--json` with the options given here (--no-dump, --magic, -z, --members,
--deep, --hash) and writes the records to OUTPUT/part-NNNNN.jsonl (or .jsonl.zst).
Each part begins with the provenance record of the run that wrote it; after
them, together the parts hold exactly the records of `tarvolin-cli --json -r
ROOT` with the same options, in another order. A line a part tells, as it
finishes, how far the scan has got, and the run ends with the summary of
--summary over the whole tree.

    dask_scan.py ROOT OUTPUT                      # a local cluster, one worker a core
    dask_scan.py ROOT OUTPUT --workers 4 --no-dump --zstd
    dask_scan.py ROOT OUTPUT --scheduler tcp://scheduler:8786
    dask_scan.py ROOT OUTPUT --scheduler-file ~/scheduler.json
    dask_scan.py ROOT OUTPUT --resume             # go on where a stopped run stopped
    dask_scan.py ROOT OUTPUT --overwrite          # again, into the output of a former run

OUTPUT/manifest.jsonl tells the run (its root, its options, the size of its
tasks) and, a line each, the parts that are finished, so that --resume scans
only what is not. OUTPUT must be empty or new, so that a second run cannot
add its lines to those of the first; --overwrite removes what a former run
wrote, and refuses, before removing anything, when OUTPUT holds anything
else. With --scheduler the workers must see ROOT and OUTPUT under the same
paths as the driver (shared storage), and find tarvolin-cli (--cli).
"""

import argparse
import importlib
import json
import math
import os
import re
import resource
import socket
import stat
import subprocess
import sys
import threading
import time
import zlib
from collections.abc import Iterator
from typing import Any, BinaryIO

# An item of a task: ("tree", path), a path that `tarvolin-cli -r` walks whole
# (a mount point, a directory the driver could not read, a ROOT that is no
# plain directory), or ("files", directory, slice, slices), the regular files
# directly in DIRECTORY whose names' CRC-32 is SLICE modulo SLICES.
Item = tuple[Any, ...]
# What a task returns: plain dictionaries and lists, as classes of a script
# travel to the workers by value, which a named tuple's does not.
Finished = dict[str, Any]

MANIFEST = "manifest.jsonl"
# A task of many small directories is cut at this many, so that the list a
# task travels with stays small.
ITEMS_A_TASK = 1000
# The lines of a part's standard error kept for the driver to tell.
PROBLEMS_KEPT = 100
OURS = re.compile(r"(part-[0-9]{5,}\.(jsonl(\.zst)?|survey)(\..+\.partial)?|manifest\.jsonl)")


def positive(text: str) -> int:
    """An argument that must be a whole number above 0."""
    try:
        number = int(text, 10)
    except ValueError:
        number = 0
    if number < 1:
        raise argparse.ArgumentTypeError(f"must be a whole number above 0, not {text!r}")
    return number


# ----------------------------------------------------------------- the plan


def walk_directories(root: bytes) -> Iterator[tuple[str, bytes, int]]:
    """ROOT's directories depth first, entries in byte order as -r takes
    them, each with its count of regular files; ("tree", path, 0) for what a
    worker's -r walks whole. Links are never followed, as -r follows none."""
    stack: list[tuple[str, bytes]] = [("directory", root)]
    while stack:
        kind, directory = stack.pop()
        if kind == "tree":
            yield "tree", directory, 0
            continue
        files = 0
        subdirectories: list[bytes] = []
        try:
            device = os.lstat(directory).st_dev
            with os.scandir(directory) as entries:
                for entry in entries:
                    if entry.is_dir(follow_symlinks=False):
                        subdirectories.append(entry.name)
                    elif entry.is_file(follow_symlinks=False):
                        files += 1
        except OSError:
            yield "tree", directory, 0
            continue
        if files:
            yield "files", directory, files
        for name in sorted(subdirectories, reverse=True):
            path = os.path.join(directory, name)
            try:
                # A mount point may be a pseudo file system, which -r never
                # reads: the worker's -r decides.
                mount_point = os.lstat(path).st_dev != device
            except OSError:
                mount_point = True
            stack.append(("tree" if mount_point else "directory", path))


def plain_directory(root: bytes) -> bool:
    try:
        return stat.S_ISDIR(os.lstat(root).st_mode)
    except OSError:
        return False


def count_files(root: bytes) -> int:
    """The regular files of the tree, as the plan will count them."""
    if not plain_directory(root):
        return 1
    return sum(files for _, _, files in walk_directories(root))


def plan(root: bytes, task_files: int) -> Iterator[list[Item]]:
    """The tasks of a scan of ROOT, in an order that is the same in every run
    over the same tree, so that a resumed run finds its parts again."""
    if not plain_directory(root):
        yield [("tree", root)]
        return
    task: list[Item] = []
    files_in_task = 0
    for kind, directory, files in walk_directories(root):
        if kind == "tree" or files > task_files:
            if task:
                yield task
            task, files_in_task = [], 0
            if kind == "tree":
                yield [("tree", directory)]
            else:
                slices = math.ceil(files / task_files)
                for part in range(slices):
                    yield [("files", directory, part, slices)]
            continue
        if files_in_task + files > task_files or len(task) == ITEMS_A_TASK:
            yield task
            task, files_in_task = [], 0
        task.append(("files", directory, 0, 1))
        files_in_task += files
    if task:
        yield task


def digest(task: list[Item]) -> str:
    """What tells a task from another when a run is resumed."""
    text = repr([tuple(os.fsdecode(field) if isinstance(field, bytes) else field for field in item)
                 for item in task])
    return f"{zlib.crc32(text.encode('utf-8', 'surrogateescape')):08x}-{len(text)}"


# ------------------------------------------------------------- the workers


def part_name(index: int, compress: bool) -> str:
    return f"part-{index:05d}.jsonl" + (".zst" if compress else "")


def listed_files(task: list[Item], problems: list[str]) -> Iterator[bytes]:
    """The regular files of a task's directories, links left out as -r
    leaves them, each directory's in byte order."""
    for _, directory, part, slices in task:
        assert isinstance(directory, bytes)
        try:
            with os.scandir(directory) as entries:
                names = sorted(entry.name for entry in entries
                               if entry.is_file(follow_symlinks=False)
                               and (slices == 1 or zlib.crc32(entry.name) % slices == part))
        except OSError as error:
            problems.append(f"{os.fsdecode(directory)}: {error.strerror}")
            continue
        for name in names:
            yield os.path.join(directory, name)


def open_exclusively(path: str) -> BinaryIO:
    """A new file, never one that exists, and never through a link."""
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC,
                         0o644)
    return os.fdopen(descriptor, "wb")


def scan_part(task: list[Item], output: str, index: int, cli: str, options: list[str],
              compress: bool, survey: bool = False) -> Finished:
    """Runs on a worker: scans the files of TASK with tarvolin-cli and writes
    their records to OUTPUT/part-INDEX.jsonl, and with SURVEY what a report
    counts of them to OUTPUT/part-INDEX.survey; returns the part's summary."""
    name = os.path.join(output, part_name(index, compress))
    problems: list[str] = []
    tree = task[0][0] == "tree"
    command = [cli, "--json", "--summary", *options]
    survey_name = os.path.join(output, f"part-{index:05d}.survey")
    attempt = f"{socket.gethostname()}-{os.getpid()}-{threading.get_ident()}.partial"
    if survey:
        command += ["--survey-data", f"{survey_name}.{attempt}"]
    command += ["-r", "--", os.fsdecode(task[0][1])] if tree else ["-0", "-f", "-"]
    # Written aside and renamed, so that a task the scheduler runs again
    # (after losing a worker) never leaves half a part behind; aside under a
    # name of this attempt's own, so that two attempts at once (a worker
    # taken for lost that still runs) never write into one file.
    partial = f"{name}.{attempt}"
    told: list[bytes] = []
    with open_exclusively(partial) as file:
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL if tree else subprocess.PIPE,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        assert process.stdout is not None and process.stderr is not None

        def feed() -> None:
            assert process.stdin is not None
            try:
                for path in listed_files(task, problems):
                    process.stdin.write(path + b"\0")
            except BrokenPipeError:
                pass
            finally:
                try:
                    process.stdin.close()
                except BrokenPipeError:
                    pass

        def keep_told() -> None:
            assert process.stderr is not None
            for line in process.stderr:
                if len(told) < PROBLEMS_KEPT:
                    told.append(line)

        helpers = [threading.Thread(target=keep_told)]
        if not tree:
            helpers.append(threading.Thread(target=feed))
        for helper in helpers:
            helper.start()
        written: Any = file
        if compress:
            written = importlib.import_module("zstandard").ZstdCompressor().stream_writer(file)
        # The first line tells what made the part, which stays in it; the
        # last is --summary's object; every line between them a record.
        first = process.stdout.readline()
        written.write(first)
        last = b""
        for line in process.stdout:
            written.write(last)
            last = line
        if compress:
            written.close()
        status = process.wait()
        for helper in helpers:
            helper.join()
    problems += [line.decode("utf-8", "replace").rstrip("\n") for line in told]
    if status not in (0, 1) or not last.startswith(b'{"summary": ') \
            or not first.startswith(b'{"provenance": '):
        os.remove(partial)
        if survey and os.path.lexists(f"{survey_name}.{attempt}"):
            os.remove(f"{survey_name}.{attempt}")
        raise RuntimeError(f"{' '.join(command)} exited with status {status}: "
                           + "; ".join(problems[-3:]))
    if survey:
        os.replace(f"{survey_name}.{attempt}", survey_name)
    os.replace(partial, name)
    summary = json.loads(last)["summary"]
    return {"files": summary["files"], "mismatches": summary["mismatches"],
            "failed": summary["failed"],
            "verdicts": [[entry["verdict"], entry["count"]] for entry in summary["verdicts"]],
            "problems": problems, "provenance": json.loads(first)["provenance"]}


# ------------------------------------------------------------ the output


def check_output(output: str, overwrite: bool, resume: bool) -> None:
    """Makes OUTPUT, or checks that it is empty. With overwrite, removes
    what a former run wrote, once it is sure that nothing else is there:
    a name of ours that is no plain file (a directory, a link) is not ours."""
    os.makedirs(output, exist_ok=True)
    entries = sorted(os.listdir(output))
    if resume:
        if MANIFEST not in entries:
            raise SystemExit(f"dask_scan.py: {output} holds no {MANIFEST}: there is no run to "
                             "resume")
        return
    if not entries:
        return
    if not overwrite:
        raise SystemExit(f"dask_scan.py: {output} is not empty ({entries[0]}); a second run would "
                         "add its lines to the first's: give another output, --resume to go on "
                         "with a stopped run, or --overwrite to replace the run before")
    for entry in entries:
        mode = os.lstat(os.path.join(output, entry)).st_mode
        if not OURS.fullmatch(entry) or not stat.S_ISREG(mode):
            raise SystemExit(f"dask_scan.py: {output} holds {entry}, which no run wrote; nothing "
                             "was removed: give another output, or move it away")
    for entry in entries:
        os.remove(os.path.join(output, entry))


class Manifest:
    """OUTPUT/manifest.jsonl: a first line that tells the run, then a line
    for each finished part, each written whole with one write and synced,
    so that a run killed at any moment leaves a manifest to resume from."""

    def __init__(self, output: str, run: dict[str, Any], resume: bool):
        self.path = os.path.join(output, MANIFEST)
        self.finished: dict[int, dict[str, Any]] = {}
        if not resume:
            self.run = run
            self.descriptor = os.open(self.path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_APPEND
                                      | os.O_NOFOLLOW | os.O_CLOEXEC, 0o644)
            self.append({"run": run})
            return
        self.descriptor = os.open(self.path, os.O_RDWR | os.O_APPEND | os.O_NOFOLLOW | os.O_CLOEXEC)
        with os.fdopen(os.dup(self.descriptor), "rb") as file:
            text = file.read()
        # A line cut short by the kill is no line: it goes.
        whole = text[:text.rfind(b"\n") + 1]
        os.truncate(self.descriptor, len(whole))
        lines = [json.loads(line) for line in whole.splitlines()]
        if not lines or "run" not in lines[0]:
            raise SystemExit(f"dask_scan.py: {self.path} is not the manifest of a run")
        self.run = lines[0]["run"]
        for key in ("root", "options", "compress", "report"):
            if self.run.get(key) != run.get(key):
                raise SystemExit(f"dask_scan.py: the run in {output} had {key} "
                                 f"{self.run.get(key)!r}, not {run.get(key)!r}: resume it as it "
                                 "began")
        for line in lines[1:]:
            if "part" in line:
                self.finished[line["part"]] = line

    def append(self, line: dict[str, Any]) -> None:
        os.write(self.descriptor, json.dumps(line, ensure_ascii=False).encode("utf-8",
                                                                             "surrogateescape")
                 + b"\n")
        os.fsync(self.descriptor)


class Totals:
    """What the parts tell, added up as --summary adds up a scan."""

    def __init__(self) -> None:
        self.files = self.mismatches = self.failed = 0
        self.verdicts: dict[str, int] = {}
        self.problems: list[str] = []

    def add(self, part: dict[str, Any]) -> None:
        self.files += part["files"]
        self.mismatches += part["mismatches"]
        self.failed += part["failed"]
        for verdict, count in part["verdicts"]:
            self.verdicts[verdict] = self.verdicts.get(verdict, 0) + count
        self.problems += part["problems"]

    def by_count(self) -> list[tuple[str, int]]:
        # Byte order among equal counts, as the CLI's summary has it.
        return sorted(self.verdicts.items(), key=lambda entry: (-entry[1], entry[0].encode()))

    def text(self) -> str:
        def counted(count: int, one: str, many: str) -> str:
            return f"{count} {one if count == 1 else many}"
        lines = [f"Summary: {counted(self.files, 'file', 'files')}, "
                 f"{counted(self.mismatches, 'mismatch', 'mismatches')}, {self.failed} failed"]
        entries = self.by_count()
        width = len(str(entries[0][1])) if entries else 1
        lines += [f"  {count:>{width}}  {verdict}" for verdict, count in entries]
        return "\n".join(lines) + "\n"

    def json(self) -> dict[str, Any]:
        return {"files": self.files, "mismatches": self.mismatches, "failed": self.failed,
                "verdicts": [{"verdict": verdict, "count": count}
                             for verdict, count in self.by_count()]}


def tidy(output: str, parts: int, compress: bool) -> None:
    """Removes what attempts on lost workers left half written, and the
    parts of a former plan beyond this one's; every part is whole now."""
    for entry in os.listdir(output):
        found = re.fullmatch(r"part-([0-9]+)\.(jsonl(\.zst)?|survey)", entry)
        stale = found is not None and (int(found[1]) >= parts or (
            found[2] != "survey" and bool(found[3]) != compress))
        if entry.endswith(".partial") or stale:
            os.remove(os.path.join(output, entry))


# ------------------------------------------------------------ the driver


def arguments_of(argv: list[str] | None) -> argparse.Namespace:
    parser = argparse.ArgumentParser(description=(__doc__ or "").split("\n\n")[0])
    parser.add_argument("root", help="the file or directory to scan")
    parser.add_argument("output", help="the directory for the part-NNNNN.jsonl files")
    where = parser.add_mutually_exclusive_group()
    where.add_argument("--scheduler", help="address of a running scheduler (tcp://host:8786); "
                       "without it, a local cluster is started")
    where.add_argument("--scheduler-file", help="the file a running scheduler wrote its address "
                       "to (dask scheduler --scheduler-file)")
    parser.add_argument("--workers", type=positive, default=os.cpu_count(),
                        help="worker processes of the local cluster (default: one a core)")
    parser.add_argument("--parts", type=positive,
                        help="tasks to cut the tree into at least, where it has the files "
                        "(default: four a worker thread)")
    parser.add_argument("--task-files", type=positive, default=10_000,
                        help="files a task scans at most (default 10,000)")
    parser.add_argument("--jobs", type=positive, default=1,
                        help="threads of tarvolin-cli in each task (default 1)")
    again = parser.add_mutually_exclusive_group()
    again.add_argument("--overwrite", action="store_true",
                       help="remove what a former run left in OUTPUT first")
    again.add_argument("--resume", action="store_true",
                       help="scan the parts a stopped run into OUTPUT has not finished")
    parser.add_argument("--zstd", action="store_true",
                        help="write the parts compressed, part-NNNNN.jsonl.zst")
    parser.add_argument("--report", metavar="FILE.html",
                        help="a survey of the whole run as one page (tarvolin-cli --report)")
    parser.add_argument("--cli", default="tarvolin-cli",
                        help="the tarvolin-cli the workers run (default: found on their PATH)")
    scan = parser.add_argument_group("options of tarvolin-cli, passed on")
    scan.add_argument("--no-dump", action="store_true", help='"dump": null in every record')
    scan.add_argument("--magic", action="store_true", help="a second opinion from libmagic")
    scan.add_argument("-z", "--uncompress", action="store_true",
                      help="look inside compressed files")
    scan.add_argument("--members", action="store_true", help="a record for each archive member")
    scan.add_argument("--deep", action="store_true",
                      help="the learned content model where the rules leave a type open")
    scan.add_argument("--hash", choices=["md5", "sha1", "sha256", "xxh128"],
                      help="each file's digest, read to its end")
    return parser.parse_args(argv)


def scan_options(arguments: argparse.Namespace) -> list[str]:
    options = [option for option, given in (("--no-dump", arguments.no_dump),
                                            ("--magic", arguments.magic),
                                            ("-z", arguments.uncompress),
                                            ("--members", arguments.members),
                                            ("--deep", arguments.deep)) if given]
    if arguments.hash:
        options += ["--hash", arguments.hash]
    return options + ["-j", str(arguments.jobs)]


def main(argv: list[str] | None = None) -> int:
    arguments = arguments_of(argv)
    # distributed's functions carry no type hints, which mypy --strict refuses
    # to call; the module is taken as Any instead.
    distributed: Any = importlib.import_module("distributed")
    if arguments.zstd:
        importlib.import_module("zstandard")

    output = os.path.abspath(arguments.output)
    # Bytes, so that names that are not UTF-8 reach the workers unchanged.
    root = os.fsencode(arguments.root)
    cli = arguments.cli if os.sep not in arguments.cli else os.path.abspath(arguments.cli)
    options = scan_options(arguments)
    check_output(output, arguments.overwrite, arguments.resume)

    cluster: Any = None
    if arguments.scheduler or arguments.scheduler_file:
        client: Any = distributed.Client(arguments.scheduler,
                                         scheduler_file=arguments.scheduler_file)
    else:
        cluster = distributed.LocalCluster(n_workers=arguments.workers, threads_per_worker=1,
                                           processes=True, dashboard_address=None)
        client = distributed.Client(cluster)
    started = time.monotonic()
    totals = Totals()
    failure = None
    parts = done = resumed = 0
    try:
        threads = max(1, sum(client.nthreads().values()))
        run = {"root": arguments.root, "options": options, "compress": arguments.zstd,
               "report": arguments.report is not None,
               "host": socket.gethostname(),
               "started": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())}
        if not arguments.resume:
            total = count_files(root)
            wanted = arguments.parts or 4 * threads
            run["files"] = total
            run["task_files"] = min(arguments.task_files, max(1, math.ceil(total / wanted)))
        manifest = Manifest(output, run, arguments.resume)
        total, task_files = manifest.run["files"], manifest.run["task_files"]

        # Tasks go out as workers free, a few a thread ahead, so that the
        # driver holds a handful of tasks whatever the size of the tree.
        in_flight = distributed.as_completed()
        pending: dict[Any, tuple[int, str]] = {}

        def finish(task: Any) -> None:
            nonlocal done, failure
            index, planned = pending.pop(task)
            try:
                part = task.result()
            except Exception as error:  # noqa: BLE001 (a worker's failure, told)
                failure = failure or f"part {index}: {error}"
                return
            manifest.append({"part": index, "plan": planned, **part})
            totals.add(part)
            done += 1
            rate = (totals.files - resumed_files) / max(time.monotonic() - started, 1e-9)
            print(f"dask_scan.py: part {index} done: {totals.files} of {total} files, "
                  f"{rate:.0f} files/s", file=sys.stderr, flush=True)

        resumed_files = 0
        for index, task in enumerate(plan(root, task_files)):
            parts += 1
            planned = digest(task)
            before = manifest.finished.get(index)
            if before is not None and before["plan"] == planned and os.path.isfile(
                    os.path.join(output, part_name(index, arguments.zstd))):
                totals.add(before)
                resumed += 1
                resumed_files += before["files"]
                continue
            if failure:
                continue
            future = client.submit(scan_part, task, output, index, cli, options, arguments.zstd,
                                   arguments.report is not None, pure=False)
            pending[future] = (index, planned)
            in_flight.add(future)
            while len(pending) >= 2 * threads + 2:
                finish(next(in_flight))
        for task in in_flight:
            finish(task)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()

    if failure:
        print(f"dask_scan.py: {failure}", file=sys.stderr)
        print("dask_scan.py: the run stopped; --resume goes on with it", file=sys.stderr)
        return 1
    tidy(output, parts, arguments.zstd)
    if arguments.report:
        # The parts' surveys, merged into one page by the CLI's own report.
        surveys = [os.path.join(output, f"part-{index:05d}.survey") for index in range(parts)]
        made = subprocess.run([cli, "--surveys", "--report", arguments.report, *surveys],
                              stderr=subprocess.PIPE, check=False)
        if made.returncode != 0:
            print(f"dask_scan.py: {arguments.report}: "
                  f"{made.stderr.decode('utf-8', 'replace').strip()}", file=sys.stderr)
            return 1
    manifest.append({"finished": {"parts": parts, "summary": totals.json(),
                                  "ended": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime())}})
    for problem in totals.problems:
        print(f"dask_scan.py: {problem}", file=sys.stderr)
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"dask_scan.py: {totals.files} files in {parts} parts"
          + (f" ({resumed} finished before)" if resumed else "")
          + f", {totals.failed} not analysed; the driver's peak memory {peak:.0f} MiB",
          file=sys.stderr)
    sys.stdout.write(totals.text())
    return 1 if totals.failed or totals.problems else 0


if __name__ == "__main__":
    sys.exit(main())
