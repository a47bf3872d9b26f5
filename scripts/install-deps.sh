#!/usr/bin/env bash
# Installs the Debian packages the build, the demo and the tests need, and
# only those that are missing, so running it twice costs nothing.
set -euo pipefail

packages=(
  # build
  cmake g++ make pkg-config
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev clang-format-14
  # the command-line host and the demo
  libsndfile1-dev sox libsox-fmt-all
  # the editor kit: X11 window, PNG pictures, the font the glyphs come from
  libx11-dev libpng-dev libfreetype-dev fonts-liberation2
  # real windows
  xvfb xauth xdotool x11-apps imagemagick
  # other hosts and instruments that load our plug-in or check our host
  amsynth
  # the LV2 build and its tests: headers, lilv as the host, lv2info, sord_validate
  lv2-dev liblilv-dev lilv-utils sordi
  # the standalone player and its tests: JACK's headers and a server with a dummy backend
  libjack-jackd2-dev jackd2
  # an LV2 host that lists the bundle's presets
  jalv
  # the Windows build
  g++-mingw-w64-x86-64 mingw-w64-tools wine wine64
  # release archives, the Debian package and the Windows installer
  zip unzip dpkg-dev lintian help2man nsis
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# Ardour's VST scanner is checked separately: the full package pulls in a desktop.
if [ ! -x /usr/lib/ardour7/ardour-vst-scanner ]; then
  ardour=(ardour)
else
  ardour=()
fi

if [ ${#missing[@]} -eq 0 ] && [ ${#ardour[@]} -eq 0 ]; then
  exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq -o DPkg::Lock::Timeout=900
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=900 "${missing[@]}" >/dev/null
fi
if [ ${#ardour[@]} -gt 0 ]; then
  echo "installing: ardour (without recommends)"
  $sudo apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=900 ardour >/dev/null
fi
