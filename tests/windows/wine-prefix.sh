# Sourced by the wine test scripts: the prefix wine runs in. A test run may
# share one prefix among all its wine tests (scripts/test.sh sets
# QUOR_WINEPREFIX and makes it once), which spares each test the start-up of
# a new prefix; alone, a script makes a throw-away prefix of its own. Either
# way nothing of the user's own wine takes part.
#
# Defines wine_prefix_release: stops the prefix's wineserver and removes the
# prefix if it was this script's own.
export WINEPREFIX
if [ -n "${QUOR_WINEPREFIX:-}" ]; then
    WINEPREFIX=$QUOR_WINEPREFIX
    wine_prefix_owned=0
else
    WINEPREFIX=$(mktemp -d)
    wine_prefix_owned=1
fi
wine_prefix_release() {
    local server
    server=$(command -v wineserver || true)
    [ -n "$server" ] || { [ -x /usr/lib/wine/wineserver ] && server=/usr/lib/wine/wineserver; }
    [ -n "$server" ] && "$server" -k >/dev/null 2>&1
    [ "$wine_prefix_owned" -eq 1 ] && rm -rf "$WINEPREFIX"
    return 0
}
