"""The nubo package's build backend (PEP 517).

CMake builds the extension module, with the library's own objects and its
flags, exactly as the project's build does (the target nubo_python); this
backend only runs CMake and packs the folder CMake stages, nubo/, into a
wheel. It needs CMake and a C and C++ compiler, and nothing from a package
index: `pip install --no-build-isolation --no-index ./python` works offline.
"""

import base64
import hashlib
import io
import os
import re
import shutil
import subprocess
import sys
import sysconfig
import tarfile
import tempfile
import zipfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The library's sources: the checkout around this folder, or in a source
# distribution the copy packed into it.
IN_CHECKOUT = os.path.exists(os.path.join(HERE, "..", "src", "nubo.map"))
LIBRARY_ROOT = os.path.join(HERE, "..") if IN_CHECKOUT else os.path.join(HERE, "_library")
LIBRARY_PARTS = ("CMakeLists.txt", "LICENSE", "cmake", "functions", "include", "packaging", "src")


def _project_field(name):
    with open(os.path.join(HERE, "pyproject.toml"), encoding="utf-8") as f:
        project = f.read().split("[project]", 1)[1].split("\n[", 1)[0]
    return re.search(r'^%s\s*=\s*"([^"]*)"' % name, project, re.MULTILINE).group(1)


def _library_version():
    """The one version of the project: include/nubo.h's NUBO_VERSION_MAJOR,
    _MINOR and _PATCH, which CMake reads too."""
    with open(os.path.join(LIBRARY_ROOT, "include", "nubo.h"), encoding="utf-8") as f:
        header = f.read()
    parts = (re.search(r"^#define NUBO_VERSION_%s ([0-9]+)$" % part, header, re.MULTILINE).group(1)
             for part in ("MAJOR", "MINOR", "PATCH"))
    return ".".join(parts)


NAME = _project_field("name")
VERSION = _library_version()
DIST_INFO = "%s-%s.dist-info" % (NAME, VERSION)


