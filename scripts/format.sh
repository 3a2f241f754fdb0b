#!/usr/bin/env bash
# Formats the project's C++ files with its .clang-format, or with --check lists the files that
# are not formatted and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=${CLANG_FORMAT:-clang-format}
list() { git ls-files -z '*.h' '*.cpp'; }
if [ "${1:-}" = "--check" ]; then
    # clang-format names each unformatted file in its diagnostics; collect the names.
    bad=$(list | xargs -0 -P "$(nproc)" -n 40 "$tool" --dry-run -Werror 2>&1 \
        | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error:.*/\1/p' | sort -u || true)
    if [ -n "$bad" ]; then
        echo "not formatted (run 'make format'):" >&2
        echo "$bad" >&2
        exit 1
    fi
    echo "format: every file formatted"
else
    list | xargs -0 -P "$(nproc)" -n 40 "$tool" -i
fi
