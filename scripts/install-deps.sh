#!/usr/bin/env bash
# Installs the Debian packages the program needs to build, run and test, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config python3
    qt6-base-dev qt6-svg-dev libgl-dev
    libssl-dev libpugixml-dev libzip-dev libjpeg62-turbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-noto-cjk fonts-liberation
    # Converting stored legacy documents and prints (PDF); the conversion tests run on them. Writer
    # edits the achievements document; its page counter is built on the LibreOfficeKit headers.
    libreoffice-writer libreoffice-calc libreofficekit-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
# npm fetches the SQLCipher sources (third_party/sqlcipher); a Node.js installation may bring its own.
if ! command -v npm >/dev/null; then
    missing+=(npm)
fi
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
