#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class QObject;

namespace tarvolin {

// What the learned content model reads of a file: its first and last
// bytes, and its size.
struct ModelBytes {
  std::string Head;
  std::string Tail;
  std::uint64_t Size = 0;
};

// The learned model's answer on a file, as the window shows it.
struct ModelAnswer {
  std::string Label;
  std::string Description;
  std::string Mime;
  float Score = 0;
};

// Asks the learned model on a thread of its own, one file at a time, and
// hands each answer to Receiver's thread. The model reads only bytes held
// in memory, never a file, so a question always ends: the destructor waits
// for the one under way, and no thread outlives the window (the model's
// weights are the process's, and go with it).
class ModelAsker {
 public:
  using Answered = std::function<void(std::uint64_t ticket, std::optional<ModelAnswer>)>;
  ModelAsker(QObject& receiver, Answered answered);
  ~ModelAsker();
  ModelAsker(const ModelAsker&) = delete;
  ModelAsker& operator=(const ModelAsker&) = delete;

  // Asks about Bytes; a question not yet begun is replaced. Ticket comes
  // back with the answer.
  void Ask(ModelBytes bytes, std::uint64_t ticket);

 private:
  void Run();

  QObject& receiver_;
  Answered answered_;
  std::mutex guard_;
  std::condition_variable wake_;
  std::optional<std::pair<ModelBytes, std::uint64_t>> next_;
  bool stopping_ = false;
  std::thread thread_;  // started on the first question
};

// The model's answer on Bytes; empty where it has none (its weights missing).
std::optional<ModelAnswer> AskModel(const ModelBytes& bytes);

}  // namespace tarvolin
