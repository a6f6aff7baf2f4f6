#!/usr/bin/env bash
# Set-up, build, demo and tests of the suite.
#   ./suite.sh demo   build and start the editor in build/demo beside a sample table
#   ./suite.sh test   build (normal and sanitizer builds) and run every test
#   ./suite.sh build  build only
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)
PACKAGES=(cmake g++ make pkg-config libncurses-dev libgtest-dev libbenchmark-dev tmux locales shapelib)
# Terminal descriptions the key tests read; tools the shell tests measure with.
PACKAGES+=(ncurses-term strace vim time)
# PDF output: Cairo and Pango, a CJK font, and poppler to read the PDFs back.
PACKAGES+=(libcairo2-dev libpango1.0-dev fonts-wqy-zenhei poppler-utils paps cups-client)
# Peers that write and read the data files of reports and tables.
PACKAGES+=(gdal-bin dbview libxml2-utils python3)
# veld's data sources: SQLite, libpq and GDAL to read them; a PostgreSQL server,
# sqlite3 and openpyxl to write them in the tests.
PACKAGES+=(libsqlite3-dev sqlite3 libpq-dev postgresql libgdal-dev python3-openpyxl)
# The large-document benchmark's peak memory.
PACKAGES+=(time)
# A real browser shows moxitab's HTML as its users see it.
PACKAGES+=(chromium)
# The editors a paste is measured against.
PACKAGES+=(nano)
# Unicode properties: which characters beyond GB2312 a double-byte cell holds.
PACKAGES+=(libicu-dev)

ensure_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    # Package lists may be missing or stale; a failed refresh still leaves
    # the lists there are to try.
    apt-get update -qq || echo "apt-get update failed; trying the package lists there are" >&2
    if ! apt-get install -y -qq "${missing[@]}" >/dev/null; then
      echo "Could not install: ${missing[*]}" >&2
      exit 1
    fi
  else
    echo "Missing Debian packages: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
}

# The terminal screen needs a UTF-8 locale; C.UTF-8 is always there.
utf8_locale() {
  case "$(locale charmap 2>/dev/null)" in
    UTF-8) ;;
    *) export LC_ALL=C.UTF-8 ;;
  esac
}

build_dir() {  # dir, extra cmake args...
  local dir=$1; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$JOBS"
}

# The programs and the help file only: the editor is up as soon as they are.
build_demo() {
  cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$ROOT/build" -j"$JOBS" --target demo
}

DEMO_HINT="The sample table is sample.txt in build/demo: type sample.txt at the editor's prompt.
Ctrl+J shows the help, F1 saves and ends, Ctrl+Q ends without saving."

case "${1:-}" in
  demo)
    ensure_packages
    build_demo
    mkdir -p "$ROOT/build/demo"
    cd "$ROOT/build/demo"
    # Programs are refreshed when rebuilt; the user's documents stay.
    cp -u "$ROOT"/build/suite/moxi.exe "$ROOT"/build/suite/veld.exe "$ROOT"/build/suite/moxiset.exe "$ROOT"/build/suite/moxi.ovl .
    [ -e sample.txt ] || cp "$ROOT/demo/sample.txt" sample.txt
    utf8_locale
    echo "$DEMO_HINT"
    # A moment to read it before the editor's screen covers it.
    [ -t 0 ] && [ -t 1 ] && sleep 2
    status=0
    ./moxi.exe || status=$?
    echo "$DEMO_HINT"
    echo "Again: ./suite.sh demo (or cd build/demo && ./moxi.exe sample.txt)"
    exit $status
    ;;
  test)
    ensure_packages
    utf8_locale
    build_dir "$ROOT/build"
    build_dir "$ROOT/build-asan" -DMOXI_SANITIZE=ON
    status=0
    (cd "$ROOT/build" && ctest --output-on-failure -j"$JOBS") || status=1
    (cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
       ctest --output-on-failure -j"$JOBS") || status=1
    exit $status
    ;;
  build)
    ensure_packages
    build_dir "$ROOT/build"
    ;;
  *)
    echo "usage: ./suite.sh demo|test|build" >&2
    exit 2
    ;;
esac
