#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The type of a PEM text (RFC 7468) by the label of its first line,
// "-----BEGIN PRIVATE KEY-----", for the labels whose kind the shared MIME
// database lists but has no magic for; empty for any other head.
std::string_view PemLabelType(std::string_view head);

}  // namespace tarvolin::verdict
