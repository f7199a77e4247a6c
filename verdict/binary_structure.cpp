#include "verdict/binary_structure.h"

#include <array>
#include <bit>
#include <cstdint>

#include "verdict/asf_streams.h"
#include "verdict/creative_voice.h"
#include "verdict/cursor_directory.h"
#include "verdict/dbase_table.h"
#include "verdict/der_object.h"
#include "verdict/font_directory.h"
#include "verdict/gdbm_header.h"
#include "verdict/gsm_frames.h"
#include "verdict/hdf5_superblock.h"
#include "verdict/htmlhelp_header.h"
#include "verdict/icc_profile.h"
#include "verdict/java_module.h"
#include "verdict/jng_header.h"
#include "verdict/lotus_worksheet.h"
#include "verdict/matlab_data.h"
#include "verdict/matroska_tracks.h"
#include "verdict/mpeg_audio_frames.h"
#include "verdict/netcdf_header.h"
#include "verdict/object_file.h"
#include "verdict/openpgp_packet.h"
#include "verdict/pcl_job.h"
#include "verdict/pkcs_object.h"
#include "verdict/python_bytecode.h"
#include "verdict/rpm_lead.h"
#include "verdict/sgi_image.h"
#include "verdict/stl_model.h"
#include "verdict/terminfo_entry.h"
#include "verdict/wasm_module.h"
#include "verdict/xwd_image.h"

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
constexpr std::string_view WasmType = "application/wasm";
constexpr std::string_view BytecodeType = "application/x-python-bytecode";
constexpr std::string_view NetcdfType = "application/x-netcdf";
constexpr std::string_view HtmlHelpType = "application/vnd.ms-htmlhelp";
constexpr std::string_view XwdType = "image/x-xwindowdump";
constexpr std::string_view DbaseType = "application/x-dbf";
constexpr std::string_view MatlabType = "application/x-matlab-data";
constexpr std::string_view JavaModuleType = "application/x-java-jmod";
constexpr std::string_view HdfType = "application/x-hdf";
constexpr std::string_view SourceRpmType = "application/x-source-rpm";
constexpr std::string_view JngType = "image/x-jng";
constexpr std::string_view GsmType = "audio/x-gsm";

// The bytes a file of a format may begin with: the gate that keeps the
// checks off every other file.
using FirstByte = bool (*)(unsigned);
constexpr bool AnyByte(unsigned /*byte*/) { return true; }
constexpr bool Zero(unsigned byte) { return byte == 0x00; }
// An old-format packet header of tags 1 to 7 or 14, or a new-format one of
// those or 18.
constexpr bool PacketTag(unsigned byte) {
  return (byte >= 0x84 && byte <= 0x9F) || (byte >= 0xB8 && byte <= 0xBB) ||
         (byte >= 0xC1 && byte <= 0xC7) || byte == 0xCE || byte == 0xD2;
}
constexpr bool Sequence(unsigned byte) { return byte == 0x30; }
constexpr bool TerminfoMagic(unsigned byte) { return byte == 0x1A || byte == 0x1E; }
constexpr bool GdbmMagic(unsigned byte) { return byte == 0x13 || (byte >= 0xCD && byte <= 0xD1); }
constexpr bool MachMagic(unsigned byte) {
  return byte == 0xFE || byte == 0xCE || byte == 0xCF || byte == 0xCA;
}
// The machine numbers' low bytes: i386, x86-64 and ARM64, ARM, Itanium.
constexpr bool CoffMachine(unsigned byte) {
  return byte == 0x4C || byte == 0x64 || byte == 0xC0 || byte == 0xC2 || byte == 0xC4 ||
         byte == 0x00;
}
constexpr bool LetterC(unsigned byte) { return byte == 'C'; }
constexpr bool LetterI(unsigned byte) { return byte == 'I'; }
constexpr bool LetterT(unsigned byte) { return byte == 't'; }
constexpr bool LetterJ(unsigned byte) { return byte == 'J'; }
constexpr bool LetterM(unsigned byte) { return byte == 'M'; }
constexpr bool DbaseVersion(unsigned byte) {
  return byte == 0x02 || byte == 0x03 || byte == 0x04 || byte == 0x05 || byte == 0x07 ||
         (byte >= 0x30 && byte <= 0x32) || byte == 0x43 || byte == 0x63 || byte == 0x83 ||
         byte == 0x8B || byte == 0x8E || byte == 0xCB || byte == 0xF5;
}
constexpr bool Escape(unsigned byte) { return byte == 0x1B; }
constexpr bool SgiMagic(unsigned byte) { return byte == 0x01; }
constexpr bool AsfGuid(unsigned byte) { return byte == 0x30; }
constexpr bool EbmlMagic(unsigned byte) { return byte == 0x1A; }
constexpr bool RpmMagic(unsigned byte) { return byte == 0xED; }
constexpr bool JngMagic(unsigned byte) { return byte == 0x8B; }
constexpr bool GsmSignature(unsigned byte) { return byte >> 4 == 0xD; }
// A frame's sync, or an ID3v2 tag before it.
constexpr bool FrameSync(unsigned byte) { return byte == 0xFF || byte == 'I'; }

