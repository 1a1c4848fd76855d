#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a scratch prefix and checks what a desktop needs is there, valid, and
# that the installed programs find their list files.
# Usage: check_install.sh BUILD_DIR WITH_GUI
set -euo pipefail
build=$1
with_gui=$2
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix="$stage/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null

app=io.github.logsieve.Logsieve
expected=(
  bin/logsieve-cli
  share/logsieve/ADIFBANDS.txt share/logsieve/ADIFMODES.txt share/logsieve/adifDXCC.txt
  share/applications/$app.desktop
  share/metainfo/$app.metainfo.xml
  share/mime/packages/$app.xml
  share/icons/hicolor/scalable/apps/$app.svg
  share/man/man1/logsieve-cli.1.gz share/man/man1/logsieve.1.gz
  share/bash-completion/completions/logsieve-cli
  share/doc/logsieve/README.md share/doc/logsieve/COPYING
)
for size in 16 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/$app.png")
done
[ "$with_gui" = ON ] && expected+=(bin/logsieve)
missing=0
for file in "${expected[@]}"; do
  if [ ! -s "$prefix/$file" ]; then
    echo "missing: $file"
    missing=1
  fi
done
[ $missing = 0 ]

desktop-file-validate "$prefix/share/applications/$app.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$app.metainfo.xml" >/dev/null
zcat "$prefix/share/man/man1/logsieve-cli.1.gz" | grep -F -- 'stats\-json' >/dev/null
bash -n "$prefix/share/bash-completion/completions/logsieve-cli"

# The installed CLI finds the lists in the tree it was installed in, with no --lists.
log="$stage/log.adi"
printf '<EOH>\n<CALL:4>K1AB <BAND:3>20M <EOR>\n' > "$log"
"$prefix/bin/logsieve-cli" "$log" | grep -- '1' >/dev/null
[ -s "$stage/log_filtered.adi" ]
"$prefix/bin/logsieve-cli" --lists "$prefix/share/logsieve" "$log" >/dev/null

if [ "$with_gui" = ON ]; then
  QT_QPA_PLATFORM=offscreen "$prefix/bin/logsieve" --version | grep -i 'logsieve' >/dev/null
fi
echo "install layout ok"
