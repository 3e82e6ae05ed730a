#!/usr/bin/env bash
# Builds the libraries the game links, for the browser, from Debian's source packages:
# each once, into $SKYSHIFT_WEB_CACHE/<package>-<version>/{include,lib}. Prints nothing
# for a library already built. Emscripten's own ports download their sources, which
# cannot work offline, so every library is built here from the same archive the machine
# installs from.
set -euo pipefail

CACHE=${SKYSHIFT_WEB_CACHE:?}
JOBS=${SKYSHIFT_JOBS:-4}
SRC=$CACHE/src
APTDIR=$CACHE/apt
mkdir -p "$SRC" "$APTDIR/lists/partial" "$APTDIR/parts"
OPT=(-O2)

# A private list of the machine's own archives as deb-src, so `apt-get source` works
# without touching the machine's lists.
apt_opts=(-o "Dir::Etc::SourceList=$APTDIR/sources.list" -o "Dir::Etc::SourceParts=$APTDIR/parts"
          -o "Dir::State::Lists=$APTDIR/lists" -o "Dir::Cache=$APTDIR/cache")
source_lists() {
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] || continue
        awk 'BEGIN { RS = ""; FS = "\n" }
            { t = u = s = c = k = ""
              for (i = 1; i <= NF; i++) {
                  v = $i; sub(/^[A-Za-z-]+: */, "", v)
                  if ($i ~ /^Types:/) t = v; if ($i ~ /^URIs:/) u = v; if ($i ~ /^Suites:/) s = v
                  if ($i ~ /^Components:/) c = v; if ($i ~ /^Signed-By:/) k = v }
              if (t ~ /(^| )deb( |$)/ && u != "") {
                  n = split(s, ss, " ")
                  for (j = 1; j <= n; j++)
                      printf "deb-src %s%s %s %s\n", (k != "" ? "[signed-by=" k "] " : ""), u, ss[j], c } }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] || continue
        sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
    done
}
ensure_lists() {
    [ -n "$(ls -A "$APTDIR/lists" 2>/dev/null | grep -v partial)" ] && return
    source_lists | sort -u >"$APTDIR/sources.list"
    mkdir -p "$APTDIR/cache/archives/partial"
    apt-get "${apt_opts[@]}" update -q >/dev/null
}

# The newest version of a source package that can still be fetched (a security update
# may name files the archive has moved on from).
source_versions() {
    apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2 }' | sort -u |
        while read -r v; do echo "$v"; done | sort -r -V
}
fetched_dir() { ls -d "$SRC/$1"-[0-9]*/ 2>/dev/null | head -n 1; }
fetch() {
    local pkg=$1 v
    ensure_lists
    for v in $(source_versions "$pkg"); do
        if (cd "$SRC" && apt-get "${apt_opts[@]}" source -q "$pkg=$v" >"$SRC/$pkg.log" 2>&1); then
            echo "$v"
            return
        fi
    done
    echo "web libs: cannot fetch the source of $pkg (see $SRC/$pkg.log)" >&2
    exit 1
}

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Configure checks run emcc hundreds of times; its start-up check each time adds minutes.
export EMCC_SKIP_SANITY_CHECK=1
TOOLCHAIN=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
cmake_web() {
    # Straight to cmake with emscripten's toolchain: emcmake adds a node flag that node
    # 20 refuses, so try-run checks would read garbage.
    cmake -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CROSSCOMPILING_EMULATOR="node;--no-experimental-fetch" -DBUILD_SHARED_LIBS=OFF "$@"
}
# Compiles the given sources in parallel into one archive.
compile_archive() {
    local out=$1 objdir=$2
    shift 2
    local flags=() files=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do flags+=("$1"); shift; done
    shift
    files=("$@")
    mkdir -p "$objdir"
    printf '%s\n' "${files[@]}" | xargs -P "$JOBS" -I{} sh -c \
        'f=$1; shift; o="$0/$(echo "$f" | tr / _).o"; case "$f" in *.c) c=emcc;; *) c=em++;; esac; exec $c "$@" -c "$f" -o "$o"' \
        "$objdir" {} "${flags[@]}" "${OPT[@]}"
    emar rcs "$out" "$objdir"/*.o
}

# One library: PKG NAME BUILDFN. Skips a version already built.
built=()
lib() {
    local pkg=$1 fn=$2 ver dir prefix
    for d in "$CACHE/$pkg"-[0-9]*/; do
        if [ -e "$d/.done" ]; then built+=("$d"); echo "${d%/}" >"$CACHE/.$pkg.path"; return; fi
    done
    echo "web libs: building $pkg"
    rm -rf "${SRC:?}/$pkg"-[0-9]*/
    ver=$(fetch "$pkg")
    dir=$(fetched_dir "$pkg")
    prefix="$CACHE/$pkg-${ver//:/_}"
    rm -rf "$prefix"
    mkdir -p "$prefix/include" "$prefix/lib"
    (cd "$dir" && "$fn" "$prefix")
    touch "$prefix/.done"
    echo "$prefix" >"$CACHE/.$pkg.path"
    rm -rf "$dir"
}
path_of() { cat "$CACHE/.$1.path"; }

