# Installs the Debian packages that building, running and testing need, when any is missing.
# Sourced by run.sh and test.sh.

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

mirotaba_missing_packages() {
  local pkg missing=()
  for pkg in "${MIROTABA_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

mirotaba_install_deps() {
  local missing
  missing=$(mirotaba_missing_packages)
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
