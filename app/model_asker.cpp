#include "app/model_asker.h"

#include <QMetaObject>
#include <QObject>

#include "model/content_model.h"

namespace tarvolin {

std::optional<ModelAnswer> AskModel(const ModelBytes& bytes) {
  model::Sample sample = model::SampleOf(bytes.Head);
  sample.Size = bytes.Size;
  if (!bytes.Tail.empty()) sample.Tail = bytes.Tail;
  std::string failure;
  const model::Prediction prediction = model::Predict(sample, model::Mode::HighConfidence, failure);
  if (prediction.Type == nullptr) return std::nullopt;
  return ModelAnswer{std::string(prediction.Label), std::string(prediction.Type->Description),
                     std::string(prediction.Type->Mime), prediction.Score};
}

ModelAsker::ModelAsker(QObject& receiver, Answered answered)
    : receiver_(receiver), answered_(std::move(answered)) {}

ModelAsker::~ModelAsker() {
  {
    const std::lock_guard lock(guard_);
    stopping_ = true;
    next_.reset();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ModelAsker::Ask(ModelBytes bytes, std::uint64_t ticket) {
  {
    const std::lock_guard lock(guard_);
    next_.emplace(std::move(bytes), ticket);
  }
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
      // No thread to be had: the question goes unanswered.
      const std::lock_guard lock(guard_);
      next_.reset();
      return;
    }
  }
  wake_.notify_all();
}

void ModelAsker::Run() {
  for (;;) {
    std::pair<ModelBytes, std::uint64_t> question;
    {
      std::unique_lock lock(guard_);
      wake_.wait(lock, [this] { return stopping_ || next_.has_value(); });
      if (stopping_) return;
      question = std::move(*next_);
      next_.reset();
    }
    std::optional<ModelAnswer> answer;
    try {
      answer = AskModel(question.first);
    } catch (...) {
      // Anything the model throws (memory exhausted) costs its answer alone.
    }
    // Posted; the destructor joins this thread before the receiver goes.
    QMetaObject::invokeMethod(
        &receiver_,
        [answered = answered_, ticket = question.second, answer] { answered(ticket, answer); },
        Qt::QueuedConnection);
  }
}

}  // namespace tarvolin
