#!/usr/bin/env bash
# A static, release Qt 6 for 64-bit Windows, cross-built with Debian's MinGW-w64 (POSIX threads), so
# that the windows-cross preset can build the window program mirotaba.exe as one file.
#
#   tools/build-qt-windows.sh            the kit, when it is not there yet; prints its folder (the
#                                        only line on standard output; progress goes to stderr)
#   tools/build-qt-windows.sh --check    exit 0 when the kit is there, 1 when not (builds nothing)
#   tools/build-qt-windows.sh --no-build the kit when it is there or a ready one can be unpacked;
#                                        exit 3 when it would have to be built
#   tools/build-qt-windows.sh --pack F   also packs the finished kit as F (.tar.xz) for other machines
#
# The kit lands in $MIROTABA_QT_WINDOWS, by default ~/.cache/mirotaba/qt6-mingw-6.4.2 (outside the
# checkout, so that later builds on this machine find it). When a ready kit of the same version lies
# in /work/shared/toolchains or ../shared/toolchains beside the checkout (qt6-mingw-6.4.2*.tar.xz),
# it is unpacked instead of built.
#
# The build: Debian's source package qt6-base 6.4.2 (the version of the host's Qt, whose moc, rcc
# and uic the cross build uses through QT_HOST_PATH), fetched with apt-get source (a deb-src line
# for Debian's archive is added when apt has none). Modules Core, Gui, Widgets, OpenGL and Test, the
# windows and offscreen platform plugins, the windowsvista style; zlib, pcre2, libpng, freetype,
# harfbuzz and double-conversion are Qt's own copies. OpenGL stays on (dynamic: opengl32.dll is
# loaded when asked for), because the windows plugin of 6.4.2 does not compile without it; Direct2D
# stays on, because without it the plugin's DirectWrite font database is left out of Qt Gui. The
# direct2d platform plugin (a second copy of the windows plugin) and the OpenGL widgets are not
# built. Tablet events are off: Debian's source lacks the Wintab headers.
# It took 62 minutes at -j2 on an idle 2-core machine; run it niced when others share the machine.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD

version=6.4.2
debian_version=6.4.2+dfsg-10
kit=${MIROTABA_QT_WINDOWS:-$HOME/.cache/mirotaba/qt6-mingw-$version}
stamp=$kit/mirotaba-kit.txt
jobs=${MIROTABA_QT_JOBS:-$(nproc 2>/dev/null || echo 2)}

pack=
check=0
no_build=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --check) check=1 ;;
    --no-build) no_build=1 ;;
    --pack) pack=$(realpath -m "$2"); shift ;;
    *) echo "build-qt-windows.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

kit_ready() { [[ -f "$stamp" && -f "$kit/lib/cmake/Qt6/Qt6Config.cmake" ]]; }

pack_kit() {
  [[ -n "$pack" ]] || return 0
  mkdir -p "$(dirname "$pack")"
  tar -C "$(dirname "$kit")" -cJf "$pack.part" "$(basename "$kit")"
  mv "$pack.part" "$pack"
  echo "build-qt-windows.sh: packed $pack ($(du -h "$pack" | cut -f1))" >&2
}

if [[ $check -eq 1 ]]; then
  kit_ready
  exit
fi
if kit_ready; then
  echo "$kit"
  pack_kit
  exit 0
fi

# A ready kit from the shared toolchains folder.
for shared in /work/shared/toolchains "$checkout/../shared/toolchains"; do
  for tarball in "$shared"/qt6-mingw-"$version"*.tar.xz; do
    [[ -f "$tarball" ]] || continue
    echo "build-qt-windows.sh: unpacking $tarball into $kit" >&2
    rm -rf "$kit.unpack"
    mkdir -p "$kit.unpack"
    tar -C "$kit.unpack" -xJf "$tarball"
    # The tarball holds one folder (the kit's own name) or the kit's contents.
    inner=$kit.unpack
    if [[ ! -d "$inner/lib/cmake/Qt6" ]]; then
      inner=$(dirname "$(find "$kit.unpack" -path '*/lib/cmake/Qt6/Qt6Config.cmake' | head -n 1)")/../../..
    fi
    if [[ -f "$inner/lib/cmake/Qt6/Qt6Config.cmake" ]]; then
      rm -rf "$kit"
      mv "$inner" "$kit"
      rm -rf "$kit.unpack"
      [[ -f "$stamp" ]] || echo "Qt $version for MinGW-w64, unpacked from $tarball" >"$stamp"
      echo "$kit"
      exit 0
    fi
    echo "build-qt-windows.sh: $tarball holds no Qt6Config.cmake; building instead" >&2
    rm -rf "$kit.unpack"
  done