struct StructureRow {
  FirstByte Begins;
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
    StructureRow{PacketTag, OpenPgpType, "", Confidence::Likely},
    // DER: an X.509 certificate (.der, .crt: the database's older name) or
    // a PKCS #12 bundle.
    StructureRow{Sequence, DerObjectType, "application/x-x509-ca-cert", Confidence::Certain},
    // A compiled terminal description: magic 0432 or 01036 and its counts.
    StructureRow{TerminfoMagic, TypeIf<HoldsTerminfoEntry, TerminfoType>, "", Confidence::Certain},
    // A GNU dbm database's header in its writer's byte order.
    StructureRow{GdbmMagic, TypeIf<HoldsGdbmHeader, GdbmType>, "", Confidence::Certain},
    // An ICC profile (of less than 16 MiB), whose size may read as any other
    // signature.
    StructureRow{Zero, TypeIf<HoldsIccProfile, IccType>, "", Confidence::Certain},
    // A Mach-O file; a COFF object, which has no magic.
    StructureRow{MachMagic, TypeIf<HoldsMachHeader, MachType>, "", Confidence::Certain},
    StructureRow{CoffMachine, TypeIf<HoldsCoffObject, CoffType>, "", Confidence::Likely},
    // A TrueType collection, which the database takes for one font.
    StructureRow{LetterT, TypeIf<HoldsTrueTypeCollection, CollectionType>, "", Confidence::Certain},
    // Creative Voice, with its header's check word.
    StructureRow{LetterC, TypeIf<HoldsCreativeVoice, VoiceType>, "", Confidence::Certain},
    // WebAssembly's binary module, which the database lacks.
    StructureRow{Zero, TypeIf<HoldsWasmModule, WasmType>, "", Confidence::Certain},
    // A compiled Python module of a release the database's one magic
    // number is not (its first byte is any).
    StructureRow{AnyByte, TypeIf<HoldsPythonBytecode, BytecodeType>, "", Confidence::Likely},
    // Formats whose signatures the database lacks: classic NetCDF, compiled
    // HTML Help, an X Window dump (its header of less than 16 MiB), a dBase
    // table.
    StructureRow{LetterC, TypeIf<HoldsNetcdfHeader, NetcdfType>, "", Confidence::Certain},
    StructureRow{LetterI, TypeIf<HoldsHtmlHelpHeader, HtmlHelpType>, "", Confidence::Certain},
    StructureRow{Zero, TypeIf<HoldsXwdImage, XwdType>, "", Confidence::Certain},
    StructureRow{DbaseVersion, TypeIf<HoldsDbaseTable, DbaseType>, "", Confidence::Likely},
    // A MATLAB MAT-file behind its text header; a JDK module, a ZIP behind
    // four bytes of its own.
    StructureRow{LetterM, TypeIf<HoldsMatlabData, MatlabType>, "", Confidence::Certain},
    StructureRow{LetterJ, TypeIf<HoldsJavaModule, JavaModuleType>, "", Confidence::Certain},
    // Lotus 1-2-3's record stream and a Windows cursor's directory both
    // begin 00 00 02 00.
    StructureRow{Zero, TypeIf<HoldsLotusWorksheet, LotusType>, "", Confidence::Likely},
    StructureRow{Zero, TypeIf<HoldsCursorDirectory, CursorType>, "", Confidence::Certain},
    // HP PCL: its reset, or a PJL job that enters PCL.
    StructureRow{Escape, TypeIf<HoldsPclJob, PclType>, "", Confidence::Certain},
    // Binary STL: the triangles' count makes the file's length (its
    // header's first byte is any).
    StructureRow{AnyByte, TypeIf<HoldsBinaryStl, StlType>, "", Confidence::Certain},
    // An SGI image's two bytes of magic and its sizes.
    StructureRow{SgiMagic, TypeIf<HoldsSgiImage, SgiType>, "", Confidence::Likely},
    // MPEG audio frames of layer II, which the database calls MP3.
    StructureRow{FrameSync, TypeIf<HoldsMpegLayerTwoFrames, LayerTwoType>, "", Confidence::Likely},
    // ASF and Matroska by the kinds of their streams and tracks.
    StructureRow{AsfGuid, TypeIf<HoldsAudioOnlyAsf, WindowsMediaAudioType>, "", Confidence::Likely},
    StructureRow{EbmlMagic, MatroskaTracksType, "", Confidence::Likely},
    // HDF5 behind a user block, where the database looks at the start alone
    // (a user block begins with any byte).
    StructureRow{AnyByte, TypeIf<HoldsHdf5Superblock, HdfType>, "", Confidence::Certain},
    // A source RPM, which the database's magic takes for a binary package.
    StructureRow{RpmMagic, TypeIf<HoldsSourceRpm, SourceRpmType>, "", Confidence::Certain},
    // PKCS keys, requests and messages in DER. Likely: a key is named .der
    // or .key as often as not.
    StructureRow{Sequence, PkcsObjectType, "", Confidence::Likely},
    // A JNG image, whose signature the database lacks.
    StructureRow{JngMagic, TypeIf<HoldsJngHeader, JngType>, "", Confidence::Certain},
    // GSM 06.10 frames, which have no header: likely, by their length and
    // each frame's first four bits.
    StructureRow{GsmSignature, TypeIf<HoldsGsmFrames, GsmType>, "", Confidence::Likely},
};

