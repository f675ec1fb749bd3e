#!/usr/bin/env python3
"""Builds tavrik.exe twice, from two copies of the sources in two folders of different names and
depths, and compares the bytes: the same commit must give the same exe on every machine. Both are
built the way a release builds, through scripts/release-env; the second as if the caller's
environment held build settings of its own, which must not reach the bytes.

    reproducible_build.py SOURCE_ROOT WORK_DIR

Only the product of the 32-bit build is built (no tests). Neither copy's folder, nor its build
folder, may appear in the exe. On a difference both builds are kept in WORK_DIR for a look."""

import os
import shutil
import subprocess
import sys
import time

# What the product is built from; the tests and benchmarks are not part of it.
PRODUCT_SOURCES = ["CMakeLists.txt", "cmake", "src"]
# Settings CMake takes from the environment when it configures a build folder for the first time.
CALLERS_SETTINGS = {"CXXFLAGS": "-O0 -g", "CFLAGS": "-O0 -g", "LDFLAGS": "-Wl,--build-id", "CMAKE_BUILD_TYPE": "Debug"}


def build(source_root, checkout, caller_env):
    os.makedirs(checkout)
    for name in PRODUCT_SOURCES:
        path = os.path.join(source_root, name)
        if os.path.isdir(path):
            shutil.copytree(path, os.path.join(checkout, name))
        else:
            shutil.copy2(path, checkout)
    out = os.path.join(checkout, "build", "win")
    release_env = os.path.join(source_root, "scripts", "release-env")
    subprocess.run([release_env, "cmake", "-S", checkout, "-B", out, "-G", "Ninja",
                    "-DCMAKE_TOOLCHAIN_FILE=" + os.path.join(checkout, "cmake", "mingw-i686.cmake"),
                    "-DTAVRIK_BUILD_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL, env=caller_env)
    subprocess.run([release_env, "ninja", "-C", out, "tavrik"], check=True, stdout=subprocess.DEVNULL, env=caller_env)
    with open(os.path.join(out, "src", "tavrik.exe"), "rb") as f:
        return f.read()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_root, work = (os.path.abspath(a) for a in sys.argv[1:])
    shutil.rmtree(work, ignore_errors=True)
    checkouts = [os.path.join(work, "one", "tavrik"), os.path.join(work, "second-machine", "home", "player", "src")]
    started = time.monotonic()
    envs = [dict(os.environ), dict(os.environ, **CALLERS_SETTINGS)]
    exes = [build(source_root, checkout, env) for checkout, env in zip(checkouts, envs)]
    print(f"two builds in {time.monotonic() - started:.1f} s, {len(exes[0])} and {len(exes[1])} bytes")

    failures = []
    if len(exes[0]) != len(exes[1]):
        failures.append("the exes differ in size")
    elif exes[0] != exes[1]:
        offsets = [i for i, (a, b) in enumerate(zip(*exes)) if a != b]
        failures.append(f"the exes differ in {len(offsets)} bytes, the first at offset {offsets[0]:#x}")
    for checkout, exe in zip(checkouts, exes):
        for folder in (checkout, os.path.join(checkout, "build", "win")):
            for encoded in (folder.encode(), folder.encode("utf-16-le")):
                if encoded in exe:
                    failures.append(f"{folder} is written in its exe")
    if failures:
        print("\n".join(failures) + f"\nboth builds are kept in {work}")
        return 1
    shutil.rmtree(work)
    print("the same bytes, and no build folder in them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
