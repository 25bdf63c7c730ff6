#!/bin/sh
# Installs what the browser test drives Debian's chromium with: the npm
# package playwright-core at the version and checksum that
# tests/remote/browser/package-lock.json fixes (npm ci checks the tarball's
# integrity), without its install scripts and without a browser of its own,
# in a cache outside the repository:
#   ${FERNOA_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fernoa4/browser-test}
# Skipped while the cache holds that very lock file and its package.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)/tests/remote/browser
cache=${FERNOA_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fernoa4/browser-test}
if cmp -s "$here/package-lock.json" "$cache/package-lock.json" && [ -f "$cache/node_modules/playwright-core/package.json" ]; then
    exit 0
fi
if ! command -v npm >/dev/null 2>&1; then
    echo npm | "$(dirname "$0")/install-packages.sh" /dev/stdin
fi
rm -rf "$cache.new"
mkdir -p "$cache.new"
cp "$here/package.json" "$here/package-lock.json" "$cache.new/"
echo "Installing playwright-core for the browser test"
(cd "$cache.new" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --silent)
rm -rf "$cache"
mv "$cache.new" "$cache"
