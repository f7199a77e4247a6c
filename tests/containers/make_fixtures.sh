#!/usr/bin/env bash
# Makes the container fixtures of this folder with the tools that make such
# files in real life, each kept to a few KiB. Run it from anywhere:
#   tests/containers/make_fixtures.sh
# Tools: zip, fastjar, LibreOffice (soffice), msibuild (msitools), gcab,
# 7z (p7zip), GNU tar, gzip, bzip2, xz, zstd, lzip, lz4, Debian's python3
# with python3-setuptools and python3-wheel.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export SOURCE_DATE_EPOCH=1700000000 TZ=UTC

# A short text every document carries.
printf 'Tarvolin container fixture.\n' > note.txt

# Plain ZIP, and the Java kinds, made by zip and fastjar.
zip -q -X "$out/plain.zip" note.txt
mkdir -p java/org/example && cp note.txt java/org/example/Note.class
(cd java && fastjar cf "$out/library.jar" org)
mkdir -p web/WEB-INF && printf '<web-app/>\n' > web/WEB-INF/web.xml
(cd web && fastjar cf "$out/site.war" WEB-INF)
mkdir -p ear/META-INF && printf '<application/>\n' > ear/META-INF/application.xml
(cd ear && fastjar cf "$out/suite.ear" META-INF/application.xml)

# ZIP-based packages whose tools are not in Debian, laid out as those tools
# lay them out, by zip.
mkdir -p apk && printf 'manifest\n' > apk/AndroidManifest.xml && printf 'dex\n035\0' > apk/classes.dex
(cd apk && zip -q -X "$out/app.apk" AndroidManifest.xml classes.dex)
mkdir -p aab/base/manifest && printf 'config' > aab/BundleConfig.pb && cp apk/AndroidManifest.xml aab/base/manifest/
(cd aab && zip -q -X -r "$out/bundle.aab" BundleConfig.pb base)
mkdir -p xpi && printf '{"manifest_version": 2, "name": "x", "version": "1"}\n' > xpi/manifest.json
mkdir -p xpi/META-INF && printf 'sig' > xpi/META-INF/mozilla.rsa
(cd xpi && zip -q -X -r "$out/addon.xpi" manifest.json META-INF)
mkdir -p kmz && printf '<kml/>\n' > kmz/doc.kml
(cd kmz && zip -q -X "$out/places.kmz" doc.kml)
mkdir -p 3mf/3D 3mf/_rels && printf '<model/>\n' > 3mf/3D/3dmodel.model
printf '<Types/>\n' > '3mf/[Content_Types].xml' && printf '<Relationships/>\n' > 3mf/_rels/.rels
(cd 3mf && zip -q -X -r "$out/part.3mf" '[Content_Types].xml' _rels 3D)
mkdir -p vsix && printf '<PackageManifest/>\n' > vsix/extension.vsixmanifest
printf '<Types/>\n' > 'vsix/[Content_Types].xml'
(cd vsix && zip -q -X "$out/tool.vsix" '[Content_Types].xml' extension.vsixmanifest)
mkdir -p nupkg && printf '<package/>\n' > nupkg/Example.nuspec
printf '<Types/>\n' > 'nupkg/[Content_Types].xml'
(cd nupkg && zip -q -X "$out/Example.1.0.0.nupkg" '[Content_Types].xml' Example.nuspec)

# XPS from Ghostscript's writer, of a blank page; OpenXPS, which no tool in
# Debian writes, laid out as ECMA-388 lays it out, by zip.
printf '%%!PS\nshowpage\n' > blank.ps
gs -q -dBATCH -dNOPAUSE -sDEVICE=xpswrite -sOutputFile="$out/page.xps" blank.ps
mkdir -p oxps/_rels oxps/Documents/1
printf '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="fdseq" ContentType="application/vnd.ms-package.xps-fixeddocumentsequence+xml"/></Types>' > 'oxps/[Content_Types].xml'
printf '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Type="http://schemas.openxps.org/oxps/v1.0/fixedrepresentation" Target="/FixedDocumentSequence.fdseq" Id="R1"/></Relationships>' > oxps/_rels/.rels
printf '<FixedDocumentSequence xmlns="http://schemas.openxps.org/oxps/v1.0"><DocumentReference Source="/Documents/1/FixedDocument.fdoc"/></FixedDocumentSequence>' > oxps/FixedDocumentSequence.fdseq
printf '<FixedDocument xmlns="http://schemas.openxps.org/oxps/v1.0"/>' > oxps/Documents/1/FixedDocument.fdoc
(cd oxps && zip -q -X -r "$out/page.oxps" '[Content_Types].xml' _rels FixedDocumentSequence.fdseq Documents)

