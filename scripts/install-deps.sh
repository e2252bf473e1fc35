#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing need.
# Idempotent: packages already installed are skipped, and apt is not touched
# when nothing is missing.
set -euo pipefail

packages=(
  # toolchain and build
  cmake ninja-build g++ ccache pkg-config git
  clang-14 libclang-rt-14-dev
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libgl-dev libegl-dev glslang-tools
  # Qt 5
  qtbase5-dev qtbase5-private-dev qtdeclarative5-dev libqt5svg5-dev libqt5opengl5-dev
  # libraries
  libboost-dev libboost-fiber-dev libboost-filesystem-dev libboost-thread-dev
  libboost-iostreams-dev libboost-program-options-dev
  libeigen3-dev libabsl-dev liblz4-dev zlib1g-dev
  # images: readers and writers, colour transforms, and the outside tool that checks our files
  libfreeimage-dev libopenexr-dev libopencolorio-dev openimageio-tools
  libhdf5-dev hdf5-tools libglew-dev
  libassimp-dev assimp-utils
  nlohmann-json3-dev libjsoncpp-dev libtinyxml-dev
  # UV unwrapping library
  # material engine tests: shader validation, fonts and FreeType as the peer that checks glyphs
  glslang-tools libjpeg-turbo-progs fonts-dejavu-core fonts-urw-base35 libx11-dev libfreetype-dev
  libcgal-dev libcgal-demo libpolyclipping-dev libopenmesh-dev
  libsuitesparse-dev libopenblas-dev liblapack-dev
  libarpack2-dev libarmadillo-dev libembree-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
