# Sourced by the scripts: installs the Debian packages the build, the demo and
# the tests need, when some are missing and this shell may install them.
tarvek_install_deps() {
    local wanted="cmake g++ make openjdk-17-jdk-headless openjdk-17-jdk libgl-dev libglu1-mesa-dev libx11-dev
        libgl1-mesa-dri libglx-mesa0 libgtest-dev googletest xvfb xauth junit5 khronos-api
        maven libmaven-compiler-plugin-java libmaven-resources-plugin-java libmaven-jar-plugin-java
        libmaven-install-plugin-java libsurefire-java"
    local missing=""
    for p in $wanted; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null 2>&1; then
        echo "missing Debian packages:$missing (install them as root)" >&2
        return 1
    fi
    echo "installing:$missing"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
}
