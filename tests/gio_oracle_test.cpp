// The compiled matcher over the system's database against GIO's own guess
// from data alone, which reads the same database: the type must be the same
// on every buffer. No difference is known, so none is allowed.

#include <fcntl.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "magic/content_sniffer.h"
#include "magic/database_magic.h"

namespace tarvolin::magic {
namespace {

// The run's head: what the scan hands the matcher.
constexpr std::size_t HeadLength = 4096;

std::string GioGuess(std::string_view data) {
  gboolean uncertain = FALSE;
  // A real pointer even for no bytes: GIO tells no data from empty data.
  static const guchar nothing = 0;
  const auto* bytes = data.empty() ? &nothing : reinterpret_cast<const guchar*>(data.data());
  gchar* type = g_content_type_guess(nullptr, bytes, data.size(), &uncertain);
  std::string result(type);
  g_free(type);
  return result;
}

// Counts the buffers and reports the first few that differ.
class Comparison {
 public:
  void Check(std::string_view data, std::string_view what) {
    ++buffers_;
    const std::string_view ours = ContentSniffer::System().Sniff(data);
    const std::string theirs = GioGuess(data);
    if (ours == theirs) return;
    if (++differences_ <= 20) ADD_FAILURE() << what << ": ours " << ours << ", GIO's " << theirs;
  }
  int Buffers() const { return buffers_; }
  int Differences() const { return differences_; }

 private:
  int buffers_ = 0;
  int differences_ = 0;
};

// One buffer for a chain of rules from a top-level rule down to a leaf: each
// value written at the first (or last) offset it may sit at, over a filler.
std::string BufferFor(const DatabaseMagic& magic, const std::vector<std::uint32_t>& path,
                      bool lastOffset, char filler) {
  std::string data;
  for (const std::uint32_t index : path) {
    const MagicRule& rule = magic.Rule(index);
    const std::size_t at =
        rule.Start + (lastOffset && rule.RangeLength > 0 ? rule.RangeLength - 1 : 0);
    if (data.size() < at + rule.ValueLength) data.resize(at + rule.ValueLength, filler);
    const std::string_view value = magic.Value(rule);
    const std::string_view mask = magic.Mask(rule);
    for (std::size_t i = 0; i < value.size(); ++i) {
      const auto keep = static_cast<unsigned char>(mask.empty() ? '\xFF' : mask[i]);
      data[at + i] = static_cast<char>((static_cast<unsigned char>(data[at + i]) & ~keep) |
                                       (static_cast<unsigned char>(value[i]) & keep));
    }
  }
  return data;
}

template <typename Each>
void ForEachPath(const DatabaseMagic& magic, std::uint32_t index, std::vector<std::uint32_t>& path,
                 Each each) {
  path.push_back(index);
  const MagicRule& rule = magic.Rule(index);
  if (rule.Descendants == 0) each(path);
  const std::uint32_t end = index + 1 + rule.Descendants;
  for (std::uint32_t child = index + 1; child < end; child += 1 + magic.Rule(child).Descendants)
    ForEachPath(magic, child, path, each);
  path.pop_back();
}

TEST(GioOracleTest, AgreesOnABufferForEveryRulePathAndItsNearMisses) {
  const DatabaseMagic& magic = ContentSniffer::System().Magic();
  if (magic.Matches().empty()) GTEST_SKIP() << "no shared MIME database on this system";
  Comparison comparison;
  std::vector<std::uint32_t> path;
  for (const MagicMatch& match : magic.Matches()) {
    for (std::uint32_t root = match.FirstRule; root < match.EndRule;
         root += 1 + magic.Rule(root).Descendants) {
      ForEachPath(magic, root, path, [&](const std::vector<std::uint32_t>& rules) {
        for (const bool last : {false, true}) {
          for (const char filler : {'\0', ' ', 'x'}) {
            std::string data = BufferFor(magic, rules, last, filler);
            const std::string what = match.Type + (last ? " (last offsets)" : "");
            comparison.Check(data, what);
            // The buffer cut one byte short, and with its last byte changed.
            if (!data.empty()) {
              comparison.Check(std::string_view(data).substr(0, data.size() - 1),
                               what + " cut short");
              data.back() = static_cast<char>(data.back() ^ 0x20);
              comparison.Check(data, what + " changed");
            }
          }
        }
      });
    }
  }
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " buffers";
}

TEST(GioOracleTest, AgreesOnTextWithEveryControlCharacterAnywhere) {
  Comparison comparison;
  const std::string text = "Some plain words, then more of them.\n";
  std::string base;
  while (base.size() < 300) base += text;
  comparison.Check("", "no bytes");
  for (int c = 0; c < 0x100; ++c) {
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{60}, std::size_t{127}, std::size_t{128}, std::size_t{250}}) {
      std::string data = base;
      data[at] = static_cast<char>(c);
      comparison.Check(data, "byte " + std::to_string(c) + " at " + std::to_string(at));
      // After a form feed in the first 128 bytes the whole buffer is tested.
      data[5] = '\f';
      comparison.Check(
          data, "byte " + std::to_string(c) + " at " + std::to_string(at) + " after a form feed");
    }
  }
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " buffers";
}

// The start of a file, as the scan reads it; nothing when it cannot be read.
std::optional<std::string> Head(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  std::string head(HeadLength, '\0');
  const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
  ::close(fd);
  if (got < 0) return std::nullopt;
  head.resize(static_cast<std::size_t>(got));
  return head;
}

TEST(GioOracleTest, AgreesOnTheHeadsOfThousandsOfTheSystemsFiles) {
  Comparison comparison;
  // Every 37th regular file of /usr and every one of /etc, as the
  // directories list them.
  int seen = 0;
  for (const auto& [root, stride] : {std::pair{"/usr", 37}, std::pair{"/etc", 1}}) {
    std::error_code error;
    for (auto entry = std::filesystem::recursive_directory_iterator(
             root, std::filesystem::directory_options::skip_permission_denied, error);
         !error && entry != std::filesystem::recursive_directory_iterator();
         entry.increment(error)) {
      if (!entry->is_regular_file(error) || entry->is_symlink(error)) continue;
      if (++seen % stride != 0) continue;
      if (const auto head = Head(entry->path())) comparison.Check(*head, entry->path().string());
    }
  }
  EXPECT_GE(comparison.Buffers(), 3000);
  EXPECT_EQ(comparison.Differences(), 0) << "of " << comparison.Buffers() << " files";
}

}  // namespace
}  // namespace tarvolin::magic
