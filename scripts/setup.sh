#!/usr/bin/env bash
# Installs the Debian packages the project builds with, when they are missing. clang and its
# runtime libraries (sanitizers, libFuzzer) build the checked builds of the test command.
# Runs apt-get update once, and only when something has to be installed.
set -euo pipefail

packages=(g++ cmake ninja-build ccache make libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libssl-dev openssl libcurl4-openssl-dev libsqlite3-dev libfmt-dev
    libboost1.81-dev libbox2d-dev libcli11-dev libedit-dev clang-format git
    clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
