# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by run.sh and test.sh (mirotaba_install_deps), and by tools/test-windows.sh
# (mirotaba_install_windows_deps: the Windows cross compiler, Wine and GoogleTest's sources).

MIROTABA_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev
  qt6-base-dev libgl-dev
  qt6-translations-l10n
  nkf
  fonts-ipafont-gothic
  python3
  gnucobol3
)

# The Windows build: MinGW-w64 with POSIX threads, Wine to run its tests, GoogleTest built from
# Debian's sources (/usr/src/googletest), a virtual display for the window under Wine.
MIROTABA_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix
  wine wine64
  googletest
  xvfb x11-utils
)

# Building the static Qt for Windows (tools/build-qt-windows.sh): Debian's source package is
# unpacked with dpkg-source; moc, rcc and uic are the host's.
MIROTABA_QT_WINDOWS_BUILD_PACKAGES=(
  dpkg-dev xz-utils
  qt6-base-dev-tools
)

# The fuzz targets (fuzz/run.sh): clang with libFuzzer and its sanitizers; GNU time for the CPU
# seconds of an input that timed out.
MIROTABA_FUZZ_PACKAGES=(
  clang time
)

# The packages of the list named (MIROTABA_PACKAGES unless told) that are not installed.
mirotaba_missing_packages() {
  local -n wanted=${1:-MIROTABA_PACKAGES}
  local pkg missing=()
  for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

mirotaba_install_deps() {
  local missing
  missing=$(mirotaba_missing_packages "${1:-MIROTABA_PACKAGES}")
  [[ -z "$missing" ]] && return 0
  echo "Installing: $missing"
  local sudo=()
  if [[ $(id -u) -ne 0 ]]; then
    if command -v sudo >/dev/null 2>&1; then sudo=(sudo); else
      echo "These packages are missing and this is not root: $missing" >&2
      return 1
    fi
  fi
  # shellcheck disable=SC2086
  "${sudo[@]}" apt-get update -qq &&
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends $missing
}

mirotaba_install_windows_deps() {
  mirotaba_install_deps MIROTABA_WINDOWS_PACKAGES
}
