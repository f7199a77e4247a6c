"""The module against the command line it shares its analysis with, and its
handling of what Python code can hand it."""

import base64
import errno
import gc
import hashlib
import json
import multiprocessing
import os
import pathlib
import pickle
import shutil
import subprocess
import sys
import threading

import pytest

import tarvolin
from conftest import SAMPLE_FILES, cli_json_lines


def sample_paths(root):
    """Every kind of path a scan meets: files, a missing path, a directory,
    a named pipe (a failure) and a file that exists whatever the machine."""
    paths = [os.path.join(root, name) for name in sorted(SAMPLE_FILES)]
    paths += [os.path.join(root, b"missing.gif"), os.path.join(root, b"sub"),
              os.path.join(root, b"pipe"), b"/etc/hostname"]
    return paths


# --- the records are the CLI's ----------------------------------------------

def test_to_json_and_to_dict_are_the_cli_records(sample_tree):
    paths = sample_paths(sample_tree)
    expected = cli_json_lines(*[os.fsdecode(p) for p in paths])
    assert len(expected) == len(paths)
    for path, line in zip(paths, expected):
        report = tarvolin.analyze(path)
        assert report.to_json() == line, path
        assert report.to_json_bytes() == line.encode("utf-8"), path
        assert report.to_dict() == json.loads(line), path


def test_etc_hostname_is_the_cli_record():
    [line] = cli_json_lines("/etc/hostname")
    assert tarvolin.analyze("/etc/hostname").to_dict() == json.loads(line)


@pytest.mark.parametrize("jobs", [1, 3])
def test_scan_gives_the_cli_records_in_order(sample_tree, jobs):
    paths = sample_paths(sample_tree) * 50  # several batches, so order is at stake
    expected = cli_json_lines("-j", str(jobs), *[os.fsdecode(p) for p in paths])
    assert [r.to_json() for r in tarvolin.scan(paths, jobs=jobs)] == expected


def test_attributes_say_what_the_record_says(sample_tree):
    for path in sample_paths(sample_tree):
        report = tarvolin.analyze(path)
        record = report.to_dict()
        for key in ("header", "extension", "dump", "error", "id", "weak", "mime", "mismatch", "type"):
            assert getattr(report, key) == record[key], (path, key)


def test_a_zip_named_jpg_is_a_mismatch_with_its_id(sample_tree):
    report = tarvolin.analyze(os.path.join(sample_tree, b"holiday.jpg"))
    assert report.header[0] == "ZIP archive (zip)"
    assert (report.id, report.mime, report.mismatch) == ("zip", "application/zip", True)
    assert report.extension.startswith("JPEG")
    assert len(report.dump) == 8 and report.dump[0].startswith("00: 50 4B 03 04")


# --- what is not a readable file --------------------------------------------

@pytest.mark.parametrize("name", [b"missing.gif", b"sub"], ids=["a missing path", "a directory"])
def test_a_path_naming_no_file_says_so(sample_tree, name):
    report = tarvolin.analyze(os.path.join(sample_tree, name))
    assert report.header == ["File doesn't exist"]
    assert (report.dump, report.error, report.extension) == ([], None, "Unknown")


def test_a_named_pipe_is_a_failure_not_a_hang(sample_tree):
    report = tarvolin.analyze(os.path.join(sample_tree, b"pipe"))
    assert report.error == "Not a regular file (named pipe)"


ENDINGS = [(b"picture.gif", "analyzed"), (b"empty", "analyzed"), (b"missing.gif", "missing"),
           (b"sub", "missing"), (b"pipe", "failed")]


@pytest.mark.parametrize("name, ending", ENDINGS)
def test_the_report_tells_how_the_analysis_ended(sample_tree, name, ending):
    assert tarvolin.analyze(os.path.join(sample_tree, name)).ending == ending


@pytest.mark.parametrize("name, error, code", [
    (b"missing.gif", FileNotFoundError, errno.ENOENT),
    (b"sub", IsADirectoryError, errno.EISDIR),
    (b"pipe", OSError, None),
])
def test_strict_raises_what_open_would(sample_tree, name, error, code):
    path = os.path.join(sample_tree, name)
    with pytest.raises(error) as raised:
        tarvolin.analyze(path, strict=True)
    assert (type(raised.value), raised.value.errno, raised.value.filename) == (error, code, path)
    # The reason is in strerror and in what the error says, as the system's.
    reason = tarvolin.analyze(path).error or os.strerror(code)
    assert raised.value.strerror == reason
    assert f"{reason}: {path!r}" in str(raised.value)
    assert tarvolin.analyze(path).ending != "analyzed"  # and without strict, a report


