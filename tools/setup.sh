# setup.sh -- shared by ./run and ./test: installs missing build packages, configures a build.
# Sourced, not run. rf_setup DIR [cmake options...] leaves a configured tree in DIR.

RF_PACKAGES="cmake g++ ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev libgif-dev libenet-dev libwebsockets-dev libgtest-dev libbenchmark-dev"
# What cpack -G DEB needs to make the Debian package (the suite makes one).
RF_PACKAGING="dpkg-dev file lintian"
# What web/build needs for the browser version, and the web tests for driving it.
RF_WEB_PACKAGES="emscripten brotli"
# (openssl makes the certificate of the browser seat's lobby over TLS.)
RF_WEB_TEST_PACKAGES="chromium openssl"

rf_install_packages() {
  local missing=() p
  for p in $RF_PACKAGES "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null || {
      echo "apt-get could not install: ${missing[*]}" >&2; return 1; }
  else
    echo "Please install these packages first: ${missing[*]}" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

rf_configure() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null || return 1
}

# rf_npm_ci FROM DIR: the npm packages of FROM's package.json and package-lock.json installed
# in DIR/node_modules as the lock file has them, again only when the lock file changed.
rf_npm_ci() {
  local from=$1 dir=$2
  cmp -s "$from/package-lock.json" "$dir/package-lock.json" && [ -d "$dir/node_modules" ] && return 0
  command -v npm >/dev/null || rf_install_packages npm
  rm -rf "$dir"
  mkdir -p "$dir"
  cp "$from/package.json" "$from/package-lock.json" "$dir"/
  (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
}
