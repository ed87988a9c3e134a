# Shared by the install tests (sourced): a work folder removed at exit, with
# the hook before_exit run first, and fail.
WORK="$(mktemp -d)"
before_exit() { :; }
cleanup() {
    status=$?
    before_exit || true
    chmod -R u+w "$WORK" 2>/dev/null || true
    rm -rf "$WORK"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
