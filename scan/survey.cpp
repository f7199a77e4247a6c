/*
 * Gathers statistics over reports: totals by type, group, size and year, bounded lists of notable
 * files, and files that share a digest. Count files one report under each of these, choosing the
 * group through the ordered rules of GroupRules. Merge folds a second survey into this one and
 * empties its lists and strings on the way. Settle then puts the lists and the paths of each
 * digest in their final order and length, which AlikeGroups relies on to break ties.
 */
#include "scan/survey.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace tarvolin::scan {

namespace {

// Indexed by the value of TypeGroup, so names and enumerators must change order together.
// SurveyData writes groups by the same index, so a new order also changes what texts already
// written mean.
constexpr std::array<std::string_view, TypeGroups> GroupNames{
    "images", "audio", "video", "documents", "archives", "code", "programs", "other"};

// Types by their MIME name, in order, first match wins: a name that ends
// with "*" is a prefix, one that begins with it a suffix. The media types' own top-level names come
// last, so that the exceptions above them (an image's archive, a text's program) hold.
struct GroupRule {
  std::string_view Mime;
  TypeGroup Group;
};
constexpr GroupRule GroupRules[] = {
    // Documents: office formats, page descriptions, e-books, mail.
    {"application/pdf", TypeGroup::Documents},
    {"application/postscript", TypeGroup::Documents},
    {"application/rtf", TypeGroup::Documents},
    {"application/msword*", TypeGroup::Documents},
    {"application/vnd.ms-word*", TypeGroup::Documents},
    {"application/vnd.ms-excel*", TypeGroup::Documents},
    {"application/vnd.ms-powerpoint*", TypeGroup::Documents},
    {"application/vnd.ms-outlook", TypeGroup::Documents},
    {"application/vnd.ms-publisher", TypeGroup::Documents},
    {"application/vnd.visio", TypeGroup::Documents},
    {"application/vnd.ms-works", TypeGroup::Documents},
    {"application/vnd.openxmlformats-officedocument.*", TypeGroup::Documents},
    {"application/vnd.oasis.opendocument.*", TypeGroup::Documents},
    {"application/epub+zip", TypeGroup::Documents},
    {"application/x-mobipocket-ebook", TypeGroup::Documents},
    {"message/*", TypeGroup::Documents},
    {"text/plain", TypeGroup::Documents},
    {"text/markdown", TypeGroup::Documents},
    {"text/html", TypeGroup::Documents},
    {"text/csv", TypeGroup::Documents},
    {"text/rtf", TypeGroup::Documents},
    // Archives and compressed streams.
    {"application/zip", TypeGroup::Archives},
    {"application/x-tar", TypeGroup::Archives},
    {"application/x-compressed-tar", TypeGroup::Archives},
    {"*-compressed-tar", TypeGroup::Archives},
    {"application/gzip", TypeGroup::Archives},
    {"application/x-bzip*", TypeGroup::Archives},
    {"application/x-xz", TypeGroup::Archives},
    {"application/zstd", TypeGroup::Archives},
    {"application/x-lzip", TypeGroup::Archives},
    {"application/x-lz4", TypeGroup::Archives},
    {"application/x-7z-compressed", TypeGroup::Archives},
    {"application/vnd.ms-cab-compressed", TypeGroup::Archives},
    {"application/vnd.rar", TypeGroup::Archives},
    {"application/x-rar*", TypeGroup::Archives},
    {"application/x-cpio", TypeGroup::Archives},
    {"application/x-archive", TypeGroup::Archives},
    {"application/x-iso9660-image", TypeGroup::Archives},
    {"application/vnd.debian.binary-package", TypeGroup::Archives},
    {"application/x-rpm", TypeGroup::Archives},
    {"application/x-java-archive", TypeGroup::Archives},
    {"application/x-wheel+zip", TypeGroup::Archives},
    {"application/x-python-egg", TypeGroup::Archives},
    {"application/x-java-web-archive", TypeGroup::Archives},
    {"application/x-java-enterprise-archive", TypeGroup::Archives},
    {"application/x-nupkg", TypeGroup::Archives},
    {"application/vsix", TypeGroup::Archives},
    {"application/x-xpinstall", TypeGroup::Archives},
    {"application/x-android-app-bundle", TypeGroup::Archives},
    // Programs: executables, libraries, installers, bytecode.
    {"application/x-executable", TypeGroup::Programs},
    {"application/x-pie-executable", TypeGroup::Programs},
    {"application/x-sharedlib", TypeGroup::Programs},
    {"application/x-object", TypeGroup::Programs},
    {"application/x-ms-dos-executable", TypeGroup::Programs},
    {"application/x-dosexec", TypeGroup::Programs},
    {"application/x-ms-ne-executable", TypeGroup::Programs},
    {"application/x-mach-binary", TypeGroup::Programs},
    {"application/x-elf", TypeGroup::Programs},
    {"application/x-msdownload", TypeGroup::Programs},
    {"application/vnd.microsoft.portable-executable", TypeGroup::Programs},
    {"application/x-msi", TypeGroup::Programs},
    {"application/vnd.android.package-archive", TypeGroup::Programs},
    {"application/x-java", TypeGroup::Programs},
    {"application/x-python-bytecode", TypeGroup::Programs},
    // Code: scripts and sources, which the database files under text or
    // under application.
    {"application/x-shellscript", TypeGroup::Code},
    {"application/x-perl", TypeGroup::Code},
    {"application/x-php", TypeGroup::Code},
    {"application/x-ruby", TypeGroup::Code},
    {"application/x-awk", TypeGroup::Code},
    {"application/x-csh", TypeGroup::Code},
    {"application/x-m4", TypeGroup::Code},
    {"application/sql", TypeGroup::Code},
    {"application/javascript", TypeGroup::Code},
    {"application/json", TypeGroup::Code},
    {"application/xml", TypeGroup::Code},
    {"text/*", TypeGroup::Code},
    {"image/*", TypeGroup::Images},
    {"audio/*", TypeGroup::Audio},
    {"video/*", TypeGroup::Video},
};

bool Matches(std::string_view rule, std::string_view mime) {
  // A star counts only at one end, the front being tested first. "*-compressed-tar" takes
  // "application/x-xz-compressed-tar", and "application/x-bzip*" takes "application/x-bzip2".
  if (rule.starts_with('*')) return mime.ends_with(rule.substr(1));
  if (rule.ends_with('*')) return mime.starts_with(rule.substr(0, rule.size() - 1));
  return mime == rule;
}

std::size_t SizeBucket(std::uint64_t size) {
  // upper_bound finds the first bound greater than the size, so a size equal to a bound goes into
  // the next bucket: 0 gives 0, 1023 gives 1, 1024 gives 2. From 1073741824 on no bound is greater
  // and the result is 8, the last index of Sizes.
  return static_cast<std::size_t>(std::upper_bound(SizeBounds.begin(), SizeBounds.end(), size) -
                                  SizeBounds.begin());
}

int YearOf(std::int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  // A time whose year doesn't fit the calendar fields is counted under year 0.
  if (gmtime_r(&time, &parts) == nullptr) return 0;
  return parts.tm_year + 1900;
}

template <typename Entry>
void SortByPath(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.Path < b.Path; });
}

}  // namespace

