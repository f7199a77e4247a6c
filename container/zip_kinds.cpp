#include "container/zip_kinds.h"

#include <array>
#include <cstdint>

namespace tarvolin::container {

namespace {

// The names that mark a kind of ZIP, each one bit.
enum Marker : std::uint32_t {
  ContentTypes = 1 << 0,
  WordPart = 1 << 1,
  ExcelPart = 1 << 2,
  PowerPointPart = 1 << 3,
  VisioPart = 1 << 4,
  Model3D = 1 << 5,
  VsixManifest = 1 << 6,
  NuGetManifest = 1 << 7,
  AndroidManifest = 1 << 8,
  DalvikCode = 1 << 9,
  AndroidResources = 1 << 10,
  BundleConfiguration = 1 << 11,
  InstallManifest = 1 << 12,
  MozillaSignature = 1 << 13,
  JavaManifest = 1 << 14,
  WebApplication = 1 << 15,
  EnterpriseApplication = 1 << 16,
  WheelMetadata = 1 << 17,
  EggMetadata = 1 << 18,
  RootKml = 1 << 19,
  JavaClass = 1 << 20,
  RootRelationships = 1 << 21,
  DocumentSequence = 1 << 22,
};

enum class Match {
  Whole,       // the entry's whole name
  Folder,      // a name that begins so
  RootEnding,  // a name in the top folder that ends so
  InDistInfo,  // "NAME-VERSION.dist-info/" and this, in the top folder
  Ending,      // a name in any folder that ends so
};

struct MarkerName {
  Match How;
  std::string_view Text;
  Marker Mark;
};

// The names looked for, as each format's own documents lay them out.
constexpr std::array MarkerNames{
    // Office Open XML and the other Open Packaging Conventions packages.
    MarkerName{Match::Whole, "[Content_Types].xml", ContentTypes},
    MarkerName{Match::Folder, "word/", WordPart},
    MarkerName{Match::Folder, "xl/", ExcelPart},
    MarkerName{Match::Folder, "ppt/", PowerPointPart},
    MarkerName{Match::Folder, "visio/", VisioPart},
    MarkerName{Match::Whole, "3D/3dmodel.model", Model3D},
    MarkerName{Match::Whole, "extension.vsixmanifest", VsixManifest},
    // XPS: the package's relationships name its fixed document sequence.
    MarkerName{Match::Whole, "_rels/.rels", RootRelationships},
    MarkerName{Match::Ending, ".fdseq", DocumentSequence},
    // 10
    MarkerName{Match::RootEnding, ".nuspec", NuGetManifest},
    // Android: a package, and the bundle it is built from.
    MarkerName{Match::Whole, "AndroidManifest.xml", AndroidManifest},
    MarkerName{Match::Whole, "classes.dex", DalvikCode},
    MarkerName{Match::Whole, "resources.arsc", AndroidResources},
    MarkerName{Match::Whole, "BundleConfig.pb", BundleConfiguration},
    // Mozilla add-ons: the old install manifest, or the signature every
    // add-on from Mozilla's site carries.
    MarkerName{Match::Whole, "install.rdf", InstallManifest},
    MarkerName{Match::Whole, "META-INF/mozilla.rsa", MozillaSignature},
    // Java: an archive, a web application, an enterprise application.
    MarkerName{Match::Whole, "META-INF/MANIFEST.MF", JavaManifest},
    MarkerName{Match::Whole, "WEB-INF/web.xml", WebApplication},
    MarkerName{Match::Whole, "META-INF/application.xml", EnterpriseApplication},
    // 20
    // The manifest is optional: compiled classes make a JAR too.
    MarkerName{Match::Ending, ".class", JavaClass},
    // Python: a wheel and an egg.
    MarkerName{Match::InDistInfo, "WHEEL", WheelMetadata},
    MarkerName{Match::Whole, "EGG-INFO/PKG-INFO", EggMetadata},
    MarkerName{Match::RootEnding, ".kml", RootKml},
};

bool Matches(const MarkerName& marker, std::string_view name) {
  switch (marker.How) {
    case Match::Whole:
      return name == marker.Text;
    case Match::Folder:
      return name.starts_with(marker.Text);
    case Match::RootEnding:
      return name.ends_with(marker.Text) && name.find('/') == std::string_view::npos;
    case Match::Ending:
      return name.ends_with(marker.Text);
    case Match::InDistInfo: {
      constexpr std::string_view Folder = ".dist-info/";
      const std::size_t slash = name.find('/');
      return slash != std::string_view::npos && name.substr(0, slash + 1).ends_with(Folder) &&
             name.substr(slash + 1) == marker.Text;
    }
  }
  return false;
}

// The kinds named by markers alone: the first whose markers are all present
// wins, in this order.
struct ZipKind {
  std::uint32_t Markers;
  std::string_view Mime;
};

constexpr std::array ZipKinds{
    ZipKind{ContentTypes | Model3D, "model/3mf"},
    ZipKind{ContentTypes | VsixManifest, "application/vsix"},
    ZipKind{ContentTypes | NuGetManifest, "application/x-nupkg"},
    ZipKind{BundleConfiguration, "application/x-android-app-bundle"},
    ZipKind{AndroidManifest | DalvikCode, "application/vnd.android.package-archive"},
    ZipKind{AndroidManifest | AndroidResources, "application/vnd.android.package-archive"},
    ZipKind{InstallManifest, "application/x-xpinstall"},
    ZipKind{MozillaSignature, "application/x-xpinstall"},
    ZipKind{EnterpriseApplication, "application/x-java-enterprise-archive"},
    // 10
    ZipKind{WebApplication, "application/x-java-web-archive"},
    ZipKind{JavaManifest, "application/x-java-archive"},
    ZipKind{JavaClass, "application/x-java-archive"},
    ZipKind{WheelMetadata, "application/x-wheel+zip"},
    ZipKind{EggMetadata, "application/x-python-egg"},
    ZipKind{RootKml, "application/vnd.google-earth.kmz"},
};

// Office Open XML: the content type "[Content_Types].xml" gives the main
// part, and the type of the whole package that it stands for.
struct MainPart {
  std::string_view ContentType;
  std::string_view Mime;
};

constexpr std::array MainParts{
    MainPart{"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    MainPart{"application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml",
             "application/vnd.openxmlformats-officedocument.wordprocessingml.template"},
    MainPart{"application/vnd.ms-word.document.macroEnabled.main+xml",
             "application/vnd.ms-word.document.macroEnabled.12"},
    MainPart{"application/vnd.ms-word.template.macroEnabledTemplate.main+xml",
             "application/vnd.ms-word.template.macroEnabled.12"},
    MainPart{"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    MainPart{"application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.template"},
    MainPart{"application/vnd.ms-excel.sheet.macroEnabled.main+xml",
             "application/vnd.ms-excel.sheet.macroEnabled.12"},
    MainPart{"application/vnd.ms-excel.template.macroEnabled.main+xml",
             "application/vnd.ms-excel.template.macroEnabled.12"},
    MainPart{"application/vnd.ms-excel.sheet.binary.macroEnabled.main",
             "application/vnd.ms-excel.sheet.binary.macroEnabled.12"},
    // 10
    MainPart{"application/vnd.ms-excel.addin.macroEnabled.main+xml",
             "application/vnd.ms-excel.addin.macroEnabled.12"},
    MainPart{"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml",
             "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    MainPart{"application/vnd.openxmlformats-officedocument.presentationml.template.main+xml",
             "application/vnd.openxmlformats-officedocument.presentationml.template"},
    MainPart{"application/vnd.openxmlformats-officedocument.presentationml.slideshow.main+xml",
             "application/vnd.openxmlformats-officedocument.presentationml.slideshow"},
    MainPart{"application/vnd.ms-powerpoint.presentation.macroEnabled.main+xml",
             "application/vnd.ms-powerpoint.presentation.macroEnabled.12"},
    MainPart{"application/vnd.ms-powerpoint.template.macroEnabled.main+xml",
             "application/vnd.ms-powerpoint.template.macroEnabled.12"},
    MainPart{"application/vnd.ms-powerpoint.slideshow.macroEnabled.main+xml",
             "application/vnd.ms-powerpoint.slideshow.macroEnabled.12"},
    MainPart{"application/vnd.ms-visio.drawing.main+xml",
             "application/vnd.ms-visio.drawing.main+xml"},
};

// XPS and OpenXPS: the type of the package's root relationship to its fixed
// document sequence, in "_rels/.rels".
struct FixedRepresentation {
  std::string_view RelationshipType;
  std::string_view Mime;
};

constexpr std::array FixedRepresentations{
    FixedRepresentation{"http://schemas.microsoft.com/xps/2005/06/fixedrepresentation",
                        "application/vnd.ms-xpsdocument"},
    FixedRepresentation{"http://schemas.openxps.org/oxps/v1.0/fixedrepresentation",
                        "application/oxps"},
};

std::string_view FixedRepresentationOf(std::string_view relationships) {
  for (const FixedRepresentation& kind : FixedRepresentations)
    if (relationships.find(kind.RelationshipType) != std::string_view::npos) return kind.Mime;
  return {};
}

// Where "[Content_Types].xml" cannot be read, the folder of the parts still
// says which program the package is for.
struct OfficeFolder {
  Marker Part;
  std::string_view Mime;
};

constexpr std::array OfficeFolders{
    OfficeFolder{WordPart,
                 "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    OfficeFolder{ExcelPart, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    OfficeFolder{PowerPointPart,
                 "application/vnd.openxmlformats-officedocument.presentationml.presentation"},
    OfficeFolder{VisioPart, "application/vnd.ms-visio.drawing.main+xml"},
};

constexpr std::uint32_t OfficeParts = WordPart | ExcelPart | PowerPointPart | VisioPart;

// Types that a format's own "mimetype" entry spells otherwise than the
// registries do: OpenDocument names its database "...opendocument.base".
struct MimetypeSpelling {
  std::string_view Stored;
  std::string_view Registered;
};
constexpr MimetypeSpelling MimetypeSpellings[] = {
    {"application/vnd.oasis.opendocument.base", "application/vnd.oasis.opendocument.database"},
};

// A MIME name as "mimetype" holds it: type, "/", subtype, of the characters
// RFC 6838 allows, no longer than it allows either.
bool IsMimeName(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == 0 || slash == std::string_view::npos || slash + 1 == text.size() ||
      text.size() > 255)
    return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') ||
                         std::string_view("!#$&^_.+-").find(c) != std::string_view::npos;
    if (!allowed && !(c == '/' && i == slash)) return false;
  }
  return true;
}

// The package type that "[Content_Types].xml" gives its main part: each
// ContentType="..." value is looked up in MainParts as it comes.
std::string_view PackageOfMainPart(std::string_view types) {
  constexpr std::string_view Attribute = "ContentType=\"";
  for (std::size_t at = types.find(Attribute); at != std::string_view::npos;
       at = types.find(Attribute, at)) {
    at += Attribute.size();
    const std::size_t end = types.find('"', at);
    if (end == std::string_view::npos) break;
    const std::string_view value = types.substr(at, end - at);
    if (value.ends_with(".main+xml") || value.ends_with(".main"))
      for (const MainPart& part : MainParts)
        if (value == part.ContentType) return part.Mime;
    at = end;
  }
  return {};
}

}  // namespace

