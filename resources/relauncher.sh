#!/bin/sh
# Starts Quavera again from the application bundle given as the first argument,
# once the Quavera named by the other two has ended: its process id and its
# start time (field 22 of /proc/PID/stat). The pair names one process even when
# the id is taken again later, and it holds whether Quavera ends before or after
# this script starts. No shell ever reads the path as anything but a path.
set -u

usage() {
    echo "usage: relauncher.sh /path/to/Quavera.app PID START-TIME" >&2
    exit 2
}
[ "$#" -eq 3 ] && [ -n "$1" ] || usage
case $2$3 in
*[!0-9]*) usage ;;
esac
[ -n "$2" ] && [ -n "$3" ] || usage
bundle=$1
quavera=$2
started=$3

# True while the process with our id and start time runs. An ended process
# that is not yet reaped (state Z or X) has ended too.
running() {
    stat=$(cat "/proc/$quavera/stat" 2>/dev/null) || return 1
    # The command name in parentheses may itself hold spaces or parentheses.
    stat=${stat##*") "}
    # shellcheck disable=SC2086 # split the remaining fields on purpose
    set -- $stat
    case $1 in
    Z | X) return 1 ;;
    esac
    # Field 22 of the whole line is field 20 after the name.
    shift 19
    [ "$1" = "$started" ]
}

waited=0
while running; do
    if [ "$waited" -ge 600 ]; then
        echo "relauncher.sh: Quavera ($quavera) did not end; not starting another" >&2
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done

exec "$bundle/Quavera"
