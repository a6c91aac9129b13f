#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and plays with, when they are missing.
# As root it uses apt-get; otherwise it prints the exact command to run.
#   scripts/install-deps.sh           what building, testing and playing need
#   scripts/install-deps.sh --curve   that and the plotting library of tools/curve (make curve)
set -euo pipefail

packages=(
  cmake ninja-build g++ libtsan2 pkg-config make
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libgl1-mesa-dri libegl-mesa0 xvfb libx11-dev
  libfreetype-dev fonts-wqy-microhei
  libjsoncpp-dev libtinyxml2-dev libpng-dev zlib1g-dev libsqlite3-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  sox lame libmpg123-dev python3
  libcpp-httplib-dev libpqxx-dev postgresql-15
  default-jdk-headless
)
for arg in "$@"; do
  case "$arg" in
    --curve) packages+=(python3-matplotlib) ;;
    *) echo "install-deps: unknown option $arg (known: --curve)" >&2; exit 2 ;;
  esac
done
if command -v clang++ >/dev/null 2>&1; then
  packages+=(libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
# python3 may come from elsewhere than Debian; a working interpreter is enough.
if command -v python3 >/dev/null 2>&1; then
  missing=("${missing[@]/python3}")
fi
read -r -a missing <<< "${missing[*]:-}"
[[ ${#missing[@]} -eq 0 ]] && exit 0

cmd="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "install-deps: missing packages: ${missing[*]}"
  echo "install-deps: run as root:  apt-get update && $cmd"
  exit 1
fi