# Python's own builders: a wheel and an egg of a one-module package.
mkdir -p py/example && printf 'X = 1\n' > py/example/__init__.py
cat > py/setup.py <<'PY'
from setuptools import setup
setup(name="example", version="1.0", packages=["example"])
PY
(cd py && /usr/bin/python3 setup.py -q bdist_wheel -d "$work/dist" bdist_egg -d "$work/dist" >/dev/null 2>&1)
cp dist/example-1.0-py3-none-any.whl "$out/example-1.0-py3-none-any.whl"
cp dist/example-1.0-py3.*.egg "$out/example-1.0.egg"

# Office documents from LibreOffice: OOXML, OpenDocument, EPUB and the
# compound-file kinds.
lo() { soffice --headless --convert-to "$1" --outdir . "$2" >/dev/null 2>&1; }
lo docx note.txt
lo 'docm:MS Word 2007 XML VBA' note.txt
lo 'dotx:MS Word 2007 XML Template' note.txt
lo odt note.txt
lo doc note.txt
lo dot note.txt
# A longer text, so that the document's own stream leaves the mini stream.
for _ in $(seq 200); do cat note.txt; done > letter.txt
lo dot letter.txt
lo epub note.txt
printf 'a,b\n1,2\n' > sheet.csv
lo xlsx sheet.csv
lo 'xlsm:Calc MS Excel 2007 VBA XML' sheet.csv
lo 'xltx:Calc MS Excel 2007 XML Template' sheet.csv
lo ods sheet.csv
lo xls sheet.csv
# Impress reads no plain text: one empty slide in flat OpenDocument.
cat > slides.fodp <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:body><office:presentation><draw:page draw:name="page1"/></office:presentation></office:body>
</office:document>
XML
lo pptx slides.fodp
cp note.docx note.docm note.dotx note.odt note.doc note.dot letter.dot note.epub sheet.xlsx sheet.xlsm sheet.xltx sheet.ods \
  sheet.xls slides.pptx "$out/"

# A Windows Installer database with one table, by msitools.
printf 'Property\tValue\ns72\tl0\nProperty\tProperty\nProductName\tExample\n' > Property.idt
msibuild "$out/setup.msi" -i Property.idt