def test_strict_gives_the_system_error_its_errno_back(monkeypatch):
    class Failed:
        ending, error, path = "failed", os.strerror(errno.EACCES), "/locked"

    monkeypatch.setattr(tarvolin._tarvolin, "analyze", lambda path, **options: Failed())
    with pytest.raises(PermissionError) as raised:
        tarvolin.analyze("/locked", strict=True)
    assert (raised.value.errno, raised.value.filename) == (errno.EACCES, "/locked")


# --- reports travel -------------------------------------------------------------

def every_kind_of_report(root):
    reports = [tarvolin.analyze(path) for path in sample_paths(root)]
    reports.append(tarvolin.analyze(os.fsdecode(os.path.join(root, b"picture.gif"))))
    reports.append(tarvolin.analyze_bytes(b"PK\x03\x04", "a.zip"))
    return reports


def test_a_report_pickles_as_the_same_report(sample_tree):
    for report in every_kind_of_report(sample_tree):
        for protocol in (2, pickle.HIGHEST_PROTOCOL):
            copy = pickle.loads(pickle.dumps(report, protocol))
            assert copy == report and hash(copy) == hash(report), report
            assert type(copy.path) is type(report.path), report
            for key in ("header", "extension", "dump", "error", "id", "weak", "mime",
                        "mismatch", "ending"):
                assert getattr(copy, key) == getattr(report, key), (report, key)
            assert copy.to_json_bytes() == report.to_json_bytes(), report


def test_a_reports_type_is_its_records(sample_tree):
    for report in every_kind_of_report(sample_tree):
        assert report.type == report.to_dict()["type"], report


@pytest.mark.parametrize("state", [(), (2, "a.gif", (), b"", (), None, None, False, False),
                                   (1, "a.gif", (), b"", (), None, "no-such-id", False, False),
                                   (3, "a.gif", (), b"", (), None, None, False, False, None, False,
                                    None, "", "text", 0)],
                         ids=["empty", "another layout", "an unknown format",
                              "an earlier version's record"])
def test_a_record_that_is_not_one_is_refused(state):
    report = tarvolin.Report.__new__(tarvolin.Report)
    with pytest.raises((ValueError, TypeError)):
        report.__setstate__(state)


def test_reports_compare_by_value(sample_tree):
    gif = os.path.join(sample_tree, b"picture.gif")
    assert tarvolin.analyze(gif) == tarvolin.analyze(gif)
    assert len({tarvolin.analyze(gif), tarvolin.analyze(gif)}) == 1
    assert tarvolin.analyze(gif) != tarvolin.analyze(os.path.join(sample_tree, b"archive.zip"))
    # The path as given is part of the report: bytes and str differ.
    assert tarvolin.analyze(gif) != tarvolin.analyze(os.fsdecode(gif))
    assert tarvolin.analyze(gif) != tarvolin.analyze(gif).to_dict()


@pytest.mark.parametrize("name, shown", [
    (b"picture.gif", "'Graphics Interchange Format (gif)'"),
    (b"missing.gif", "\"File doesn't exist\""),
    (b"pipe", "error 'Not a regular file (named pipe)'"),
])
def test_the_repr_shows_the_path_and_the_verdict(sample_tree, name, shown):
    path = os.path.join(sample_tree, name)
    assert repr(tarvolin.analyze(path)) == f"<tarvolin.Report {path!r}: {shown}>"


def test_the_functions_pickle_and_run_in_a_process_pool(sample_tree):
    for function in (tarvolin.analyze, tarvolin.analyze_bytes, tarvolin.scan, tarvolin.walk):
        assert pickle.loads(pickle.dumps(function)) is function
    paths = sample_paths(sample_tree)
    with multiprocessing.get_context("spawn").Pool(2) as pool:
        assert pool.map(tarvolin.analyze, paths, chunksize=2) == [tarvolin.analyze(p) for p in paths]


