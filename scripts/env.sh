# Sourced by the scripts: the JDK that the build and the tests use.
if [ -z "${JAVA_HOME:-}" ] || [ ! -x "${JAVA_HOME}/bin/javac" ]; then
  for jdk in /usr/lib/jvm/java-17-openjdk-amd64 /usr/lib/jvm/java-17-openjdk-arm64 /usr/lib/jvm/java-17-openjdk; do
    if [ -x "$jdk/bin/javac" ]; then export JAVA_HOME="$jdk"; break; fi
  done
fi
export PATH="${JAVA_HOME}/bin:${PATH}"
DV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DV_BUILD="${DV_BUILD:-$DV_ROOT/build}"
DV_JOBS="${DV_JOBS:-$(nproc)}"
