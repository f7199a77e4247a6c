#include "container/container_types.h"

#include <algorithm>
#include <array>

namespace tarvolin::container {

namespace {

constexpr std::array Types{
    // ZIP and what is built on it.
    ContainerType{"application/zip", "zip zipx", "Zip archive"},
    ContainerType{"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx",
                  "Microsoft Word Document"},
    ContainerType{"application/vnd.openxmlformats-officedocument.wordprocessingml.template", "dotx",
                  "Microsoft Word Document Template"},
    ContainerType{"application/vnd.ms-word.document.macroEnabled.12", "docm",
                  "Microsoft Word Document"},
    ContainerType{"application/vnd.ms-word.template.macroEnabled.12", "dotm",
                  "Microsoft Word Document Template"},
    ContainerType{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", "xlsx",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.openxmlformats-officedocument.spreadsheetml.template", "xltx",
                  "Microsoft Excel Worksheet Template"},
    ContainerType{"application/vnd.ms-excel.sheet.macroEnabled.12", "xlsm",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.ms-excel.template.macroEnabled.12", "xltm",
                  "Microsoft Excel Worksheet Template"},
    // 10
    ContainerType{"application/vnd.ms-excel.sheet.binary.macroEnabled.12", "xlsb",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.ms-excel.addin.macroEnabled.12", "xlam", "Excel add-in"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.presentation",
                  "pptx", "Microsoft PowerPoint Presentation"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.template", "potx",
                  "Microsoft PowerPoint Presentation Template"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.slideshow", "ppsx",
                  "PowerPoint 2007 show"},
    ContainerType{"application/vnd.ms-powerpoint.presentation.macroEnabled.12", "pptm",
                  "Microsoft PowerPoint Presentation"},
    ContainerType{"application/vnd.ms-powerpoint.template.macroEnabled.12", "potm",
                  "Microsoft PowerPoint Presentation Template"},
    ContainerType{"application/vnd.ms-powerpoint.slideshow.macroEnabled.12", "ppsm",
                  "PowerPoint presentation"},
    ContainerType{"application/vnd.ms-visio.drawing.main+xml", "vsdx",
                  "Office Open XML Visio drawing"},
    ContainerType{"application/oxps", "oxps", "OpenXPS document"},
    // 20
    ContainerType{"application/vnd.ms-xpsdocument", "xps", "XPS document"},
    ContainerType{"model/3mf", "3mf", "3MF document"},
    ContainerType{"application/vsix", "vsix", "Visual Studio extension", "application/zip"},
    ContainerType{"application/x-nupkg", "nupkg", "NuGet package", "application/zip"},
    ContainerType{"application/epub+zip", "epub", "electronic book document"},
    ContainerType{"application/vnd.oasis.opendocument.text", "odt", "OpenDocument Text"},
    ContainerType{"application/vnd.oasis.opendocument.spreadsheet", "ods",
                  "OpenDocument Spreadsheet"},
    ContainerType{"application/vnd.oasis.opendocument.presentation", "odp",
                  "OpenDocument Presentation"},
    ContainerType{"application/vnd.oasis.opendocument.graphics", "odg", "OpenDocument Drawing"},
    ContainerType{"application/vnd.android.package-archive", "apk", "Android package"},
    // 30
    ContainerType{"application/x-android-app-bundle", "aab", "Android App Bundle",
                  "application/zip"},
    ContainerType{"application/x-xpinstall", "xpi", "XPInstall installer module"},
    ContainerType{"application/x-java-archive", "jar", "Java archive"},
    ContainerType{"application/x-java-web-archive", "war", "Java web application archive",
                  "application/x-java-archive"},
    ContainerType{"application/x-java-enterprise-archive", "ear",
                  "Java enterprise application archive", "application/x-java-archive"},
    ContainerType{"application/x-wheel+zip", "whl", "Python wheel package", "application/zip"},
    ContainerType{"application/x-python-egg", "egg", "Python egg package", "application/zip"},
    ContainerType{"application/vnd.google-earth.kmz", "kmz", "KML geographic compressed data"},
    // OLE2 compound files.
    ContainerType{"application/x-ole-storage", "", "OLE2 compound document storage"},
    ContainerType{"application/msword", "doc", "Microsoft Word Document"},
    // 40
    ContainerType{"application/msword-template", "dot", "Word template"},
    ContainerType{"application/vnd.ms-excel", "xls xla xlc xld xll xlm xlt xlw",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.ms-powerpoint", "ppt pot pps ppz",
                  "Microsoft PowerPoint Presentation"},
    ContainerType{"application/x-msi", "msi", "Windows Installer package"},
    ContainerType{"application/vnd.ms-outlook", "msg", "Outlook message",
                  "application/x-ole-storage"},
    ContainerType{"application/vnd.visio", "vsd vss vst vsw", "Microsoft Visio document"},
    ContainerType{"application/vnd.ms-publisher", "pub", "Microsoft Publisher document"},
    // tar, and what the compressed files hold.
    ContainerType{"application/x-tar", "tar gtar gem", "Tar archive"},
    ContainerType{"application/gzip", "gz", "Gzip archive"},
    ContainerType{"application/x-compressed-tar", "tgz", "Tar archive (gzip-compressed)"},
    // 50
    ContainerType{"application/x-bzip", "bz2 bz", "Bzip archive"},
    ContainerType{"application/x-bzip-compressed-tar", "tbz2 tbz tb2",
                  "Tar archive (bzip-compressed)"},
    ContainerType{"application/x-xz", "xz", "XZ archive"},
    ContainerType{"application/x-xz-compressed-tar", "txz", "Tar archive (XZ-compressed)"},
    ContainerType{"application/zstd", "zst", "Zstandard archive"},
    ContainerType{"application/x-zstd-compressed-tar", "tzst",
                  "Tar archive (Zstandard-compressed)"},
    ContainerType{"application/x-lzip", "lz", "Lzip archive"},
    ContainerType{"application/x-lzip-compressed-tar", "", "Tar archive (lzip-compressed)"},
    ContainerType{"application/x-lz4", "lz4", "LZ4 archive"},
    ContainerType{"application/x-lz4-compressed-tar", "", "Tar archive (LZ4-compressed)"},
    // 60
    ContainerType{"application/x-lzma", "lzma", "LZMA archive"},
    ContainerType{"application/x-lzma-compressed-tar", "tlz", "Tar archive (LZMA-compressed)"},
    ContainerType{"image/svg+xml-compressed", "svgz", "compressed SVG image"},
    ContainerType{"application/x-gzpostscript", "", "PostScript document (gzip-compressed)"},
    ContainerType{"image/x-gzeps", "", "EPS image (gzip-compressed)"},
    ContainerType{"application/x-gzpdf", "", "PDF document (gzip-compressed)"},
    ContainerType{"application/x-gzdvi", "", "TeX DVI document (gzip-compressed)"},
    ContainerType{"application/x-gz-font-linux-psf", "",
                  "Linux PSF console font (gzip-compressed)"},
    ContainerType{"application/x-cpio-compressed", "", "CPIO archive (gzip-compressed)"},
    ContainerType{"application/x-bzpostscript", "", "PostScript document (bzip-compressed)"},
    // 70
    ContainerType{"image/x-bzeps", "", "EPS image (bzip-compressed)"},
    ContainerType{"application/x-bzpdf", "", "PDF document (bzip-compressed)"},
    ContainerType{"application/x-bzdvi", "", "TeX DVI document (bzip-compressed)"},
    ContainerType{"application/x-xzpdf", "", "PDF document (XZ-compressed)"},
    ContainerType{"application/x-lzpdf", "", "PDF document (lzip-compressed)"},
    // Disc images.
    ContainerType{"application/x-cd-image", "iso iso9660", "raw CD image"},
};

// Each compression's own type, and that of a tar compressed by it.
struct Compression {
  std::string_view Name;
  std::string_view Alone;
  std::string_view WithTar;
};

constexpr std::array Compressions{
    Compression{"gzip", "application/gzip", "application/x-compressed-tar"},
    Compression{"bzip2", "application/x-bzip", "application/x-bzip-compressed-tar"},
    Compression{"xz", "application/x-xz", "application/x-xz-compressed-tar"},
    Compression{"zstd", "application/zstd", "application/x-zstd-compressed-tar"},
    Compression{"lzip", "application/x-lzip", "application/x-lzip-compressed-tar"},
    Compression{"lz4", "application/x-lz4", "application/x-lz4-compressed-tar"},
    Compression{"lzma", "application/x-lzma", "application/x-lzma-compressed-tar"},
};

}  // namespace

std::string_view CompressedType(std::string_view compression, bool holdsTar) {
  for (const Compression& entry : Compressions)
    if (entry.Name == compression) return holdsTar ? entry.WithTar : entry.Alone;
  return {};
}

bool NameTellsWhatIsCompressed(std::string_view name) {
  const auto namedAs = [&](std::string_view mime) {
    const ContainerType* type = FindContainerType(mime);
    return type != nullptr && NamedByOwnEnding(*type, name);
  };
  if (namedAs("image/svg+xml-compressed")) return true;
  for (const Compression& entry : Compressions) {
    if (namedAs(entry.WithTar)) return true;
    if (!namedAs(entry.Alone)) continue;
    const std::string_view inner = name.substr(0, name.rfind('.'));
    const std::size_t dot = inner.rfind('.');
    return dot != std::string_view::npos && dot > 0 && dot + 1 < inner.size();
  }
  return false;
}

bool NamedByOwnEnding(const ContainerType& type, std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
  const std::string_view ending = name.substr(dot + 1);
  std::string_view endings = type.Endings;
  while (!endings.empty()) {
    const std::size_t space = endings.find(' ');
    const std::string_view own = endings.substr(0, space);
    if (own.size() == ending.size() &&
        std::equal(own.begin(), own.end(), ending.begin(), [](char a, char b) {
          return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b);
        }))
      return true;
    endings = space == std::string_view::npos ? std::string_view{} : endings.substr(space + 1);
  }
  return false;
}

const ContainerType* FindContainerType(std::string_view mime) {
  for (const ContainerType& type : Types)
    if (type.Mime == mime) return &type;
  return nullptr;
}

}  // namespace tarvolin::container
