#!/usr/bin/env bash
# Builds the game for the browser into build/web/: index.html, index.js, index.wasm and
# index.data (the packaged content), and build/web/game/quenvale.js, the command line under node.
#   scripts/web.sh             build
#   scripts/web.sh --serve     build, then serve build/web on http://127.0.0.1:8080/ (PORT=N for another)
#   scripts/web.sh --test      build, then the browser tests (tests/web/run.js)
#   scripts/web.sh --measure   build, then download size, first frame and frame times (tests/web/measure.js)
# Debian's emscripten ships no SDL2, so SDL2 is built once from Debian's own source package
# (kept in build/web/sdl2). Fetching that source needs a deb-src entry: one is derived from
# this machine's apt sources into a private apt configuration under build/web/apt, so the
# system's sources stay untouched.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --web
JOBS=${QUENVALE_JOBS:-$(nproc)}
ROOT=$PWD
OUT=$ROOT/build/web
# Debian's emscripten finds its acorn among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
mkdir -p "$OUT"

SDL=$OUT/sdl2
if [ ! -f "$SDL/lib/libSDL2.a" ]; then
  APT=$OUT/apt
  rm -rf "$APT" "$OUT/sdl2-src" "$OUT/sdl2-build"
  mkdir -p "$APT/lists/partial" "$APT/cache/archives/partial" "$APT/sources.list.d" "$OUT/sdl2-src"
  : > "$APT/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" > "$APT/sources.list.d/$(basename "$f")"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$APT/sources.list"
  done
  APT_OPTS=(-o "Dir::Etc::SourceList=$APT/sources.list" -o "Dir::Etc::SourceParts=$APT/sources.list.d"
            -o "Dir::State::Lists=$APT/lists" -o "Dir::Cache=$APT/cache")
  # As root apt hands downloads to its _apt user, which cannot write into this folder.
  [ "$(id -u)" -eq 0 ] && APT_OPTS+=(-o "APT::Sandbox::User=root")
  echo "web: fetching Debian's SDL2 source"
  apt-get "${APT_OPTS[@]}" -qq update
  (cd "$OUT/sdl2-src" && apt-get "${APT_OPTS[@]}" -qq source libsdl2 >/dev/null)
  src=$(find "$OUT/sdl2-src" -mindepth 1 -maxdepth 1 -type d -name 'libsdl2-*' | head -n1)
  [ -n "$src" ] || { echo "web: apt-get source libsdl2 gave no source folder" >&2; exit 1; }
  echo "web: building SDL2 with emscripten"
  emcmake cmake -S "$src" -B "$OUT/sdl2-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DCMAKE_INSTALL_PREFIX="$SDL" >"$OUT/sdl2-build.log" 2>&1 ||
    { tail -n 20 "$OUT/sdl2-build.log" >&2; echo "web: SDL2 did not configure (build/web/sdl2-build.log)" >&2; exit 1; }
  { cmake --build "$OUT/sdl2-build" -j"$JOBS" && cmake --install "$OUT/sdl2-build"; } >>"$OUT/sdl2-build.log" 2>&1 ||
    { tail -n 20 "$OUT/sdl2-build.log" >&2; echo "web: SDL2 did not build (build/web/sdl2-build.log)" >&2; exit 1; }
  rm -rf "$OUT/sdl2-build" "$OUT/sdl2-src" "$APT"
fi

emcmake cmake -S . -B "$OUT/game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQUENVALE_TESTS=OFF -DQUENVALE_BENCH=OFF -DQUENVALE_WEB_SDL2="$SDL" -DQUENVALE_WEB_SITE="$OUT" >/dev/null
cmake --build "$OUT/game" -j"$JOBS"
echo "web: built $(cd "$OUT" && ls index.html index.js index.wasm index.data | tr '\n' ' ')in build/web"

case "${1:-}" in
  --serve) exec node tests/web/serve.js "$OUT" "${PORT:-8080}" ;;
  # node's own fetch would shadow the one emscripten's node runtime expects.
  --test) exec node --no-experimental-fetch tests/web/run.js --build "$OUT" ;;
  --measure) exec node --no-experimental-fetch tests/web/measure.js --build "$OUT" ;;
  "") ;;
  *) echo "web: unknown option $1 (--serve, --test or --measure)" >&2; exit 2 ;;
esac