std::string_view NameZip(ByteSource& source, const ZipDirectory& directory, std::string& content) {
  std::uint32_t markers = 0;
  const ZipDirectory::Entry* mimetype = nullptr;
  const ZipDirectory::Entry* contentTypes = nullptr;
  const ZipDirectory::Entry* relationships = nullptr;
  for (const ZipDirectory::Entry& entry : directory.Entries()) {
    if (entry.Name == "mimetype" && !mimetype) mimetype = &entry;
    for (const MarkerName& marker : MarkerNames) {
      if ((markers & marker.Mark) || !Matches(marker, entry.Name)) continue;
      markers |= marker.Mark;
      if (marker.Mark == ContentTypes) contentTypes = &entry;
      if (marker.Mark == RootRelationships) relationships = &entry;
    }
  }

  // OpenDocument and EPUB store their type, uncompressed, in "mimetype".
  if (mimetype && mimetype->Method == 0 && mimetype->CompressedSize <= 255 &&
      directory.ReadEntry(source, *mimetype, content, 255)) {
    while (!content.empty() && (content.back() == '\n' || content.back() == '\r'))
      content.pop_back();
    for (const MimetypeSpelling& spelling : MimetypeSpellings)
      if (content == spelling.Stored) return spelling.Registered;
    if (IsMimeName(content)) return content;
  }

  if ((markers & ContentTypes) && (markers & OfficeParts)) {
    // Inflated only until the main part's type has come.
    directory.ReadEntry(source, *contentTypes, content, ZipDirectory::MaxEntryBytes,
                        [](std::string_view types) { return !PackageOfMainPart(types).empty(); });
    if (const std::string_view mime = PackageOfMainPart(content); !mime.empty()) return mime;
    for (const OfficeFolder& folder : OfficeFolders)
      if (markers & folder.Part) return folder.Mime;
  }

  constexpr std::uint32_t XpsMarkers = ContentTypes | RootRelationships | DocumentSequence;
  if ((markers & XpsMarkers) == XpsMarkers) {
    directory.ReadEntry(source, *relationships, content, ZipDirectory::MaxEntryBytes,
                        [](std::string_view text) { return !FixedRepresentationOf(text).empty(); });
    if (const std::string_view mime = FixedRepresentationOf(content); !mime.empty()) return mime;
  }

  for (const ZipKind& kind : ZipKinds)
    if ((markers & kind.Markers) == kind.Markers) return kind.Mime;
  return "application/zip";
}

}  // namespace tarvolin::container
