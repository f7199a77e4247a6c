#include "verdict/binary_structure.h"

#include <array>

#include "verdict/asf_streams.h"
#include "verdict/creative_voice.h"
#include "verdict/cursor_directory.h"
#include "verdict/der_object.h"
#include "verdict/font_directory.h"
#include "verdict/gdbm_header.h"
#include "verdict/icc_profile.h"
#include "verdict/lotus_worksheet.h"
#include "verdict/matroska_tracks.h"
#include "verdict/mpeg_audio_frames.h"
#include "verdict/object_file.h"
#include "verdict/openpgp_packet.h"
#include "verdict/pcl_job.h"
#include "verdict/sgi_image.h"
#include "verdict/stl_model.h"
#include "verdict/terminfo_entry.h"

namespace tarvolin::verdict {

namespace {

using TypeOf = std::string_view (*)(const ByteView&);

// A check of one format that answers yes or no, as one that names its type.
template <bool (*Holds)(const ByteView&), const std::string_view& Type>
std::string_view TypeIf(const ByteView& bytes) {
  return Holds(bytes) ? Type : std::string_view();
}

bool HoldsTrueTypeCollection(const ByteView& bytes) { return HoldsFontCollection(bytes.Bytes()); }

constexpr std::string_view TerminfoType = "application/x-terminfo";
constexpr std::string_view GdbmType = "application/x-gdbm";
constexpr std::string_view StlType = "model/stl";
constexpr std::string_view IccType = "application/vnd.iccprofile";
constexpr std::string_view MachType = "application/x-mach-o";
constexpr std::string_view CoffType = "application/x-coff";
constexpr std::string_view LotusType = "application/vnd.lotus-1-2-3";
constexpr std::string_view CursorType = "image/x-win-bitmap";
constexpr std::string_view CollectionType = "font/collection";
constexpr std::string_view SgiType = "image/x-sgi";
constexpr std::string_view VoiceType = "audio/x-voc";
constexpr std::string_view LayerTwoType = "audio/mp2";
constexpr std::string_view WindowsMediaAudioType = "audio/x-ms-wma";
constexpr std::string_view PclType = "application/vnd.hp-pcl";

struct StructureRow {
  TypeOf Type;
  // The database's other name for the same kind, which a name may choose.
  std::string_view SameKind;
  Confidence Sure;
};

// First match wins. Likely where the structure is short or another format
// may share it, or where the name may rightly claim a near kind (an .mkv of
// sound alone).
constexpr std::array StructureRows{
    // OpenPGP's packets: a keyring, a signature, an encrypted message.
    StructureRow{OpenPgpType, "", Confidence::Likely},
    // DER: an X.509 certificate (.der, .crt: the database's older name) or
    // a PKCS #12 bundle.
    StructureRow{DerObjectType, "application/x-x509-ca-cert", Confidence::Certain},
    // A compiled terminal description: magic 0432 or 01036 and its counts.
    StructureRow{TypeIf<HoldsTerminfoEntry, TerminfoType>, "", Confidence::Certain},
    // A GNU dbm database's header in its writer's byte order.
    StructureRow{TypeIf<HoldsGdbmHeader, GdbmType>, "", Confidence::Certain},
    // An ICC profile, whose size may read as any other signature.
    StructureRow{TypeIf<HoldsIccProfile, IccType>, "", Confidence::Certain},
    // A Mach-O file; a COFF object, which has no magic.
    StructureRow{TypeIf<HoldsMachHeader, MachType>, "", Confidence::Certain},
    StructureRow{TypeIf<HoldsCoffObject, CoffType>, "", Confidence::Likely},
    // A TrueType collection, which the database takes for one font.
    StructureRow{TypeIf<HoldsTrueTypeCollection, CollectionType>, "", Confidence::Certain},
    // Creative Voice, with its header's check word.
    StructureRow{TypeIf<HoldsCreativeVoice, VoiceType>, "", Confidence::Certain},
    // Lotus 1-2-3's record stream and a Windows cursor's directory both
    // begin 00 00 02 00.
    StructureRow{TypeIf<HoldsLotusWorksheet, LotusType>, "", Confidence::Likely},
    StructureRow{TypeIf<HoldsCursorDirectory, CursorType>, "", Confidence::Certain},
    // HP PCL: its reset, or a PJL job that enters PCL.
    StructureRow{TypeIf<HoldsPclJob, PclType>, "", Confidence::Certain},
    // Binary STL: the triangles' count makes the file's length.
    StructureRow{TypeIf<HoldsBinaryStl, StlType>, "", Confidence::Certain},
    // An SGI image's two bytes of magic and its sizes.
    StructureRow{TypeIf<HoldsSgiImage, SgiType>, "", Confidence::Likely},
    // MPEG audio frames of layer II, which the database calls MP3.
    StructureRow{TypeIf<HoldsMpegLayerTwoFrames, LayerTwoType>, "", Confidence::Likely},
    // ASF and Matroska by the kinds of their streams and tracks.
    StructureRow{TypeIf<HoldsAudioOnlyAsf, WindowsMediaAudioType>, "", Confidence::Likely},
    StructureRow{MatroskaTracksType, "", Confidence::Likely},
};

struct TypeWords {
  std::string_view Mime;
  std::string_view Description;
};

constexpr std::array TypesTheDatabaseLacks{
    TypeWords{TerminfoType, "compiled terminfo entry"},
    TypeWords{MachType, "Mach-O object, program or library"},
    TypeWords{CoffType, "COFF object file"},
};

}  // namespace

std::optional<StructureKind> StructureKindOf(const ByteView& bytes) {
  if (bytes.Size() == 0) return std::nullopt;
  for (const StructureRow& row : StructureRows) {
    const std::string_view type = row.Type(bytes);
    if (!type.empty()) return StructureKind{type, row.SameKind, row.Sure};
  }
  return std::nullopt;
}

std::string_view DescribeStructureType(std::string_view mime) {
  for (const TypeWords& words : TypesTheDatabaseLacks) {
    if (words.Mime == mime) return words.Description;
  }
  return {};
}

}  // namespace tarvolin::verdict
