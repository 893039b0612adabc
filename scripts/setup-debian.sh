#!/usr/bin/env bash
# Installs what building and testing need on a fresh Debian 12 machine, and
# nothing that is already there. Safe to run again.
set -euo pipefail

PACKAGES=(
  cmake make g++ clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  xvfb x11-utils imagemagick fonts-ipafont-gothic
  locales python3 zip unzip p7zip-full time gnuplot-nox
  osslsigncode openssl lld git strace
  fuse3 libfuse3-dev pkg-config
)

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  sudo_if_needed dpkg --add-architecture i386
  NEED_UPDATE=1
fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ -n "${NEED_UPDATE:-}" ]; then
  sudo_if_needed apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Wine runs in code page 932 under the Japanese locale; the boxes' English
# lines are tested under a Western (1252) and a Chinese (936) one.
for locale_name in ja_JP.UTF-8 en_US.UTF-8 zh_CN.UTF-8; do
  pattern="^${locale_name%%.*}\.utf-\?8$"
  if ! locale -a 2>/dev/null | grep -qi "$pattern"; then
    sudo_if_needed sed -i "s/^# *${locale_name} UTF-8/${locale_name} UTF-8/" /etc/locale.gen
    grep -q "^${locale_name} UTF-8" /etc/locale.gen || echo "${locale_name} UTF-8" | sudo_if_needed tee -a /etc/locale.gen >/dev/null
    need_locale_gen=1
  fi
done
if [ -n "${need_locale_gen:-}" ]; then
  sudo_if_needed locale-gen >/dev/null
fi
# Wine converts file names to and from Unix as this locale's code set: one
# that glibc cannot load makes every non-ASCII path fail under Wine.
for locale_name in ja_JP.UTF-8 en_US.UTF-8 zh_CN.UTF-8; do
  if [ "$(LC_ALL=$locale_name locale charmap 2>/dev/null)" != UTF-8 ]; then
    echo "setup-debian.sh: the $locale_name locale cannot be loaded" >&2
    exit 1
  fi
done
