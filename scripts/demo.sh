#!/usr/bin/env bash
# Builds the plug-in and its command-line host, then renders the demo song
# through the plug-in into demo.wav and a spectrogram demo.png.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQUOR_TESTS=OFF -DQUOR_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)"
# The Windows x64 DLL from the same tree (MinGW-w64), into build-mingw/bin/.
bash scripts/build-windows.sh

bin="$root/build/bin"
"$bin/quor-render" examples/demo.mid -o demo.wav --patch examples/demo.patch
sox demo.wav -n spectrogram -x 1200 -y 513 -t "Quor demo" -o demo.png

cat <<MSG

Rendered: $root/demo.wav (spectrogram: $root/demo.png)
Plug-in:  $bin/Quor.so (Linux x86-64, VST 2.4)
          $bin/Quor.lv2 (Linux x86-64, LV2 bundle)
          $bin/Quor.vst3 (Linux x86-64, VST 3 bundle)
          $bin/Quor.clap (Linux x86-64, CLAP)
          $root/build-mingw/bin/Quor.dll (Windows x64, VST 2.4)
          $root/build-mingw/bin/Quor.vst3 (Windows x64, VST 3 bundle)
          $root/build-mingw/bin/Quor.clap (Windows x64, CLAP)
Player:   $bin/quor (Linux, on JACK: see "Playing without a host" in docs/manual.md)
Install it for a Linux host by copying it into a folder the host scans:
  mkdir -p ~/.vst && cp "$bin/Quor.so" ~/.vst/
  mkdir -p ~/.vst3 && cp -r "$bin/Quor.vst3" ~/.vst3/
  mkdir -p ~/.lv2 && cp -r "$bin/Quor.lv2" ~/.lv2/
  mkdir -p ~/.clap && cp "$bin/Quor.clap" ~/.clap/
For a Windows host, see "Installing and uninstalling" in docs/manual.md.
MSG
