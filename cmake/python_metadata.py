"""Writes the package metadata of the Python module as an installed
distribution holds it (a .dist-info folder's METADATA), from pyproject.toml,
so that an installation by CMake or a Debian package is known to pip and to
importlib.metadata just as one by pip is.

    python_metadata.py pyproject.toml VERSION OUTPUT
"""

import sys

try:
    import tomllib
except ImportError:  # before Python 3.11
    import tomli as tomllib


def metadata(project, version):
    lines = [
        "Metadata-Version: 2.1",
        f"Name: {project['name']}",
        f"Version: {version}",
        f"Summary: {project['description']}",
    ]
    for label, url in project.get("urls", {}).items():
        lines.append(f"Project-URL: {label}, {url}")
    if "license" in project:
        lines.append(f"License: {project['license']['text']}")
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    return "\n".join(lines) + "\n"


def main(pyproject, version, output):
    with open(pyproject, "rb") as file:
        project = tomllib.load(file)["project"]
    with open(output, "w", encoding="utf-8") as file:
        file.write(metadata(project, version))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
