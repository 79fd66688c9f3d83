# wait_until SECONDS COMMAND...: runs the command every tenth of a second until it succeeds.
# Sourced, with no other effect, by the Standalone tests and the window's CPU script.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
