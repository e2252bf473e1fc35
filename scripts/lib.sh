# Shared by the run and test commands: where things are and how they build.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

# Mesa's software rasteriser gives every GL test the same 4.5 core profile,
# with or without a GPU on the machine.
export LIBGL_ALWAYS_SOFTWARE=1
export GALLIUM_DRIVER=llvmpipe
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-/tmp/runtime-$(id -u)}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

configure_and_build() { # build-dir [cmake args...] -- [targets...]
  local dir="$1"; shift
  local cmake_args=() targets=()
  while (($#)) && [ "$1" != "--" ]; do cmake_args+=("$1"); shift; done
  (($#)) && shift
  targets=("$@")
  cmake -S "$root" -B "$dir" -G Ninja "${cmake_args[@]}" >/dev/null
  if ((${#targets[@]})); then
    cmake --build "$dir" --parallel "$jobs" --target "${targets[@]}"
  else
    cmake --build "$dir" --parallel "$jobs"
  fi
}

# Runs a command under an X server: the caller's display when it has one and
# asked for it, else a private Xvfb with GLX.
with_display() {
  if [ -n "${DISPLAY:-}" ] && [ "${ATELION_OWN_XVFB:-1}" = 0 ]; then
    "$@"
  else
    xvfb-run -a -s "-screen 0 1920x1080x24 +extension GLX -nolisten tcp" "$@"
  fi
}
