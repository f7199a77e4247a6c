#!/usr/bin/env bash
# Makes the binary fixtures of this folder with the tools that make such
# files in real life, each kept to a few KiB. Run it from anywhere:
#   tests/binary/make_fixtures.sh
# Tools: gpg (GnuPG 2), openssl, h5import and h5jam (hdf5-tools). Keys are made afresh, so the bytes differ
# from run to run; their structure does not.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'gpgconf --kill all 2> /dev/null || true; rm -rf "$work"' EXIT
cd "$work"
export GNUPGHOME=$work/gnupg
mkdir -m 700 "$GNUPGHOME"
printf 'Tarvolin binary fixture.\n' > note.txt

# OpenPGP: a public key with its encryption subkey, a detached signature, a
# message encrypted to the key and one encrypted by a passphrase.
gpg --batch --passphrase '' --quick-gen-key 'Ann <ann@example.org>' ed25519 sign never
fingerprint=$(gpg --list-keys --with-colons ann@example.org | awk -F: '/^fpr/ { print $10; exit }')
gpg --batch --passphrase '' --quick-add-key "$fingerprint" cv25519 encr never
gpg --batch --yes --export ann@example.org > "$out/pubring.gpg"
gpg --batch --yes --detach-sign -u ann@example.org -o "$out/note.txt.sig" note.txt
gpg --batch --yes --trust-model always -r ann@example.org -e -o "$out/note.txt.gpg" note.txt
gpg --batch --yes --pinentry-mode loopback --passphrase secret -c -o "$out/note-symmetric.gpg" \
  note.txt

# DER: a self-signed X.509 certificate, and a PKCS #12 bundle of it and its key.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout key.pem \
  -subj /CN=example -days 1 -outform DER -out "$out/cert.der" 2> /dev/null
openssl x509 -inform DER -in "$out/cert.der" -out cert.pem
openssl pkcs12 -export -passout pass:secret -inkey key.pem -in cert.pem -out "$out/bundle.p12"
chmod 644 "$out/bundle.p12"

# PKCS in DER: the key alone and encrypted, a certification request, a
# bundle of the certificate, a detached signature of the note, the note
# signed and the note encrypted to the certificate.
openssl pkcs8 -topk8 -nocrypt -in key.pem -outform DER -out "$out/key.p8"
openssl pkcs8 -topk8 -v2 aes-256-cbc -passout pass:secret -in key.pem -outform DER \
  -out "$out/key.p8e"
openssl req -new -key key.pem -subj /CN=example -outform DER -out "$out/request.p10"
openssl crl2pkcs7 -nocrl -certfile cert.pem -outform DER -out "$out/certs.p7b"
openssl cms -sign -binary -in note.txt -signer cert.pem -inkey key.pem -outform DER \
  -out "$out/note.txt.p7s"
openssl cms -sign -nodetach -binary -in note.txt -signer cert.pem -inkey key.pem -outform DER \
  -out "$out/note-signed.p7m"
openssl cms -encrypt -aes256 -binary -in note.txt -outform DER -out "$out/note-enveloped.p7m" \
  cert.pem
chmod 644 "$out/key.p8" "$out/key.p8e"

# A tar holding a binary STL model of one triangle, which a member is only
# by its length: its header, the count and the triangle made by printf.
mkdir models
{ printf 'model'; head -c 75 /dev/zero; printf '\001\000\000\000'; head -c 50 /dev/zero; } \
  > models/cube.stl
tar --format=ustar --owner=0 --group=0 --mtime=@1700000000 -b 1 -C models -cf "$out/models.tar" \
  cube.stl

# HDF5: a two-by-four table behind a user block of text (which h5jam pads
# to 512 bytes).
printf '1 2 3 4\n5 6 7 8\n' > table.txt
printf 'PATH /table\nINPUT-CLASS TEXTIN\nRANK 2\nDIMENSION-SIZES 2 4\n' > table.conf
h5import table.txt -c table.conf -o table.h5
printf 'Notes kept before the HDF5 data.\n' > notes.txt
h5jam -i table.h5 -u notes.txt -o "$out/user-block.h5"