build_zlib() {
    compile_archive "$1/lib/libz.a" obj -DHAVE_UNISTD_H -- adler32.c compress.c crc32.c deflate.c gzclose.c \
        gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
    cp zlib.h zconf.h "$1/include/"
}
build_png() {
    local z
    z=$(path_of zlib)
    cp scripts/pnglibconf.h.prebuilt pnglibconf.h
    compile_archive "$1/lib/libpng.a" obj -I. -I"$z/include" -- png.c pngerror.c pngget.c pngmem.c pngpread.c \
        pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
    cp png.h pngconf.h pnglibconf.h "$1/include/"
}
build_jpeg() {
    cmake_web -S . -B out -DENABLE_SHARED=OFF -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
        -DCMAKE_INSTALL_PREFIX="$1" >out.log
    # Its configure runs a program for the size of size_t: a wrong emulator gives nonsense.
    grep -q '^#define SIZEOF_SIZE_T  *4$' out/jconfigint.h || { echo "web libs: libjpeg-turbo: size_t is not 4 bytes" >&2; exit 1; }
    cmake --build out -j "$JOBS" --target jpeg-static >>out.log
    cp out/libjpeg.a "$1/lib/"
    cp jpeglib.h jmorecfg.h jerror.h out/jconfig.h "$1/include/"
}
build_bullet() {
    local files
    mapfile -t files < <(find src/LinearMath src/BulletCollision src/BulletDynamics -name '*.cpp' | sort)
    compile_archive "$1/lib/libbullet.a" obj -Isrc -w -- "${files[@]}"
    mkdir -p "$1/include/bullet"
    (cd src && find LinearMath BulletCollision BulletDynamics -name '*.h' -exec cp --parents {} "$1/include/bullet/" \;
     cp btBulletCollisionCommon.h btBulletDynamicsCommon.h "$1/include/bullet/")
}
build_sqlite() {
    # The amalgamation is made by the source tree's own tools, on this machine.
    mkdir -p native && (cd native && ../configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
    # One process, one thread: exclusive locking keeps WAL's index in memory, so no
    # shared-memory file is needed.
    compile_archive "$1/lib/libsqlite3.a" obj -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
        -DSQLITE_DEFAULT_LOCKING_MODE=1 -w -- native/sqlite3.c
    cp native/sqlite3.h native/sqlite3ext.h "$1/include/"
}
build_sdl() {
    cmake_web -S . -B out -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
        -DCMAKE_INSTALL_PREFIX="$1" >out.log
    cmake --build out -j "$JOBS" >>out.log
    cmake --install out >>out.log
}
build_freetype() {
    local z
    z=$(path_of zlib)
    # Our zlib, not the copy freetype would build into itself beside it.
    cmake_web -S . -B out -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$z/lib/libz.a" -DZLIB_INCLUDE_DIR="$z/include" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DCMAKE_INSTALL_PREFIX="$1" >out.log
    cmake --build out -j "$JOBS" >>out.log
    cmake --install out >>out.log
}
build_ttf() {
    local sdl ft
    sdl=$(path_of libsdl2)
    ft=$(path_of freetype)
    compile_archive "$1/lib/libSDL2_ttf.a" obj -I"$sdl/include/SDL2" -I"$ft/include/freetype2" -- SDL_ttf.c
    cp SDL_ttf.h "$1/include/"
}
build_mixer() {
    local sdl
    sdl=$(path_of libsdl2)
    compile_archive "$1/lib/libSDL2_mixer.a" obj -I"$sdl/include/SDL2" -Iinclude -Isrc -Isrc/codecs -DMUSIC_WAV -- \
        src/mixer.c src/music.c src/utils.c src/effect_position.c src/effect_stereoreverse.c \
        src/effects_internal.c src/codecs/load_aiff.c src/codecs/load_voc.c src/codecs/music_wav.c \
        src/codecs/mp3utils.c
    cp include/SDL_mixer.h "$1/include/"
}

lib zlib build_zlib
lib libpng1.6 build_png
lib libjpeg-turbo build_jpeg
lib bullet build_bullet
lib sqlite3 build_sqlite
lib libsdl2 build_sdl
lib freetype build_freetype
lib libsdl2-ttf build_ttf
lib libsdl2-mixer build_mixer
