#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The type an editor's mode line names: "-*- shell-script -*-" or
// "-*- mode: perl; coding: utf-8 -*-" on the first line, or on the second
// where the first is a "#!" line, as the editor reads it. The author's own
// word on the language; empty where the head has none, or it names a mode
// that is no language of the shared MIME database ("text", "conf").
std::string_view ModeLineType(std::string_view head);

}  // namespace tarvolin::verdict
