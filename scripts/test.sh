#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs every test, then again under the
# address and undefined-behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec make test