# The stubs are exact: walk's paths have the root's type, and a single path
# handed to scan, which iterates as its characters, is refused.
TYPED_USE = """
import tarvolin
for a in tarvolin.walk("/srv"):
    reveal_type(a)
for b in tarvolin.walk(b"/srv"):
    reveal_type(b)
for report in tarvolin.scan(tarvolin.walk("/srv"), jobs=2):
    reveal_type(report.ending)
tarvolin.analyze("a.gif", strict=True)
for wrong in tarvolin.scan("a.gif"):
    pass
"""


@pytest.mark.skipif(shutil.which("mypy") is None, reason="mypy is not installed")
def test_the_stubs_type_paths_exactly(tmp_path):
    (tmp_path / "use.py").write_text(TYPED_USE)
    package = pathlib.Path(tarvolin.__file__).parent.parent
    run = subprocess.run(["mypy", "--strict", "--no-incremental", "use.py"], cwd=tmp_path,
                         env=dict(os.environ, MYPYPATH=str(package)), stdout=subprocess.PIPE,
                         text=True, timeout=100)
    lines = [line.split(": ", 1)[1] for line in run.stdout.splitlines() if line.startswith("use.py")]
    assert lines == [
        'note: Revealed type is "builtins.str"',
        'note: Revealed type is "builtins.bytes"',
        "note: Revealed type is \"Union[Literal['analyzed'], Literal['missing'], "
        "Literal['failed']]\"",
        'error: "_OnePathIsNotAnIterableOfPaths" has no attribute "__iter__" (not iterable)  '
        "[attr-defined]",
    ], run.stdout


# --- paths --------------------------------------------------------------------

class BytesPathLike:
    def __init__(self, path):
        self.path = path

    def __fspath__(self):
        return self.path


def test_every_kind_of_path_names_the_same_file(sample_tree):
    raw = os.path.join(sample_tree, b"caf\xe9-latin1.txt")  # not UTF-8
    listed = [n for n in os.listdir(os.fsdecode(sample_tree)) if n.startswith("caf")][0]
    kinds = {
        "bytes, exactly": raw,
        "str from os.listdir": os.path.join(os.fsdecode(sample_tree), listed),
        "pathlib.Path": pathlib.Path(os.fsdecode(raw)),
        "os.PathLike giving bytes": BytesPathLike(raw),
    }
    dumps = set()
    for kind, path in kinds.items():
        report = tarvolin.analyze(path)
        assert report.error is None and len(report.dump) == 8, kind
        assert report.path == os.fspath(path), kind
        dumps.add(tuple(report.dump))
    assert len(dumps) == 1
    # The record's path is text, the byte that is not UTF-8 shown as U+FFFD,
    # and its exact bytes beside it.
    record = tarvolin.analyze(raw).to_dict()
    assert record["path"].endswith("caf\ufffd-latin1.txt")
    assert base64.b64decode(record["path_base64"]) == raw


@pytest.mark.parametrize("path", [3, None, 1.5, ["/etc/hostname"], bytearray(b"/etc/hostname")],
                         ids=["int", "None", "float", "list", "bytearray"])
def test_a_path_of_another_type_is_a_type_error(path):
    with pytest.raises(TypeError):
        tarvolin.analyze(path)
    with pytest.raises(TypeError):
        next(tarvolin.scan([path]))


@pytest.mark.parametrize("path", ["/etc/hostname\0.txt", b"/etc/hostname\0"],
                         ids=["str", "bytes"])
def test_a_nul_in_a_path_is_refused_not_cut_short(path):
    with pytest.raises(ValueError):
        tarvolin.analyze(path)
    with pytest.raises(ValueError):
        list(tarvolin.scan([path]))


# --- scan ---------------------------------------------------------------------

def test_a_bad_path_is_raised_after_the_reports_before_it(sample_tree):
    good = os.path.join(sample_tree, b"notes.txt")
    expected = tarvolin.analyze(good).to_json()
    reports = tarvolin.scan([good] * 100 + [42, good], jobs=2)
    for _ in range(100):
        assert next(reports).to_json() == expected
    with pytest.raises(TypeError):
        next(reports)
    with pytest.raises(StopIteration):
        next(reports)


def test_an_error_of_the_iterable_comes_through(sample_tree):
    def paths():
        yield os.path.join(sample_tree, b"notes.txt")
        raise KeyError("from the generator")

    reports = tarvolin.scan(paths())
    assert next(reports).error is None
    with pytest.raises(KeyError):
        next(reports)


