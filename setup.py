"""Builds the extension tarvolin._tarvolin with the project's CMake, the same
build as every other, configured for the module alone: no window, no tests.
The metadata is in pyproject.toml; the version is the one of project(VERSION)
and TARVOLIN_PRERELEASE in CMakeLists.txt, in Python's spelling (1.4.0.dev0
between releases), which the module's __version__ says too."""

import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

SOURCE = Path(__file__).resolve().parent


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text(encoding="utf-8")
    version = re.search(r"project\(\s*\w+\s+VERSION\s+([0-9.]+)", text)[1]
    prerelease = re.search(r"^set\(TARVOLIN_PRERELEASE\s*([a-z]*)\s*\)", text, re.MULTILINE)
    return f"{version}.{prerelease[1]}0" if prerelease and prerelease[1] else version


class CMakeBuild(build_ext):
    """Configures and builds the module's CMake target, then copies the
    extension where setuptools gathers the package."""

    def build_extension(self, ext):
        build = Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(SOURCE), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DBUILD_TESTING=OFF",
            "-DTARVOLIN_BUILD_APP=OFF",
            "-DTARVOLIN_PYTHON=ON",
            # The interpreter that runs this build, a virtual environment's
            # among them, not the system's that CMake would prefer.
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        subprocess.run(configure, check=True)
        command = ["cmake", "--build", str(build), "--target", "_tarvolin"]
        if "CMAKE_BUILD_PARALLEL_LEVEL" not in os.environ:
            command += ["--parallel", str(os.cpu_count() or 1)]
        subprocess.run(command, check=True)
        built = next((build / "python" / "tarvolin").glob("_tarvolin*.so"))
        target = Path(self.get_ext_fullpath(ext.name))
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(built, target)
        # The learned model's weights go beside the module, where it looks
        # for them when no share/tarvolin/ above it holds them.
        weights = build / "share" / "tarvolin" / "content-model.weights"
        if weights.exists():
            shutil.copyfile(weights, target.parent / weights.name)


setup(
    version=project_version(),
    ext_modules=[Extension("tarvolin._tarvolin", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
