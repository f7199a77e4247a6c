#pragma once

#include <span>
#include <string_view>

namespace tarvolin::verdict {

// A kind of file a name gives where the shared MIME database gives none.
struct NamedKind {
  std::string_view Mime;
  std::string_view Description;
  bool Text = true;  // the kind's files are text
};

// The kind of a whole name that neither the database nor the knowledge base
// of endings types ("Dockerfile", "Jenkinsfile", "Gemfile"); null for others.
const NamedKind* KindOfWholeName(std::string_view name);

// An ending of the knowledge base of content types, and the kind it names.
struct EndingKind {
  std::string_view Ending;  // lower case, without the dot
  NamedKind Kind;
};

// The kinds the knowledge base gives the name's last ending ("zig" for
// "build.zig"), in its order, or a table of ours for configuration files
// (".conf"); empty when neither names any. An ending may stand
// for two kinds, one text and one binary (".ts": TypeScript or an MPEG
// transport stream).
std::span<const EndingKind> KindsOfEnding(std::string_view name);

// The kind of our own table of endings the knowledge base lacks or types
// only as text ("gemspec", "cmd"; lower case, without the dot); null for
// others.
const NamedKind* KindOfOwnEnding(std::string_view ending);

// An MPEG transport stream's packets: a sync byte 0x47 every 188 bytes, at
// each packet the head holds (three at least).
bool HoldsTransportStream(std::string_view head);

}  // namespace tarvolin::verdict