std::string_view NameOf(TypeGroup group) { return GroupNames[static_cast<std::size_t>(group)]; }

TypeGroup GroupOf(std::string_view mime) {
  for (const GroupRule& rule : GroupRules)
    if (Matches(rule.Mime, mime)) return rule.Group;
  // An empty name ends here too, since no rule matches it.
  return TypeGroup::Other;
}

template <typename Entry>
void FirstByPath<Entry>::Add(Entry entry) {
  // Total goes on counting entries that Settle drops. Dropping them loses nothing: ListLimit
  // entries before them by path are already held, and later ones can only push them further back.
  // Kept grows to 2000 entries, is cut to 1000, and grows again.
  ++Total;
  Kept.push_back(std::move(entry));
  // Trimmed now and then, so that holding the first ListLimit costs a
  // sort every ListLimit entries.
  if (Kept.size() >= 2 * Survey::ListLimit) Settle();
}

template <typename Entry>
void FirstByPath<Entry>::Merge(FirstByPath&& other) {
  // Total is added on its own because the other list may have counted more entries than it still
  // holds.
  Total += other.Total;
  std::move(other.Kept.begin(), other.Kept.end(), std::back_inserter(Kept));
  Settle();
}

template <typename Entry>
void FirstByPath<Entry>::Settle() {
  SortByPath(Kept);
  if (Kept.size() > Survey::ListLimit) Kept.resize(Survey::ListLimit);
}