def test_scan_takes_paths_as_it_goes():
    taken = 0

    def paths():
        nonlocal taken
        while True:
            taken += 1
            yield "/etc/hostname"

    reports = tarvolin.scan(paths(), jobs=2)
    for _ in range(10):
        next(reports)
    assert taken < 10_000  # a few batches ahead, not the endless whole


def test_a_scan_left_half_way_stops_its_workers(sample_tree):
    paths = sample_paths(sample_tree) * 1000
    for _ in range(20):
        reports = tarvolin.scan(paths, jobs=4)
        next(reports)
        del reports
        gc.collect()


@pytest.mark.parametrize("jobs", [1, 4])
@pytest.mark.parametrize("read_to_the_end", [True, False])
def test_a_scan_never_closes_a_descriptor_of_the_caller(sample_tree, jobs, read_to_the_end):
    # Workers open the directories they read from in descriptor tables of
    # their own; those numbers, closed in the caller's table as the scan
    # ends, would close what the caller opened meanwhile (a cluster
    # worker's sockets, say).
    paths = [os.path.join(sample_tree, name) for name in sorted(SAMPLE_FILES)] * 50
    reports = tarvolin.scan(paths, jobs=jobs)
    next(reports)
    ours = [os.open(os.devnull, os.O_RDONLY) for _ in range(8)]
    try:
        if read_to_the_end:
            assert len(list(reports)) == len(paths) - 1
        del reports
        gc.collect()
        for descriptor in ours:
            os.fstat(descriptor)
    finally:
        for descriptor in ours:
            os.close(descriptor)


