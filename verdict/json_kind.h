#pragma once

#include <string_view>

namespace tarvolin::verdict {

// The kind of JSON document its top-level members name, as far as the head
// shows them: a Jupyter notebook ("nbformat", or "cells" holding cells), a
// GeoJSON feature or collection of them ("type"), a glTF model ("asset"
// with its "version"); empty for other JSON, and for text that is none. A
// member past the head is not seen: a notebook whose cells fill the head
// shows its first cell, not its "nbformat".
std::string_view KindOfJson(std::string_view head);

// Whether the head is JSON text: an object or an array, every token of it
// in JSON's syntax up to the head's end; with Whole (the head is all of the
// file), the value complete, with nothing but blanks after it.
bool HoldsJson(std::string_view head, bool whole);

}  // namespace tarvolin::verdict