// For each first byte, the rows whose formats may begin with it, one bit
// a row in the table's order.
static_assert(StructureRows.size() <= 64);
constexpr std::array<std::uint64_t, 256> RowsByFirstByte = [] {
  std::array<std::uint64_t, 256> rows{};
  for (unsigned byte = 0; byte < rows.size(); ++byte) {
    for (std::size_t row = 0; row < StructureRows.size(); ++row) {
      if (StructureRows[row].Begins(byte)) rows[byte] |= std::uint64_t{1} << row;
    }
  }
  return rows;
}();

struct TypeWords {
  std::string_view Mime;
  std::string_view Description;
};

constexpr std::array TypesTheDatabaseLacks{
    TypeWords{TerminfoType, "compiled terminfo entry"},
    TypeWords{MachType, "Mach-O object, program or library"},
    TypeWords{CoffType, "COFF object file"},
    TypeWords{WasmType, "WebAssembly module"},
    TypeWords{MatlabType, "MATLAB MAT-file"},
    TypeWords{JavaModuleType, "Java module"},
};

}  // namespace

std::optional<StructureKind> StructureKindOf(const ByteView& bytes) {
  if (bytes.Size() == 0) return std::nullopt;
  for (std::uint64_t rows = RowsByFirstByte[bytes.Byte(0)]; rows != 0; rows &= rows - 1) {
    const StructureRow& row = StructureRows[static_cast<std::size_t>(std::countr_zero(rows))];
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