def test_scans_in_several_python_threads_agree(sample_tree):
    paths = sample_paths(sample_tree) * 20
    expected = [r.to_json() for r in tarvolin.scan(paths, jobs=1)]
    results = [None] * 4

    def run(slot):
        results[slot] = [r.to_json() for r in tarvolin.scan(paths, jobs=2)]

    threads = [threading.Thread(target=run, args=(slot,)) for slot in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert results == [expected] * 4


@pytest.mark.parametrize("jobs", [1, 3])
def test_one_scan_shared_by_threads_refuses_a_second_caller_instead_of_crashing(jobs):
    reports = tarvolin.scan(["/etc/hostname"] * 10_000, jobs=jobs)
    counts = [0] * 4

    def run(slot):
        while True:
            try:
                next(reports)
                counts[slot] += 1
            except ValueError:
                continue  # another thread is inside; as a generator says
            except StopIteration:
                return

    threads = [threading.Thread(target=run, args=(slot,)) for slot in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert sum(counts) == 10_000


@pytest.mark.parametrize("paths, jobs, error", [
    ("/etc/hostname", None, TypeError),
    (b"/etc/hostname", None, TypeError),
    (pathlib.Path("/etc/hostname"), None, TypeError),
    (42, None, TypeError),
    (["/etc/hostname"], 0, ValueError),
    (["/etc/hostname"], -1, ValueError),
    (["/etc/hostname"], "2", TypeError),
    (["/etc/hostname"], 2.0, TypeError),
], ids=["one str", "one bytes", "one Path", "not iterable", "no jobs", "negative jobs",
        "jobs as text", "jobs as float"])
def test_scan_refuses_bad_arguments(paths, jobs, error):
    with pytest.raises(error):
        tarvolin.scan(paths, jobs=jobs)


def test_scan_of_nothing_is_empty():
    assert list(tarvolin.scan([])) == []


# --- walk ----------------------------------------------------------------------

def make_walk_tree(root):
    """Entries a listing can get wrong: nesting, byte order ("B" before "a"),
    links to a file, to a directory and to nothing, a named pipe, a name
    that is not UTF-8."""
    for directory in (b"a", b"a/deeper", b"B"):
        os.mkdir(os.path.join(root, directory))
    for name in (b"a/deeper/x.gif", b"a/y.txt", b"B/z.zip", b"top.txt", b"caf\xe9.txt"):
        with open(os.path.join(root, name), "wb") as file:
            file.write(b"GIF89a")
    os.symlink(b"a", os.path.join(root, b"link-to-dir"))
    os.symlink(b"top.txt", os.path.join(root, b"link-to-file.txt"))
    os.symlink(b"nowhere", os.path.join(root, b"dangling"))
    os.mkfifo(os.path.join(root, b"pipe"))


@pytest.mark.parametrize("options, flags", [({}, []), ({"follow_links": True}, ["-L"])],
                         ids=["links left out", "links followed"])
def test_walk_lists_what_the_cli_scans_in_its_order(tmp_path, options, flags):
    root = os.fsencode(tmp_path)
    make_walk_tree(root)
    records = [json.loads(line) for line in cli_json_lines("-r", *flags, os.fsdecode(root))]
    listed = list(tarvolin.walk(root, **options))
    assert all(isinstance(path, bytes) for path in listed)
    assert listed == [base64.b64decode(r["path_base64"]) if "path_base64" in r
                      else r["path"].encode() for r in records]


def test_walk_gives_paths_in_the_type_of_its_root(tmp_path):
    root = os.fsencode(tmp_path)
    make_walk_tree(root)
    as_bytes = list(tarvolin.walk(root))
    for kind in (os.fsdecode(root), pathlib.Path(os.fsdecode(root))):
        listed = list(tarvolin.walk(kind))
        assert all(isinstance(path, str) for path in listed)
        assert [os.fsencode(path) for path in listed] == as_bytes


@pytest.mark.parametrize("root, listed", [(b"/etc/hostname", [b"/etc/hostname"]),
                                          (b"/no/such/path", [b"/no/such/path"]),
                                          (b"/proc", [])],
                         ids=["a file", "a missing path", "a pseudo file system"])
def test_walk_of_what_is_not_a_plain_directory(root, listed):
    walk = tarvolin.walk(root)
    assert list(walk) == listed
    if root == b"/proc":
        assert walk.problems and "pseudo file system" in walk.problems[0]
    else:
        assert walk.problems == []


def test_walk_refuses_bad_arguments():
    with pytest.raises(TypeError):
        tarvolin.walk(42)
    with pytest.raises(ValueError):
        tarvolin.walk("/tmp\0x")
    with pytest.raises(TypeError):
        tarvolin.walk("/tmp", True)  # the options are keywords


# --- analyze_bytes ------------------------------------------------------------

def test_analyze_bytes_is_the_analysis_of_a_file_with_that_content(sample_tree):
    for name, content in SAMPLE_FILES.items():
        on_disk = tarvolin.analyze(os.path.join(sample_tree, name)).to_dict()
        in_memory = tarvolin.analyze_bytes(content, name).to_dict()
        for record in (on_disk, in_memory):
            del record["path"]
            record.pop("path_base64", None)
        # Bytes in memory have no size on disk nor time of change.
        assert in_memory["size"] is None and in_memory["mtime"] is None
        assert on_disk["size"] == len(content) and on_disk["mtime"] is not None
        del on_disk["size"], on_disk["mtime"], in_memory["size"], in_memory["mtime"]
        assert in_memory == on_disk, name


@pytest.mark.parametrize("data", [b"PK\x03\x04\x14\x00", bytearray(b"PK\x03\x04\x14\x00"),
                                  memoryview(b"..PK\x03\x04\x14\x00")[2:]],
                         ids=["bytes", "bytearray", "memoryview"])
def test_analyze_bytes_takes_any_bytes_like_data(data):
    report = tarvolin.analyze_bytes(data, "holiday.jpg")
    assert (report.id, report.mismatch, report.path) == ("zip", True, "holiday.jpg")


COPY_PEAK = """
import mmap, resource, tarvolin
data = mmap.mmap(-1, 256 << 20)  # untouched, so not yet resident
data[:6] = b"GIF89a"
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
assert tarvolin.analyze_bytes(data, "big.gif").id == "gif"
print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before)
"""


def test_analyze_bytes_reads_the_callers_buffer_without_copying_it():
    run = subprocess.run([sys.executable, "-c", COPY_PEAK], capture_output=True, text=True,
                         timeout=60)
    assert run.returncode == 0, run.stderr
    assert int(run.stdout) < 32 << 10  # KiB: far below the 256 MiB a copy makes resident


def test_analyze_bytes_without_a_name_has_no_extension_verdict():
    report = tarvolin.analyze_bytes(b"GIF89a\x02\x00\x03\x00\xf7")
    assert (report.extension, report.mismatch, report.id) == ("Unknown", False, "gif")


def test_analyze_bytes_knows_the_length_of_the_bytes_as_a_files_size(tmp_path):
    # A binary STL model is one only if its count of triangles makes its length.
    model = b"model".ljust(80, b"\0") + (1).to_bytes(4, "little") + bytes(50)
    on_disk = tmp_path / "cube"
    on_disk.write_bytes(model)
    assert tarvolin.analyze_bytes(model).type["mime"] == "model/stl"
    assert tarvolin.analyze(str(on_disk)).type["mime"] == "model/stl"
    assert tarvolin.analyze_bytes(model + b"\0").type["mime"] != "model/stl"


@pytest.mark.parametrize("data", ["GIF89a", 42, None], ids=["str", "int", "None"])
def test_analyze_bytes_refuses_data_that_is_not_bytes(data):
    with pytest.raises(TypeError):
        tarvolin.analyze_bytes(data)


NAMES = ["", "x.gif", "x.exe", "file_id.diz", "x.\xe9t\xe9", b"x.\xff", "a.tar.gz"]


def test_the_fuzz_corpus_replays_through_analyze_bytes():
    corpus = pathlib.Path(os.environ["TARVOLIN_SOURCE_DIR"]) / "fuzz" / "corpus"
    inputs = sorted(corpus.iterdir())
    assert inputs
    for entry in inputs:
        whole = entry.read_bytes()
        # Once as the fuzzer sees it (three control bytes first), once whole.
        for data in (whole[3:], whole):
            for name in NAMES:
                report = tarvolin.analyze_bytes(data, name)
                assert report.error is None, entry
                assert report.header and "File doesn't exist" not in report.header, entry
                assert [len(row) for row in report.dump] == [69] * 8, entry
                assert report.extension
                assert json.loads(report.to_json()) == report.to_dict()


# --- the package ----------------------------------------------------------------

def test_the_package_says_its_version_and_documents_itself():
    # The command line's version in Python's spelling: 1.4.0~dev is 1.4.0.dev0.
    cli = subprocess.run([os.environ["TARVOLIN_CLI"], "--version"], capture_output=True,
                         text=True, check=True).stdout.split()[-1]
    release, _, prerelease = cli.partition("~")
    assert tarvolin.__version__ == (f"{release}.{prerelease}0" if prerelease else release)
    # The package metadata beside the package, as pip and the Debian package
    # install it.
    import importlib.metadata
    metadata = importlib.metadata.metadata("tarvolin")
    assert metadata["Version"] == tarvolin.__version__
    assert metadata["License"] == "Apache-2.0"
    for function in (tarvolin.analyze, tarvolin.analyze_bytes, tarvolin.scan, tarvolin.walk):
        assert function.__doc__ and len(function.__doc__) > 100
    stub = pathlib.Path(tarvolin.__file__).with_name("__init__.pyi")
    assert all(f"def {name}(" in stub.read_text()
               for name in ("analyze", "analyze_bytes", "scan", "walk", "to_json_bytes"))
    assert pathlib.Path(tarvolin.__file__).with_name("py.typed").exists()
    report = tarvolin.analyze_bytes(b"PK\x03\x04", "a.zip")
    assert repr(report).startswith("<tarvolin.Report 'a.zip'")


# --- on par with the command line ----------------------------------------------

SOURCE_DIR = pathlib.Path(os.environ.get("TARVOLIN_SOURCE_DIR", pathlib.Path(__file__).parents[2]))


@pytest.mark.skipif(shutil.which("mypy") is None, reason="mypy is not installed")
def test_the_stubs_hold_every_documented_name(tmp_path):
    # A script that uses every documented name type-checks under the stubs
    # and runs; and the stubs name every public attribute the module has.
    script = SOURCE_DIR / "tests" / "python" / "uses_every_name.py"
    package = pathlib.Path(tarvolin.__file__).parent.parent
    run = subprocess.run(["mypy", "--strict", "--no-incremental", str(script)], cwd=tmp_path,
                         env=dict(os.environ, MYPYPATH=str(package)), stdout=subprocess.PIPE,
                         text=True, timeout=100)
    assert run.returncode == 0, run.stdout
    subprocess.run([sys.executable, str(script)], check=True, timeout=60)
    import ast
    stub = ast.parse(pathlib.Path(tarvolin.__file__).with_name("__init__.pyi").read_text())
    defined = {node.name for node in stub.body if isinstance(node, (ast.FunctionDef, ast.ClassDef))}
    assert set(tarvolin.__all__) - {"__version__"} <= defined
    report_class = next(node for node in stub.body
                        if isinstance(node, ast.ClassDef) and node.name == "Report")
    in_stub = {node.name for node in report_class.body if isinstance(node, ast.FunctionDef)}
    assert {name for name in dir(tarvolin.Report) if not name.startswith("_")} <= in_stub


def gzip_of(data):
    import gzip
    return gzip.compress(data, mtime=0)


def zip_of(members):
    import zipfile
    buffer = __import__("io").BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in members.items():
            archive.writestr(name, data)
    return buffer.getvalue()


@pytest.mark.parametrize("options, cli_options", [
    ({"uncompress": True}, ["-z"]),
    ({"members": True}, ["--members"]),
    ({"magic": True}, ["--magic"]),
    ({"hash": "sha256"}, ["--hash", "sha256"]),
    ({"uncompress": True, "members": True, "magic": True}, ["-z", "--members", "--magic"]),
])
def test_analyze_and_analyze_fd_take_the_cli_options(tmp_path, options, cli_options):
    files = {"notes.txt.gz": gzip_of(b"plain words\n"),
             "bundle.zip": zip_of({"a.gif": b"GIF89a\x02\x00\x03\x00", "b/c.txt": b"words\n"}),
             "picture.gif": b"GIF89a\x02\x00\x03\x00"}
    for name, data in files.items():
        (tmp_path / name).write_bytes(data)
        path = str(tmp_path / name)
        report = tarvolin.analyze(path, **options)
        expected = cli_json_lines(*cli_options, path)
        members = report.members or []
        assert [report.to_json()] + [member.to_json() for member in members] == expected, name
        assert all(member.path.startswith(path + "#") for member in members)
        assert report.members == ([] if options.get("members") else None) or name == "bundle.zip"
        # Members travel with their archive.
        assert pickle.loads(pickle.dumps(report)) == report
        # Through a descriptor of the file, under its name: the same report,
        # members and all, the offset left where it was.
        with open(path, "rb") as file:
            file.seek(5)
            assert tarvolin.analyze_fd(file, path, **options) == report, name
            assert file.tell() == 5


def test_reports_give_the_files_size_time_and_digest(tmp_path):
    data = b"GIF89a\x02\x00\x03\x00" + bytes(range(256)) * 300
    path = tmp_path / "picture.gif"
    path.write_bytes(data)
    os.utime(path, (981173106, 981173106))
    for algorithm in ("md5", "sha1", "sha256"):
        report = tarvolin.analyze(path, hash=algorithm)
        assert report.hash == {algorithm: hashlib.new(algorithm, data).hexdigest()}
        record = report.to_dict()
        assert (report.size, report.mtime, report.hash) == (record["size"], record["mtime"],
                                                             record["hash"])
    assert report.size == len(data) and report.mtime == "2001-02-03T04:05:06Z"
    assert tarvolin.analyze(path).hash is None
    # A scan reads every file whole for it, as -j with --hash does.
    other = tmp_path / "other.bin"
    other.write_bytes(b"\x00" * 70000)
    digests = [r.hash for r in tarvolin.scan([path, other, path], jobs=2, hash="sha256")]
    assert digests == [{"sha256": hashlib.sha256(d).hexdigest()}
                       for d in (data, other.read_bytes(), data)]
    with pytest.raises(ValueError):
        tarvolin.scan([path], hash="crc32")
    # Neither data in memory nor a path that names no file has any.
    for report in (tarvolin.analyze_bytes(data, "picture.gif"),
                   tarvolin.analyze(tmp_path / "absent", hash="sha256")):
        assert (report.size, report.mtime, report.hash) == (None, None, None)
    with pytest.raises(ValueError):
        tarvolin.analyze(path, hash="crc32")


def test_analyze_fd_reads_the_descriptors_file_and_leaves_its_offset(sample_tree):
    for name in (b"picture.gif", b"notes.txt", b"empty"):
        path = os.path.join(sample_tree, name)
        with open(path, "rb") as file:
            file.seek(3)
            by_file = tarvolin.analyze_fd(file, name=path)
            assert file.tell() == 3 and os.lseek(file.fileno(), 0, os.SEEK_CUR) == 3
        descriptor = os.open(path, os.O_RDONLY)
        try:
            assert tarvolin.analyze_fd(descriptor, path) == by_file
        finally:
            os.close(descriptor)
        assert by_file == tarvolin.analyze(path), name
    # A pipe is neither read nor consumed: it fails as a named one does.
    reader, writer = os.pipe()
    os.write(writer, b"GIF89a")
    try:
        report = tarvolin.analyze_fd(reader, "stream.gif")
        assert report.ending == "failed" and report.error == "Not a regular file (named pipe)"
        assert os.read(reader, 6) == b"GIF89a"
    finally:
        os.close(reader)
        os.close(writer)
    with pytest.raises(ValueError):
        tarvolin.analyze_fd(10_000)
    with pytest.raises(TypeError):
        tarvolin.analyze_fd("picture.gif")


def test_the_charset_is_the_clis(tmp_path):
    contents = {"ascii.txt": b"words\n", "latin1.txt": b"caf\xe9\n", "utf8.txt": b"caf\xc3\xa9\n",
                "utf16.txt": b"\xff\xfeh\x00i\x00", "picture.gif": b"GIF89a\x02\x00",
                "long.txt": b"a" * 5000 + b"\xe9", "empty": b""}
    paths = []
    for name, data in contents.items():
        (tmp_path / name).write_bytes(data)
        paths.append(str(tmp_path / name))
    run = subprocess.run([os.environ["TARVOLIN_CLI"], "-b", "--mime-encoding", *paths],
                         stdout=subprocess.PIPE, text=True, check=True)
    expected = run.stdout.splitlines()
    assert [tarvolin.analyze(path).charset for path in paths] == expected
    assert [tarvolin.analyze_bytes(data).charset for data in contents.values()] == expected
    assert [report.charset for report in tarvolin.scan(paths, charset=True)] == expected
    # Without charset=True a scan reads nothing for it.
    assert {report.charset for report in tarvolin.scan(paths)} == {None}
    assert tarvolin.analyze(str(tmp_path / "missing")).charset is None


RUST = (b"fn main() {\n    let numbers = vec![1, 2, 3];\n    for n in &numbers {\n"
        b"        println!(\"{}\", n);\n    }\n}\n")


def test_deep_asks_the_learned_model_as_the_cli_does(tmp_path):
    path = tmp_path / "program"
    path.write_bytes(RUST)
    assert tarvolin.analyze(path).type["mime"] == "text/plain"
    deep = tarvolin.analyze(path, deep=True)
    assert deep.type["mime"] == "text/rust"
    assert [r.type for r in tarvolin.scan([path], jobs=1, deep=True)] == [deep.type]
    [line] = cli_json_lines("--deep", os.fspath(path))
    assert json.loads(line)["type"] == deep.type
    assert json.loads(line)["deep"] == deep.to_dict()["deep"]
    assert deep.to_dict()["deep"]["label"] == "rust"
    # The same answer through a descriptor and over bytes in memory; without
    # deep, neither asks the model.
    with open(path, "rb") as file:
        assert tarvolin.analyze_fd(file, path, deep=True) == deep
        assert "deep" not in tarvolin.analyze_fd(file, path).to_dict()
    for data in (RUST, bytearray(RUST), memoryview(RUST)):
        in_memory = tarvolin.analyze_bytes(data, name=path, deep=True)
        assert in_memory.to_dict()["deep"] == deep.to_dict()["deep"]
        assert in_memory.type == deep.type
    assert "deep" not in tarvolin.analyze_bytes(RUST, "program").to_dict()


def test_a_system_without_the_mime_database_is_told_once(tmp_path):
    script = ("import warnings, tarvolin; warnings.simplefilter('default');"
              "tarvolin.analyze(tarvolin.__file__); tarvolin.analyze(tarvolin.__file__)")
    for data_dirs, told in ((str(tmp_path), 1), (None, 0)):
        env = dict(os.environ, XDG_DATA_HOME=str(tmp_path))
        if data_dirs:
            env["XDG_DATA_DIRS"] = data_dirs
        run = subprocess.run([sys.executable, "-W", "default", "-c", script], env=env,
                             stderr=subprocess.PIPE, text=True, check=True, timeout=60)
        assert run.stderr.count("no shared MIME database") == told, run.stderr