def _metadata():
    with open(os.path.join(HERE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nLicense: MIT\n"
            "Classifier: License :: OSI Approved :: MIT License\nRequires-Python: %s\n"
            "Description-Content-Type: text/markdown\n\n%s" %
            (NAME, VERSION, _project_field("description"), _project_field("requires-python"), readme))


def _wheel_tag():
    interpreter = "cp%d%d" % sys.version_info[:2]
    return "%s-%s-%s" % (interpreter, interpreter, re.sub(r"[-.]", "_", sysconfig.get_platform()))


# The math functions the library calls, as CMake's NUBO_MATH: the system's,
# or with `pip install --config-settings math=correctly-rounded` the
# library's own correctly rounded ones.
def _math(config_settings):
    math = (config_settings or {}).get("math", "system")
    if math not in ("system", "correctly-rounded"):
        raise ValueError("config setting math is %r: it is system or correctly-rounded" % (math,))
    return math


def _build_package(build_dir, config_settings, editable=False):
    """Builds the extension with CMake; returns the staged package folder."""
    cmake = shutil.which("cmake")
    if cmake is None:
        raise RuntimeError("building nubo needs CMake 3.25 or newer on PATH (Debian: apt-get install cmake)")
    subprocess.check_call([cmake, "-S", LIBRARY_ROOT, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                           "-DNUBO_BUILD_TESTS=OFF", "-DNUBO_BUILD_CALC=OFF", "-DNUBO_BUILD_CPP=OFF",
                           "-DNUBO_BUILD_MAN_PAGES=OFF", "-DNUBO_BUILD_PYTHON=ON",
                           "-DNUBO_PYTHON_DIR=" + HERE, "-DPython3_EXECUTABLE=" + sys.executable,
                           "-DNUBO_PYTHON_EDITABLE=" + ("ON" if editable else "OFF"),
                           "-DNUBO_MATH=" + _math(config_settings)],
                          stdout=sys.stderr)
    # As many jobs as there are cores this process may use: a bare --parallel lets make start them unbounded.
    cores = len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count() or 1
    subprocess.check_call([cmake, "--build", build_dir, "--target", "nubo_python", "--parallel", str(cores)],
                          stdout=sys.stderr)
    return os.path.join(build_dir, "python", "nubo")


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def prepare_metadata_for_build_wheel(metadata_directory, config_settings=None):
    target = os.path.join(metadata_directory, DIST_INFO)
    os.makedirs(target, exist_ok=True)
    with open(os.path.join(target, "METADATA"), "w", encoding="utf-8") as f:
        f.write(_metadata())
    return DIST_INFO


def _write_wheel(wheel_directory, entries):
    """A wheel of these (path, bytes) entries and the package's metadata; its file name."""
    tag = _wheel_tag()
    with open(os.path.join(LIBRARY_ROOT, "LICENSE"), "rb") as f:
        entries.append((DIST_INFO + "/LICENSE", f.read()))
    entries.append((DIST_INFO + "/METADATA", _metadata().encode("utf-8")))
    entries.append((DIST_INFO + "/WHEEL", ("Wheel-Version: 1.0\nGenerator: nubo_build\nRoot-Is-Purelib: false\n"
                                            "Tag: %s\n" % tag).encode("utf-8")))
    wheel_name = "%s-%s-%s.whl" % (NAME, VERSION, tag)
    record = io.StringIO()
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in entries:
            wheel.writestr(path, data)
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
            record.write("%s,sha256=%s,%d\n" % (path, digest, len(data)))
        record.write(DIST_INFO + "/RECORD,,\n")
        wheel.writestr(DIST_INFO + "/RECORD", record.getvalue())
    return wheel_name


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    entries = []
    with tempfile.TemporaryDirectory(prefix="nubo-build-") as build_dir:
        package = _build_package(build_dir, config_settings)
        for name in sorted(os.listdir(package)):
            with open(os.path.join(package, name), "rb") as f:
                entries.append(("nubo/" + name, f.read()))
    return _write_wheel(wheel_directory, entries)


# ---- Editable installs (PEP 660): the package stays in a build folder beside
# this one, its Python files linked to the sources, and a .pth file points
# the interpreter there.

def get_requires_for_build_editable(config_settings=None):
    return []


def prepare_metadata_for_build_editable(metadata_directory, config_settings=None):
    return prepare_metadata_for_build_wheel(metadata_directory, config_settings)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    build_dir = os.path.join(HERE, "build", "editable-" + _wheel_tag())
    package = _build_package(build_dir, config_settings, editable=True)
    staged = os.path.dirname(os.path.abspath(package))
    return _write_wheel(wheel_directory, [("nubo-editable.pth", (staged + "\n").encode("utf-8"))])


def build_sdist(sdist_directory, config_settings=None):
    """This folder with the library's sources under _library/, enough to build the wheel."""
    base = "%s-%s" % (NAME, VERSION)
    leftovers = lambda info: None if re.search(r"(__pycache__|\.egg-info)(/|$)", info.name) else info
    with tarfile.open(os.path.join(sdist_directory, base + ".tar.gz"), "w:gz") as sdist:
        for name in ("pyproject.toml", "README.md", "CMakeLists.txt", "module", "nubo_module.map",
                     "stub_writer.py", "example.py", "columns_example.py", "bench.py", "_build", "src", "tests"):
            sdist.add(os.path.join(HERE, name), arcname=base + "/" + name, filter=leftovers)
        for name in LIBRARY_PARTS:
            sdist.add(os.path.join(LIBRARY_ROOT, name), arcname=base + "/_library/" + name, filter=leftovers)
        info = tarfile.TarInfo(base + "/PKG-INFO")
        data = _metadata().encode("utf-8")
        info.size = len(data)
        sdist.addfile(info, io.BytesIO(data))
    return base + ".tar.gz"
