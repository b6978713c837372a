#!/usr/bin/env bash
# Signs copies of a small Windows program with throwaway certificates for the Authenticode
# tests: one by the configured publisher, one by another publisher, one left unsigned.
# Usage: sign_fixtures.sh PROGRAM OUTPUT_FOLDER PUBLISHER
set -euo pipefail
program="$1"; out="$2"; publisher="$3"
mkdir -p "$out"
cd "$out"
for who in publisher other; do
  if [ "$who" = publisher ]; then subject="/CN=$publisher"; else subject="/CN=Another Publisher Ltd."; fi
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$who.key" -out "$who.crt" -days 3650 -subj "$subject" 2>/dev/null
  rm -f "signed-$who.exe"
  osslsigncode sign -certs "$who.crt" -key "$who.key" -n quizmoor-test -in "$program" -out "signed-$who.exe" >/dev/null
done
cp "$program" unsigned.exe