void Survey::Count(const FileReport& report, bool member) {
  ++Files;
  if (member) ++Members;
  if (!report.Analysed()) {
    std::string reason = report.Failed()                    ? report.Error
                         : report.End == Outcome::Directory ? std::string("Is a directory")
                                                            : std::string("File doesn't exist");
    Failures.Add({report.Path, std::move(reason)});
    // A report that was not analysed counts in Files, and in Members if it is one, but has no part
    // in the types, groups, sizes, years or digests below.
    return;
  }
  // No return here: the content was analysed, so the file is listed as a failure and still counted
  // under its type.
  if (!report.HashProblem.empty())
    Failures.Add({report.Path, "cannot be read to its end: " + report.HashProblem});
  const std::string& mime = report.Container.Found() ? report.Container.Mime : report.Type.Mime;
  // A container that was found takes precedence over the type. With neither, the file goes under
  // the empty key, while its group is still looked up by whatever name the type holds.
  Kind& kind = Types[report.Typed() || report.Container.Found() ? mime : std::string()];
  Kind& group = Groups[static_cast<std::size_t>(GroupOf(mime))];
  // The first file of a type supplies its description; the increment is part of the test, so later
  // files leave it alone.
  if (kind.Files++ == 0)
    kind.Description = report.Container.Found() ? report.Container.Description
                                                : std::string_view(report.Type.Description);
  ++group.Files;
  // Size and time count only for a report that has them, so Sizes and Years may sum to less than
  // the files counted by type.
  if (report.Stated) {
    kind.Bytes += report.Size;
    group.Bytes += report.Size;
    Bytes += report.Size;
    ++Sizes[SizeBucket(report.Size)];
    ++Years[YearOf(report.Modified)];
  }
  if (report.Type.Mismatch) {
    Mismatches.Add({report.Path, mime,
                    report.Header.empty() ? std::string() : report.Header.front(), report.Extension,
                    std::string(verdict::WitnessName(report.Type.MismatchBy))});
  }
  // A container whose members were not listed appears only if it has a problem. When both problems
  // are set, the one about the members is shown.
  if (report.MembersListed || (report.Container.Found() && !report.Container.Problem.empty())) {
    Containers.Add(
        {report.Path, mime, report.Members,
         !report.MembersProblem.empty() ? report.MembersProblem : report.Container.Problem});
  }
  if (!report.Digest.empty()) {
    ++Hashed;
    Alike& alike = Digests[report.Digest];
    alike.Size = report.Size;
    // Files counts all the files with this digest, even once Paths is full: seven alike files give
    // Files 7 and five paths.
    ++alike.Files;
    if (alike.Paths.size() < PathsOfAlike) alike.Paths.push_back(report.Path);
  }
}

void Survey::Merge(Survey&& other) {
  Files += other.Files;
  Members += other.Members;
  Bytes += other.Bytes;
  for (auto& [mime, kind] : other.Types) {
    Kind& mine = Types[mime];
    // Must come before the counts are added: Files at 0 is what tells that this survey had not met
    // the type yet.
    if (mine.Files == 0) mine.Description = std::move(kind.Description);
    mine.Files += kind.Files;
    mine.Bytes += kind.Bytes;
  }
  // Descriptions are left out because Count sets none for a group.
  for (std::size_t k = 0; k < TypeGroups; ++k) {
    Groups[k].Files += other.Groups[k].Files;
    Groups[k].Bytes += other.Groups[k].Bytes;
  }
  for (std::size_t k = 0; k < SizeBuckets; ++k) Sizes[k] += other.Sizes[k];
  for (const auto& [year, count] : other.Years) Years[year] += count;
  Mismatches.Merge(std::move(other.Mismatches));
  Failures.Merge(std::move(other.Failures));
  Containers.Merge(std::move(other.Containers));
  Hashed += other.Hashed;
  for (auto& [digest, alike] : other.Digests) {
    Alike& mine = Digests[digest];
    mine.Size = alike.Size;
    mine.Files += alike.Files;
    // The paths of both sides are joined without a limit here, so the list can exceed PathsOfAlike
    // until Settle sorts and cuts it.
    for (std::string& path : alike.Paths) mine.Paths.push_back(std::move(path));
  }
}

void Survey::Settle() {
  // The lists are settled even if nothing was merged, since Add alone may leave up to 1999 entries
  // unsorted.
  Mismatches.Settle();
  Failures.Settle();
  Containers.Settle();
  for (auto& [digest, alike] : Digests) {
    std::sort(alike.Paths.begin(), alike.Paths.end());
    if (alike.Paths.size() > PathsOfAlike) alike.Paths.resize(PathsOfAlike);
  }
}

// The pointers lead into Digests, so they hold only while the survey lives and its entries are not
// removed. Call Settle first, so that the front path compared below is the least one held.
std::vector<const Survey::Alike*> Survey::AlikeGroups(std::size_t& total) const {
  std::vector<const Alike*> groups;
  for (const auto& [digest, alike] : Digests)
    if (alike.Files > 1) groups.push_back(&alike);
  // Taken before the cut to ListLimit, so the caller can tell how many groups were left out.
  total = groups.size();
  // One copy is needed and the others repeat it: three files of 10 MiB repeat 20 MiB.
  const auto repeated = [](const Alike* a) { return a->Size * (a->Files - 1); };
  std::sort(groups.begin(), groups.end(), [&](const Alike* a, const Alike* b) {
    if (repeated(a) != repeated(b)) return repeated(a) > repeated(b);
    return a->Paths.front() < b->Paths.front();
  });
  if (groups.size() > ListLimit) groups.resize(ListLimit);
  return groups;
}

// The header only declares the members of FirstByPath, so other sources link against these
// instantiations. A list of a new entry type needs its own line here, after the definitions above.
template struct FirstByPath<Survey::Mismatch>;
template struct FirstByPath<Survey::Failure>;
template struct FirstByPath<Survey::Container>;

}  // namespace tarvolin::scan
