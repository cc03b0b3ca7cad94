#!/usr/bin/env bash
# The page in a real browser: builds it (scripts/web.sh --build-only into build-web/),
# installs the test's npm packages as its lockfile pins them, and runs web/test in Debian's
# Chromium against the main build's library and jars (DV_BUILD, built by scripts/test.sh
# before this), which play the native side of every comparison.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/env.sh"
DV_WERROR=ON "$here/web.sh" --build-only
if [ ! -f "$DV_BUILD/java/deleteview-host.jar" ]; then
  echo "test-web.sh: no main build in $DV_BUILD (scripts/test.sh makes it)" >&2
  exit 1
fi
cd "$DV_ROOT/web/test"
# Made anew only when the lockfile has changed since the last install. puppeteer-core
# downloads no browser; the test drives the chromium on PATH (or DV_CHROMIUM).
if ! cmp -s package-lock.json node_modules/.dv-package-lock.json 2>/dev/null; then
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.dv-package-lock.json
fi
DV_BUILD="$DV_BUILD" node --test web.test.mjs
