#!/usr/bin/env bash
# Builds the browser page (the core in WebAssembly with Debian's Emscripten, and web/'s
# page) into build-web/site/ (DV_WEB_BUILD for another folder), then serves it on
# 127.0.0.1 and prints the address. --build-only only builds; --port N picks the port
# (default: a free one). DV_WERROR=ON makes compiler warnings errors (the tests do).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="${DV_WEB_BUILD:-$root/build-web}"
build_only=0
port=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --port) port="${2:?--port needs a number}"; shift ;;
    *) echo "web.sh: unknown option $1 (use --build-only, --port N)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web.sh: --port needs a number" >&2; exit 2 ;; esac

# Only what the page needs: Emscripten and Node.js (the server).
if [ -x "$here/deps.sh" ]; then "$here/deps.sh" emscripten nodejs; fi
# Debian 12's Emscripten (3.1.6) finds its JavaScript packages only through NODE_PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
# Its cache of system libraries is in /usr/share/emscripten unless told otherwise: a user
# who cannot write there gets one of their own.
if [ ! -w /usr/share/emscripten/cache ] && [ -z "${EM_CACHE:-}" ]; then
  export EM_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/emscripten"
fi
jobs="${DV_JOBS:-$(nproc 2>/dev/null || echo 2)}"
[ "$jobs" -gt 4 ] && jobs=4

mkdir -p "$build"
emcmake cmake -S "$root/web" -B "$build/core" -DCMAKE_BUILD_TYPE= -DDV_WERROR="${DV_WERROR:-OFF}" \
  >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
cmake --build "$build/core" -j "$jobs"
site="$build/site"
rm -rf "$site"
mkdir -p "$site/js"
cp "$root/web/index.html" "$root/web/style.css" "$site/"
cp "$root/web/js/"*.js "$site/js/"
cp "$build/core/core.js" "$build/core/core.wasm" "$site/"
wasm=$(stat -c %s "$site/core.wasm")
echo "web: built $site (core.wasm $((wasm / 1024)) KB)"
[ "$build_only" = 1 ] && exit 0
exec node "$root/web/serve.mjs" "$site" "$port"
