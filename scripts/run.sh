#!/usr/bin/env bash
# Sets up (packages, configure, build) and runs the game: in a window where there is a display,
# otherwise a headless demo match that prints its summary. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/arena "$@"
fi
echo "No display found: running a headless demo match."
exec build/arena --headless --seconds 120 --seed 1 "$@"
