# The Debian packages the build, the tests and the program need; sourced by run.sh and test.sh.
MAGNIFIER_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-xtest0-dev
  libxcb-keysyms1-dev libxcb-res0-dev libxcb-damage0-dev libxcb-xinput-dev
  libxcb-xfixes0-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb clang libclang-rt-14-dev
  libpng-dev dpkg-dev groff-base lintian
)
# The Windows build: the mingw-w64 cross compilers (posix threads; the 32-bit one is only
# built), Wine to run the 64-bit tests, NSIS for the installer.
MAGNIFIER_WINDOWS_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  wine wine64 nsis
)

# Installs what is missing of the named lists (as root), or names the command to run and stops
# (as a user). Without arguments: the X11 build's packages.
install_dependencies() {
  local lists=("${@:-MAGNIFIER_PACKAGES}") missing=() wanted=() list
  for list in "${lists[@]}"; do
    local -n packages="$list"
    wanted+=("${packages[@]}")
    unset -n packages
  done
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "magnifier: missing packages; install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}
