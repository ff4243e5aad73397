#!/usr/bin/env bash
# Installs the Debian packages KALEIDON needs to build, run and test. Quiet when all are
# present; safe to run again.
set -euo pipefail

packages=(
  g++ cmake make pkg-config          # compiler and build
  libsdl2-dev                        # the window, keyboard, mouse and speaker
  libpng-dev zlib1g-dev              # snapshots (PNG) and the compressed console fonts
  libjpeg62-turbo-dev                # JPEG reading and writing (the IJG API of libjpeg-turbo)
  libgtest-dev googletest            # unit tests
  libbenchmark-dev                   # benchmarks
  libgif-dev                         # giflib: peer decoder and encoder for the benchmarks
  pngquant                           # benchmarks only: the peer of the fine palette's benchmark
  console-setup-linux                # PSF bitmap fonts: text screen and the 8x8 graphics font
  hershey-fonts-data                 # stroked fonts: the small and triplex fonts
  netpbm imagemagick python3-pil     # independent encoders and decoders for the tests
  giflib-tools                       # giftext, gif2rgb: independent GIF decoders for the writer tests
  libjpeg-turbo-progs                # cjpeg/djpeg: JPEG fixtures and the peer of the JPEG benchmark
  hp2xx                              # HP-GL plots drawn by another program: the plot reader's tests
  desktop-file-utils man-db          # the install test: the desktop entry and the man page
  python3-pyte libsixel-bin          # the terminal front end's tests: a terminal emulator, sixel2png
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
