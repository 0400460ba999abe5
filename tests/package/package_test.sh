#!/usr/bin/env bash
# The Debian package of a build: made by CPack into a temporary folder,
# listed, unpacked there, its program and manual page tried from there, and
# checked by lintian. Nothing is installed on the machine. Usage: package_test.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work/cpack" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb="$(ls "$work"/cpack/korvex_*.deb)"

# Every installed file is in the package, with the permissions a package needs.
dpkg-deb -c "$deb" | awk '{print $1, $6}' >"$work/listing"
for expected in "-rwxr-xr-x ./usr/bin/korvex" \
  "-rw-r--r-- ./usr/share/man/man1/korvex.1.gz" \
  "-rw-r--r-- ./usr/share/korvex/MANUAL.DAT" \
  "-rw-r--r-- ./usr/share/korvex/ERRORS.DAT" \
  "-rw-r--r-- ./usr/share/doc/korvex/copyright" \
  "-rw-r--r-- ./usr/share/doc/korvex/changelog.gz"; do
  grep -qxF -- "$expected" "$work/listing" || fail "the package lacks $expected"
done

# The version is the project's; the dependencies came from the shared
# libraries (libc6 at least) and name the PDF font.
[ "$(dpkg-deb -f "$deb" Version)" = 1.40 ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
for package in libc6 libtinfo6 fonts-dejavu-core; do
  [[ "$depends" == *"$package"* ]] || fail "Depends lacks $package: $depends"
done

dpkg-deb -x "$deb" "$work/root"
version="$("$work/root/usr/bin/korvex" --version)"
[ "$version" = "KORVEX 1.40" ] || fail "unpacked korvex --version gave '$version'"
cmp -s "$work/root/usr/share/korvex/ERRORS.DAT" "$build/run/ERRORS.DAT" ||
  fail "the packaged ERRORS.DAT differs from the build's"

# The page renders without a warning, and what it renders is the page.
warnings="$(MANWIDTH=80 man -l --warnings=w "$work/root/usr/share/man/man1/korvex.1.gz" 2>&1 >"$work/page")"
[ -z "$warnings" ] || fail "man -l warns: $warnings"
grep -q "KORVEX_PRINTER_TIMEOUT" "$work/page" || fail "the rendered page lacks its settings"

# Debian's own checks: no error and no warning.
lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian: $(lintian "$deb" 2>/dev/null)"

exit $((failures > 0))
