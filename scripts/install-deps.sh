#!/usr/bin/env bash
# Installs the build tools and libraries gearbots needs, from Debian's packages.
set -euo pipefail
packages=(build-essential cmake clang-format libsqlite3-dev nlohmann-json3-dev libcli11-dev
          libgtest-dev libgmock-dev libbenchmark-dev libedit-dev clang libclang-rt-dev
          pkgconf libcpp-httplib-dev chromium chromium-driver python3-selenium
          libjs-chart.js python3-distributed)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
