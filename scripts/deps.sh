# The Debian packages the build, the tests and the program need; sourced by run.sh and test.sh.
MAGNIFIER_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libxcb1-dev libxcb-shm0-dev libxcb-shape0-dev libxcb-randr0-dev libxcb-xtest0-dev
  libxcb-keysyms1-dev libxcb-res0-dev libxcb-damage0-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb clang libclang-rt-14-dev
  libpng-dev dpkg-dev groff-base
)

# Installs what is missing (as root), or names the command to run and stops (as a user).
install_dependencies() {
  local missing=()
  for p in "${MAGNIFIER_PACKAGES[@]}"; do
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
