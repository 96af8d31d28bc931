# shellcheck shell=bash
# Builds the two Debian packages from a configured build folder: only the two programs are built
# (the rest of the tree is left as it is), then CPack writes BUILD/packages/*.deb.

build_packages() {
    local build=$1
    cmake --build "$build" --target obranova-server obranova
    rm -f "$build"/packages/*.deb
    (cd "$build" && cpack --config CPackConfig.cmake >cpack.log 2>&1) || {
        cat "$build/cpack.log" >&2
        return 1
    }
    # dpkg-shlibdeps complains here about what it could not resolve; those are real faults.
    if grep -E 'CMake Warning|dpkg-shlibdeps: (warning|error)' "$build/cpack.log" >&2; then
        echo "packages: CPack reported the problems above (full log: $build/cpack.log)" >&2
        return 1
    fi
    ls "$build"/packages/*.deb
}
