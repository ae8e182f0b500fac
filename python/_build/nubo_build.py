"""A build backend for the nubo package that needs nothing beyond Python's
standard library, so that `pip install --no-build-isolation ./python` works
on machines without setuptools' wheel support or a package index.

It builds a plain wheel of the `nubo` package (with a libnubo.so.1 copied
beside it, when there is one) and an sdist of this folder.
"""

import base64
import hashlib
import io
import os
import re
import tarfile
import zipfile

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PACKAGE = os.path.join(HERE, "nubo")


def _project_field(name):
    with open(os.path.join(HERE, "pyproject.toml"), encoding="utf-8") as f:
        project = f.read().split("[project]", 1)[1].split("\n[", 1)[0]
    return re.search(r'^%s\s*=\s*"([^"]*)"' % name, project, re.MULTILINE).group(1)


NAME = _project_field("name")
VERSION = _project_field("version")
DIST_INFO = "%s-%s.dist-info" % (NAME, VERSION)


def _metadata():
    with open(os.path.join(HERE, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    return ("Metadata-Version: 2.1\nName: %s\nVersion: %s\nSummary: %s\nRequires-Python: %s\n"
            "Description-Content-Type: text/markdown\n\n%s" %
            (NAME, VERSION, _project_field("description"), _project_field("requires-python"), readme))


def _package_files():
    for name in sorted(os.listdir(PACKAGE)):
        if name.endswith(".py") or name in ("py.typed", "libnubo.so.1"):
            yield name


def _platform_tag():
    return "linux_x86_64" if os.path.exists(os.path.join(PACKAGE, "libnubo.so.1")) else "any"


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


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    tag = "py3-none-" + _platform_tag()
    wheel_name = "%s-%s-%s.whl" % (NAME, VERSION, tag)
    entries = []
    for name in _package_files():
        with open(os.path.join(PACKAGE, name), "rb") as f:
            entries.append(("nubo/" + name, f.read()))
    entries.append((DIST_INFO + "/METADATA", _metadata().encode("utf-8")))
    entries.append((DIST_INFO + "/WHEEL", ("Wheel-Version: 1.0\nGenerator: nubo_build\nRoot-Is-Purelib: %s\nTag: %s\n" %
                                            ("true" if tag.endswith("any") else "false", tag)).encode("utf-8")))
    record = io.StringIO()
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel_name), "w", zipfile.ZIP_DEFLATED) as wheel:
        for path, data in entries:
            wheel.writestr(path, data)
            digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
            record.write("%s,sha256=%s,%d\n" % (path, digest, len(data)))
        record.write(DIST_INFO + "/RECORD,,\n")
        wheel.writestr(DIST_INFO + "/RECORD", record.getvalue())
    return wheel_name


def build_sdist(sdist_directory, config_settings=None):
    base = "%s-%s" % (NAME, VERSION)
    with tarfile.open(os.path.join(sdist_directory, base + ".tar.gz"), "w:gz") as sdist:
        for name in ("pyproject.toml", "README.md", "_build", "nubo", "tests"):
            sdist.add(os.path.join(HERE, name), arcname=base + "/" + name,
                      filter=lambda info: None if "__pycache__" in info.name else info)
        info = tarfile.TarInfo(base + "/PKG-INFO")
        data = _metadata().encode("utf-8")
        info.size = len(data)
        sdist.addfile(info, io.BytesIO(data))
    return base + ".tar.gz"
