# Sourced by the other scripts: build folder and compiler cache settings.
HELIXOR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
HELIXOR_BUILD="${HELIXOR_BUILD:-$HELIXOR_ROOT/build}"
# Paths in the cache are made relative to the checkout, so a fresh clone in
# another folder (CI) still hits the cache.
export CCACHE_BASEDIR="$HELIXOR_ROOT"
export CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"

helixor_configure_and_build() {
  cmake -S "$HELIXOR_ROOT" -B "$HELIXOR_BUILD" -G Ninja -DCMAKE_BUILD_TYPE="${HELIXOR_BUILD_TYPE:-Debug}" "$@" >/dev/null
  cmake --build "$HELIXOR_BUILD" --parallel "$(nproc)"
}
