#!/bin/sh
# Starts Quavera again from the application bundle given as the one argument,
# once the Quavera that started this script has ended. No shell ever reads the
# path as anything but a path.
set -u

if [ "$#" -ne 1 ] || [ -z "$1" ]; then
    echo "usage: relauncher.sh /path/to/Quavera.app" >&2
    exit 2
fi
bundle=$1
quavera=$PPID

# Our parent's process id, from field 4 of /proc/PID/stat (after the command
# name in parentheses, which may itself hold spaces or parentheses).
parent() {
    stat=$(cat "/proc/$$/stat" 2>/dev/null) || return 1
    stat=${stat##*") "}
    # shellcheck disable=SC2086 # split the remaining fields on purpose
    set -- $stat
    echo "$2"
}

# When Quavera ends, this script passes to another parent; it may never be
# reaped at once, so asking whether Quavera's process id lives would not do.
waited=0
while [ "$(parent)" = "$quavera" ]; do
    if [ "$waited" -ge 600 ]; then
        echo "relauncher.sh: Quavera ($quavera) did not end; not starting another" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

exec "$bundle/Quavera"
