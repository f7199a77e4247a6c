#pragma once

#include <string_view>

namespace tarvolin::model {

// The vendored model by its published name and the training epoch its
// metadata gives: "standard_v3_3 (epoch 91)". A survey records it beside
// the other witnesses' versions wherever the model was asked.
std::string_view ModelVersion();

}  // namespace tarvolin::model
