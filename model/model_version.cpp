#include "model/model_version.h"

namespace tarvolin::model {

std::string_view ModelVersion() { return TARVOLIN_MODEL_NAME " (epoch " TARVOLIN_MODEL_EPOCH ")"; }

}  // namespace tarvolin::model