# A cabinet, a 7z, tar in its three header forms, and compressed tars.
gcab -c "$out/files.cab" note.txt
7z a -bd -bso0 "$out/files.7z" note.txt
# A 7z keeps its names in UTF-16: one that is not ASCII.
mkdir -p accented && cp note.txt "accented/caf$(printf '\xc3\xa9').txt"
(cd accented && 7z a -bd -bso0 "$out/accented.7z" ./*.txt)
tar -b1 --format=gnu -cf "$out/gnu.tar" note.txt
tar -b1 --format=ustar -cf "$out/ustar.tar" note.txt
tar -b1 --format=v7 -cf "$out/v7.tar" note.txt
gzip -9 -n -c "$out/ustar.tar" > "$out/files.tar.gz"
bzip2 -9 -c "$out/ustar.tar" > "$out/files.tar.bz2"
xz -9 -c "$out/ustar.tar" > "$out/files.tar.xz"
zstd -q -19 -c "$out/ustar.tar" > "$out/files.tar.zst"
lzip -9 -c "$out/ustar.tar" > "$out/files.tar.lz"
lz4 -q -9 -c "$out/ustar.tar" > "$out/files.tar.lz4"
gzip -9 -n -c note.txt > "$out/note.txt.gz"
xz --format=lzma -9 -c "$out/ustar.tar" > "$out/files.tar.lzma"
xz --format=lzma -9 -c note.txt > "$out/note.txt.lzma"
# A compressed SVG image (.svgz) is gzip's alone.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<!-- a square -->\n<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>\n' > drawing.svg
gzip -9 -n -c drawing.svg > "$out/drawing.svgz"
# Archives in an archive: a ZIP holding the tar.gz and the docx.
cp "$out/files.tar.gz" "$out/note.docx" .
zip -q -X "$out/nested.zip" files.tar.gz note.docx

# Hostile ones, still small: 10 MiB of zeros gzipped and zipped (a ratio of
# about 1000), and ZIPs of ZIPs four deep, 16 of each in each (a ZIP of 1 MiB
# of zeros at the bottom, 4,096 of them at depth 4).
head -c 10M /dev/zero > zeros
gzip -9 -n -c zeros > "$out/zeros.gz"
zip -q -X -9 "$out/zeros.zip" zeros
head -c 1M /dev/zero > zeros
zip -q -X -9 level0.zip zeros
for level in 1 2 3; do
  mkdir -p "nest$level"
  for i in $(seq -w 0 15); do cp "level$((level - 1)).zip" "nest$level/$i.zip"; done
  (cd "nest$level" && zip -q -X -9 "../level$level.zip" ./*.zip)
done
cp level3.zip "$out/nested-bomb.zip"

# Hostile headers no archiver writes, built byte by byte: a ZIP64 locator
# whose offset wraps past 2^64, a symbolic link whose header gives it a block
# of data (which GNU tar skips and libarchive reads as the end) before a
# file, a gzipped tar whose first header is a pax header of 2 MiB, and 4,000
# link headers in xz.
/usr/bin/python3 - "$out" <<'PYTHON'
import gzip, io, lzma, struct, sys, tarfile
out = sys.argv[1]
wrap = b"PK\3\4" + bytes(36) + b"PK\6\7" + struct.pack("<IQI", 0, 2**64 - 16, 1)
wrap += b"PK\5\6" + struct.pack("<HHHHIIH", 0, 0, 0xFFFF, 0xFFFF, 2**32 - 1, 2**32 - 1, 0)
open(out + "/zip64-wrap.zip", "wb").write(wrap)
def header(name, kind, size):
    info = tarfile.TarInfo(name); info.type = kind; info.mtime = 1700000000
    info.linkname = "x" if kind == tarfile.SYMTYPE else ""
    block = bytearray(info.tobuf(tarfile.USTAR_FORMAT)); block[124:136] = b"%011o\0" % size
    block[148:156] = b" " * 8; block[148:156] = b"%06o\0 " % sum(block); return bytes(block)
hidden = header("link", tarfile.SYMTYPE, 512) + bytes(512) + header("after.exe", tarfile.REGTYPE, 2)
open(out + "/link-with-data.tar", "wb").write(hidden + b"MZ".ljust(512, b"\0") + bytes(1024))
pax = io.BytesIO()
with tarfile.open(fileobj=pax, mode="w", format=tarfile.PAX_FORMAT) as tar:
    info = tarfile.TarInfo("a.txt"); info.mtime = 1700000000
    info.pax_headers = {"comment": "c" * (2 << 20)}
    tar.addfile(info)
open(out + "/pax-too-large.tar.gz", "wb").write(gzip.compress(pax.getvalue(), mtime=0))
links = io.BytesIO()
with tarfile.open(fileobj=links, mode="w", format=tarfile.USTAR_FORMAT) as tar:
    for k in range(4000):
        info = tarfile.TarInfo("l%04d" % k); info.type = tarfile.SYMTYPE; info.linkname = "x"
        info.mtime = 1700000000; tar.addfile(info)
open(out + "/links.tar.xz", "wb").write(lzma.compress(links.getvalue()))
PYTHON
