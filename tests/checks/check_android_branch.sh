#!/usr/bin/env bash
# Configures and builds libDeleteView.so as the NDK build does (the project's ANDROID
# branch, through the toolchain file given), then checks what that branch promises:
# the exported and imported symbols, only the platform's libraries linked, none of the
# host pieces built, 16 KB pages, and the version script, --no-undefined and the page
# size on the link line.
# Usage: check_android_branch.sh <source root> <build dir> <jobs> <ABI> <cmake arguments>...
set -euo pipefail
src="$1"
out="$2"
jobs="$3"
abi="$4"
shift 4

rm -rf "$out"
# Unix Makefiles: the link line is read back from the target's link.txt below.
cmake -S "$src" -B "$out" -G "Unix Makefiles" "$@" >"$out.configure.log" \
  || { cat "$out.configure.log"; exit 1; }
cmake --build "$out" --target DeleteView -j "$jobs"
lib="$out/libDeleteView.so"

"$src/tests/checks/check_exports.sh" "$lib" "$src/jni/libDeleteView.map" "$src"

for host in platform java tests bench tools; do
  if [ -e "$out/$host" ]; then echo "the Android branch configured the host-only $host/"; exit 1; fi
done

# Besides the C and C++ runtimes, only log, jnigraphics, GLESv2 and EGL (which an
# as-needed link may drop, since the library makes no EGL call).
needed=$(readelf -d "$lib" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for lib_name in $needed; do
  case "$lib_name" in
    liblog.so* | libjnigraphics.so* | libGLESv2.so* | libEGL.so*) ;;
    libc.so* | libm.so* | libstdc++.so* | libgcc_s.so*) ;;
    *) echo "links $lib_name, which is not a platform library"; exit 1 ;;
  esac
done
for platform_lib in liblog.so libjnigraphics.so libGLESv2.so; do
  if ! grep -q "^$platform_lib" <<<"$needed"; then echo "does not link $platform_lib"; exit 1; fi
done

# Loads on 16 KB pages.
"$src/tests/checks/check_page_alignment.sh" 16384 "$lib"

link="$out/CMakeFiles/DeleteView.dir/link.txt"
for flag in "-Wl,--version-script=$src/jni/libDeleteView.map" -Wl,--no-undefined -Wl,-z,max-page-size=16384; do
  if ! grep -qF -- "$flag" "$link"; then echo "the link line lacks $flag"; exit 1; fi
done
# Installed as an app's packaging expects it: lib/<ABI>/, with the CMake package beside it.
cmake --install "$out" --prefix "$out/installed" >/dev/null
for file in "lib/$abi/libDeleteView.so" "lib/$abi/cmake/DeleteView/DeleteViewConfig.cmake"; do
  if [ ! -f "$out/installed/$file" ]; then echo "the install lacks $file"; exit 1; fi
done

echo "Android branch ok: links $(echo $needed)"
