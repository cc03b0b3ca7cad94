# Sourced by the scripts: the JDK that the build and the tests use, found by what is
# installed: JAVA_HOME if it holds a JDK, else Debian's default JDK, else the javac on PATH.
if [ -z "${JAVA_HOME:-}" ] || [ ! -x "${JAVA_HOME}/bin/javac" ]; then
  JAVA_HOME=""
  if [ -x /usr/lib/jvm/default-java/bin/javac ]; then
    JAVA_HOME="$(readlink -f /usr/lib/jvm/default-java)"
  elif command -v javac >/dev/null; then
    JAVA_HOME="$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")"
  fi
  if [ -z "$JAVA_HOME" ]; then
    echo "No JDK found: install default-jdk-headless (scripts/deps.sh does) or set JAVA_HOME" >&2
    return 1 2>/dev/null || exit 1
  fi
  export JAVA_HOME
fi
export PATH="${JAVA_HOME}/bin:${PATH}"
DV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
DV_BUILD="${DV_BUILD:-$DV_ROOT/build}"
DV_JOBS="${DV_JOBS:-$(nproc)}"