done

if [[ $no_build -eq 1 ]]; then
  exit 3
fi

source tools/deps.sh
{
  mirotaba_install_deps
  mirotaba_install_windows_deps
  mirotaba_install_deps MIROTABA_QT_WINDOWS_BUILD_PACKAGES
} >&2

work=$kit.work
mkdir -p "$work"
started=$SECONDS

# The source, with Debian's patches applied.
if [[ ! -f "$work/src/CMakeLists.txt" ]]; then
  if ! apt-cache showsrc qt6-base 2>/dev/null | grep -qx "Version: $debian_version"; then
    echo "build-qt-windows.sh: adding a deb-src line for Debian's archive" >&2
    cat >/etc/apt/sources.list.d/mirotaba-qt-src.sources <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    apt-get update -qq >&2
  fi
  (cd "$work" && apt-get source --download-only "qt6-base=$debian_version" >/dev/null 2>&1)
  rm -rf "$work/src"
  dpkg-source -x "$work/qt6-base_$debian_version.dsc" "$work/src" >/dev/null
  # Neither the direct2d platform plugin nor the OpenGL widgets are needed.
  sed -i 's/^    add_subdirectory(direct2d)$/    # add_subdirectory(direct2d)/' \
    "$work/src/src/plugins/platforms/CMakeLists.txt"
  sed -i 's/^            add_subdirectory(openglwidgets)$/            # add_subdirectory(openglwidgets)/' \
    "$work/src/src/CMakeLists.txt"
  echo "build-qt-windows.sh: source ready after $((SECONDS - started)) s" >&2
fi

if [[ ! -f "$work/build/build.ninja" ]]; then
  rm -rf "$work/build"
  # The checkout's compilers, from a copy of its toolchain file (the build goes on when the checkout
  # changes or goes).
  cp cmake/mingw-w64.cmake "$work/mingw-w64.cmake"
  cmake -S "$work/src" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$work/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$kit" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF \
    -DFEATURE_zstd=OFF -DFEATURE_icu=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_androiddeployqt=OFF \
    >"$work/configure.log" 2>&1 || {
    tail -n 40 "$work/configure.log" >&2
    echo "build-qt-windows.sh: configure failed; see $work/configure.log" >&2
    exit 1
  }
  echo "build-qt-windows.sh: configured after $((SECONDS - started)) s" >&2
fi

if [[ -n "${MIROTABA_QT_TARGETS:-}" ]]; then
  # Only these targets (trying the configuration on a part of the build).
  # shellcheck disable=SC2086
  cmake --build "$work/build" -j "$jobs" --target $MIROTABA_QT_TARGETS >&2
  exit 0
fi

# (-k 0: a failing file leaves the others built, for the next run to go on from.)
cmake --build "$work/build" -j "$jobs" -- -k 0 >&2
echo "build-qt-windows.sh: built after $((SECONDS - started)) s" >&2
rm -rf "$kit"
cmake --install "$work/build" >/dev/null
echo "Qt $version ($debian_version) for MinGW-w64, static release, built in $((SECONDS - started)) s on $(date -u +%Y-%m-%d)" \
  >"$stamp"
echo "build-qt-windows.sh: installed $kit ($(du -sh "$kit" | cut -f1)) after $((SECONDS - started)) s" >&2
rm -rf "$work"
pack_kit
echo "$kit"
