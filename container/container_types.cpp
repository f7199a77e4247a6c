#include "container/container_types.h"

#include <array>

namespace tarvolin::container {

namespace {

constexpr std::array Types{
    // ZIP and what is built on it.
    ContainerType{"application/zip", "Zip archive"},
    ContainerType{"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
                  "Microsoft Word Document"},
    ContainerType{"application/vnd.openxmlformats-officedocument.wordprocessingml.template",
                  "Microsoft Word Document Template"},
    ContainerType{"application/vnd.ms-word.document.macroEnabled.12", "Microsoft Word Document"},
    ContainerType{"application/vnd.ms-word.template.macroEnabled.12",
                  "Microsoft Word Document Template"},
    ContainerType{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.openxmlformats-officedocument.spreadsheetml.template",
                  "Microsoft Excel Worksheet Template"},
    ContainerType{"application/vnd.ms-excel.sheet.macroEnabled.12", "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.ms-excel.template.macroEnabled.12",
                  "Microsoft Excel Worksheet Template"},
    // 10
    ContainerType{"application/vnd.ms-excel.sheet.binary.macroEnabled.12",
                  "Microsoft Excel Worksheet"},
    ContainerType{"application/vnd.ms-excel.addin.macroEnabled.12", "Excel add-in"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.presentation",
                  "Microsoft PowerPoint Presentation"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.template",
                  "Microsoft PowerPoint Presentation Template"},
    ContainerType{"application/vnd.openxmlformats-officedocument.presentationml.slideshow",
                  "PowerPoint 2007 show"},
    ContainerType{"application/vnd.ms-powerpoint.presentation.macroEnabled.12",
                  "Microsoft PowerPoint Presentation"},
    ContainerType{"application/vnd.ms-powerpoint.template.macroEnabled.12",
                  "Microsoft PowerPoint Presentation Template"},
    ContainerType{"application/vnd.ms-powerpoint.slideshow.macroEnabled.12",
                  "PowerPoint presentation"},
    ContainerType{"application/vnd.ms-visio.drawing.main+xml", "Office Open XML Visio drawing"},
    ContainerType{"application/oxps", "OpenXPS document"},
    // 20
    ContainerType{"model/3mf", "3MF document"},
    ContainerType{"application/vsix", "Visual Studio extension", "application/zip"},
    ContainerType{"application/x-nupkg", "NuGet package", "application/zip"},
    ContainerType{"application/epub+zip", "electronic book document"},
    ContainerType{"application/vnd.oasis.opendocument.text", "OpenDocument Text"},
    ContainerType{"application/vnd.oasis.opendocument.spreadsheet", "OpenDocument Spreadsheet"},
    ContainerType{"application/vnd.oasis.opendocument.presentation", "OpenDocument Presentation"},
    ContainerType{"application/vnd.oasis.opendocument.graphics", "OpenDocument Drawing"},
    ContainerType{"application/vnd.android.package-archive", "Android package"},
    ContainerType{"application/x-android-app-bundle", "Android App Bundle", "application/zip"},
    // 30
    ContainerType{"application/x-xpinstall", "XPInstall installer module"},
    ContainerType{"application/x-java-archive", "Java archive"},
    ContainerType{"application/x-java-web-archive", "Java web application archive",
                  "application/x-java-archive"},
    ContainerType{"application/x-java-enterprise-archive", "Java enterprise application archive",
                  "application/x-java-archive"},
    ContainerType{"application/x-wheel+zip", "Python wheel package", "application/zip"},
    ContainerType{"application/x-python-egg", "Python egg package", "application/zip"},
    ContainerType{"application/vnd.google-earth.kmz", "KML geographic compressed data"},
    // OLE2 compound files.
    ContainerType{"application/x-ole-storage", "OLE2 compound document storage"},
    ContainerType{"application/msword", "Microsoft Word Document"},
    ContainerType{"application/vnd.ms-excel", "Microsoft Excel Worksheet"},
    // 40
    ContainerType{"application/vnd.ms-powerpoint", "Microsoft PowerPoint Presentation"},
    ContainerType{"application/x-msi", "Windows Installer package"},
    ContainerType{"application/vnd.ms-outlook", "Outlook message", "application/x-ole-storage"},
    ContainerType{"application/vnd.visio", "Microsoft Visio document"},
    ContainerType{"application/vnd.ms-publisher", "Microsoft Publisher document"},
    // tar, and what the compressed files hold.
    ContainerType{"application/x-tar", "Tar archive"},
    ContainerType{"application/gzip", "Gzip archive"},
    ContainerType{"application/x-compressed-tar", "Tar archive (gzip-compressed)"},
    ContainerType{"application/x-bzip", "Bzip archive"},
    ContainerType{"application/x-bzip-compressed-tar", "Tar archive (bzip-compressed)"},
    // 50
    ContainerType{"application/x-xz", "XZ archive"},
    ContainerType{"application/x-xz-compressed-tar", "Tar archive (XZ-compressed)"},
    ContainerType{"application/zstd", "Zstandard archive"},
    ContainerType{"application/x-zstd-compressed-tar", "Tar archive (Zstandard-compressed)"},
    ContainerType{"application/x-lzip", "Lzip archive"},
    ContainerType{"application/x-lzip-compressed-tar", "Tar archive (lzip-compressed)"},
    ContainerType{"application/x-lz4", "LZ4 archive"},
    ContainerType{"application/x-lz4-compressed-tar", "Tar archive (LZ4-compressed)"},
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
};

}  // namespace

std::string_view CompressedType(std::string_view compression, bool holdsTar) {
  for (const Compression& entry : Compressions)
    if (entry.Name == compression) return holdsTar ? entry.WithTar : entry.Alone;
  return {};
}

const ContainerType* FindContainerType(std::string_view mime) {
  for (const ContainerType& type : Types)
    if (type.Mime == mime) return &type;
  return nullptr;
}

}  // namespace tarvolin::container
