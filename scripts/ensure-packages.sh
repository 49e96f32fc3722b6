#!/usr/bin/env bash
# Installs whichever Debian packages from deps/debian-packages.txt are missing.
# Uses sudo when not running as root. Does nothing when everything is present.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
list="$root/deps/debian-packages.txt"

packages=()
while IFS= read -r line; do
    pkg="${line%%#*}"
    pkg="${pkg//[[:space:]]/}"
    if [ -n "$pkg" ]; then packages+=("$pkg"); fi
done < "$list"

# One question to dpkg for the whole list: one per package cost seconds on every run.
declare -A installed=()
while read -r pkg status; do
    if [ "$status" = "install ok installed" ]; then installed["$pkg"]=1; fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for pkg in "${packages[@]}"; do
    if [ -z "${installed[$pkg]:-}" ]; then missing+=("$pkg"); fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
