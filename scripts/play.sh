#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds, and runs the game (commands from the terminal).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec make run
