#include "scan/json_record.h"

#include <string>

#include "scan/escape.h"

namespace tarvolin::scan {

namespace {

template <typename Rows>
void AppendJsonArray(std::string& out, const Rows& lines) {
  out += '[';
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += ", ";
    AppendJsonWindows1252(out, lines[i]);
  }
  out += ']';
}

void AppendJsonOrNull(std::string& out, std::string_view text) {
  if (text.empty()) {
    out += "null";
  } else {
    AppendJsonString(out, text);
  }
}

// {"mime": ..., "description": ..., "basis": "container"}, with the
// problem of a damaged directory when there is one; without its closing brace.
void AppendJsonType(std::string& out, const ContainerType& type) {
  out += "{\"mime\": ";
  AppendJsonString(out, type.Mime);
  out += ", \"description\": ";
  AppendJsonOrNull(out, type.Description);
  out += ", \"basis\": \"container\"";
  if (!type.Problem.empty()) {
    out += ", \"problem\": ";
    AppendJsonString(out, type.Problem);
  }
}

// The file's type as its verdict gives it, without the closing brace.
void AppendJsonVerdictType(std::string& out, const FileReport& report) {
  out += "{\"mime\": ";
  AppendJsonString(out, report.TypeMime);
  out += ", \"description\": ";
  AppendJsonOrNull(out, report.TypeDescription);
  out += ", \"basis\": \"";
  out += magic::BasisName(report.TypeBasis);
  out += '"';
}

// What a compressed file's start holds, with -z.
void AppendJsonInner(std::string& out, const CompressedContent& inner) {
  out += "{\"compression\": ";
  AppendJsonString(out, inner.Compression);
  out += ", \"header\": ";
  AppendJsonArray(out, inner.Header);
  out += ", \"id\": ";
  AppendJsonOrNull(out, inner.HeaderFormat ? inner.HeaderFormat->Id : "");
  out += ", \"mime\": ";
  AppendJsonOrNull(out, inner.HeaderFormat ? inner.HeaderFormat->Mime : "");
  out += ", \"type\": ";
  if (inner.Type.Found()) {
    AppendJsonType(out, inner.Type);
    out += '}';
  } else {
    out += "null";
  }
  out += ", \"problem\": ";
  AppendJsonOrNull(out, inner.Problem);
  out += '}';
}

}  // namespace

void AppendJson(std::string& out, const FileReport& report, const RecordStyle& style) {
  out += "{\"path\": ";
  // Each byte that is not UTF-8 becomes U+FFFD, as the contract says.
  AppendJsonString(out, report.Path);
  // A path that is not UTF-8 lost bytes above; its exact bytes follow.
  if (!IsValidUtf8(report.Path)) {
    out += ", \"path_base64\": \"";
    AppendBase64(out, report.Path);
    out += '"';
  }
  out += ", \"header\": ";
  AppendJsonArray(out, report.Header);
  out += ", \"extension\": ";
  AppendJsonWindows1252(out, report.Extension);
  out += ", \"dump\": ";
  if (style.Dump && !report.Dump.Sample().empty()) {
    AppendJsonDump(out, report.Dump.Sample());
  } else if (style.Dump) {
    AppendJsonArray(out, report.Dump);
  } else {
    out += "null";
  }
  out += ", \"error\": ";
  if (report.Error) {
    AppendJsonString(out, *report.Error);
  } else {
    out += "null";
  }
  out += ", \"id\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Id : "");
  out += ", \"weak\": ";
  out += report.HeaderFormat && report.HeaderFormat->Strength == Evidence::Weak ? "true" : "false";
  out += ", \"mime\": ";
  AppendJsonOrNull(out, report.HeaderFormat ? report.HeaderFormat->Mime : "");
  out += ", \"mismatch\": ";
  out += report.Mismatch ? "true" : "false";
  out += ", \"type\": ";
  if (report.Container.Found()) {
    AppendJsonType(out, report.Container);
    if (report.Uncompressed) {
      out += ", \"inner\": ";
      AppendJsonInner(out, report.Inner);
    }
    out += '}';
  } else if (report.Typed) {
    AppendJsonVerdictType(out, report);
    out += '}';
  } else {
    out += "null";
  }
  if (report.MembersListed) {
    out += ", \"members\": {\"count\": ";
    out += std::to_string(report.Members);
    out += ", \"problem\": ";
    AppendJsonOrNull(out, report.MembersProblem);
    out += '}';
  }
  {
    out += ", \"basis\": ";
    switch (report.MismatchBasis) {
      case FileReport::Basis::None:
        out += "null";
        break;
      case FileReport::Basis::Header:
        out += "\"header\"";
        break;
      case FileReport::Basis::Container:
        out += "\"container\"";
        break;
      case FileReport::Basis::Magic:
        out += "\"magic\"";
        break;
      case FileReport::Basis::Content:
        out += "\"content\"";
        break;
    }
  }
  if (report.MagicAsked) {
    out += ", \"magic\": ";
    if (report.Magic) {
      out += "{\"description\": ";
      AppendJsonString(out, report.Magic->Description);
      out += ", \"mime\": ";
      AppendJsonOrNull(out, report.Magic->Mime);
      out += '}';
    } else {
      out += "null";
    }
  }
  if (style.Hash != HashAlgorithm::None) {
    out += ", \"hash\": ";
    if (report.Digest.empty()) {
      out += "null";
    } else {
      out += "{\"";
      out += NameOf(style.Hash);
      out += "\": \"";
      out += report.Digest;
      out += "\"}";
    }
  }
  out += '}';
}

}  // namespace tarvolin::scan
