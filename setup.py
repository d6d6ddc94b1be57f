"""Builds the module tamsor._core with CMake (python/CMakeLists.txt), for
pip and python -m build; the metadata is in pyproject.toml. The version is
the CMake project's; the shipped mass tables go into the package's data/."""
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.build_py import build_py

ROOT = os.path.dirname(os.path.abspath(__file__))
# setuptools' own build folders (and its egg-info), apart from CMake's build/:
# TAMSOR_PYTHON_BUILD_DIR, else build-python/ of the repository.
BUILD_BASE = os.environ.get("TAMSOR_PYTHON_BUILD_DIR") or os.path.join(ROOT, "build-python")
SHIPPED_TABLES = ["mass12.dat", "mass_1.mas20.txt", "particles.txt", "README.md"]


def project_version():
    with open(os.path.join(ROOT, "CMakeLists.txt"), encoding="utf-8") as f:
        found = re.search(r"project\(tamsor VERSION ([0-9.]+)", f.read())
    if not found:
        raise RuntimeError("CMakeLists.txt: project(tamsor VERSION ...) not found")
    return found.group(1)


class CMakeExtension(Extension):
    def __init__(self, name):
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    """Configures the project with TAMSOR_PYTHON=ON and builds the target
    _core alone, straight into the folder of the extension."""

    def build_extension(self, ext):
        if shutil.which("cmake") is None:
            raise RuntimeError("building tamsor needs CMake (Debian: apt-get install cmake)")
        out_dir = os.path.abspath(os.path.dirname(self.get_ext_fullpath(ext.name)))
        build_dir = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        configure = [
            "cmake", "-S", ROOT, "-B", build_dir,
            "-DTAMSOR_PYTHON=ON", "-DTAMSOR_BENCH=OFF",
            "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
            "-DCMAKE_BUILD_TYPE=Release",
            f"-DCMAKE_LIBRARY_OUTPUT_DIRECTORY={out_dir}",
            f"-DPYTHON_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # CMake looks for pybind11-dev's own package files
        if shutil.which("ninja"):
            configure += ["-G", "Ninja"]
        jobs = os.environ.get("TAMSOR_JOBS", "4")
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", build_dir, "--target", "_core", "-j", jobs], check=True)


class BuildWithTables(build_py):
    """The package with the shipped mass tables in tamsor/data."""

    def run(self):
        super().run()
        data = os.path.join(self.build_lib, "tamsor", "data")
        os.makedirs(data, exist_ok=True)
        for name in SHIPPED_TABLES:
            shutil.copyfile(os.path.join(ROOT, "data", name), os.path.join(data, name))


def _egg_base():
    os.makedirs(BUILD_BASE, exist_ok=True)
    return os.path.relpath(BUILD_BASE, ROOT)


setup(
    version=project_version(),
    package_dir={"": "python"},
    packages=["tamsor"],
    package_data={"tamsor": ["py.typed", "*.pyi"]},
    ext_modules=[CMakeExtension("tamsor._core")],
    cmdclass={"build_ext": CMakeBuild, "build_py": BuildWithTables},
    options={"build": {"build_base": BUILD_BASE}, "egg_info": {"egg_base": _egg_base()}},
    zip_safe=False,
)
