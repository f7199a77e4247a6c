#include "container/identify_container.h"

#include "container/compound_kinds.h"
#include "container/container_types.h"
#include "container/tar_header.h"
#include "container/zip_kinds.h"

namespace tarvolin::container {

namespace {

// A local file header, or the end record of an empty ZIP.
constexpr std::string_view ZipLocalSignature{"PK\x03\x04", 4};
constexpr std::string_view ZipEmptySignature{"PK\x05\x06", 4};
constexpr std::string_view CompoundSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

}  // namespace

const ContainerVerdict& ContainerReader::Identify(ByteSource& source) {
  ContainerVerdict& verdict = verdict_;
  verdict.Mime.clear();
  verdict.Description = {};
  verdict.Parent = {};
  verdict.Problem.clear();
  const std::string_view head = source.Head();

  if (head.starts_with(ZipLocalSignature) || head.starts_with(ZipEmptySignature)) {
    if (zip_.Read(source)) {
      verdict.Mime = NameZip(source, zip_, content_);
      verdict.Problem = zip_.Problem();
    } else {
      verdict.Mime = "application/zip";
      verdict.Problem = "no central directory: the file is cut short or is no ZIP";
    }
  } else if (head.starts_with(CompoundSignature)) {
    if (!compound_.Read(source)) return verdict;
    verdict.Mime = NameCompoundFile(compound_);
    verdict.Problem = compound_.Problem();
  } else if (IsTarHeader(head)) {
    verdict.Mime = "application/x-tar";
  } else {
    return verdict;
  }

  if (const ContainerType* type = FindContainerType(verdict.Mime)) {
    verdict.Description = type->Description;
    verdict.Parent = type->Parent;
  }
  return verdict;
}

}  // namespace tarvolin::container
