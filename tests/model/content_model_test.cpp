/*
 * Checks the content model against a file of reference answers and against hand-made edge cases.
 * Content goes through SampleOf, and then either straight to Predict, which yields a label, a
 * score and a reason, or to MakeTokens, whose tokens feed the two evaluators. The remaining tests
 * cover the steps around the network: cutting the input, answering for content too short for it,
 * parsing the weights, and looking up labels in the knowledge base.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/content_model.h"

namespace tarvolin::model {
namespace {

// One line of the reference file. ModelLabel is what the network itself says, Label the final
// answer for the mode, and Reason the name of the cause when the two differ.
struct OracleCase {
  Mode PredictionMode;
  std::string ModelLabel;
  std::string Label;
  std::string Reason;
  float Score;
  std::string Content;
};

// Two digits make one byte, so "4a6f" gives 0x4a and 0x6f. An odd last digit is dropped, empty
// input gives an empty string, and a pair that does not start with a hex digit makes stoi throw.
std::string FromHex(const std::string& hex) {
  std::string bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

// Reads six fields divided by tabs from each line: mode, model label, label, reason, score and the
// content in hex. A file that cannot be opened gives an empty list, not an error.
std::vector<OracleCase> ReadOracle() {
  std::ifstream in(TARVOLIN_MODEL_ORACLE);
  std::vector<OracleCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string mode, model_label, label, reason, score, hex;
    std::getline(fields, mode, '\t');
    std::getline(fields, model_label, '\t');
    std::getline(fields, label, '\t');
    std::getline(fields, reason, '\t');
    std::getline(fields, score, '\t');
    std::getline(fields, hex, '\t');
    const Mode parsed = mode == "high_confidence"     ? Mode::HighConfidence
                        : mode == "medium_confidence" ? Mode::MediumConfidence
                                                      : Mode::BestGuess;
    // An unknown mode falls through to BestGuess above, and this check reports it. It has to be an
    // EXPECT, as the ASSERT macros return without a value and so do not compile in a function that
    // returns one.
    EXPECT_TRUE(parsed != Mode::BestGuess || mode == "best_guess") << mode;
    cases.push_back({parsed, model_label, label, reason, std::stof(score), FromHex(hex)});
  }
  return cases;
}

// Every answer of the model's authors, in each mode: the network's label,
// the answer, why they differ, and the score within 1e-4.
TEST(ContentModel, GivesTheAuthorsAnswerForEveryReferenceContent) {
  const std::vector<OracleCase> cases = ReadOracle();
  ASSERT_FALSE(cases.empty()) << "no reference answers in " << TARVOLIN_MODEL_ORACLE;
  float largest_error = 0;
  for (const OracleCase& expected : cases) {
    std::string failure;
    const Prediction got = Predict(SampleOf(expected.Content), expected.PredictionMode, failure);
    // Predict reports errors through this string, and an empty one means success. Nothing in the
    // prediction is worth comparing otherwise, so the test stops here.
    ASSERT_EQ(failure, "");
    const std::string name = "a content of " + std::to_string(expected.Content.size()) +
                             " bytes in mode " +
                             std::to_string(static_cast<int>(expected.PredictionMode));
    EXPECT_EQ(got.ModelLabel, expected.ModelLabel) << name;
    EXPECT_EQ(got.Label, expected.Label) << name;
    EXPECT_EQ(OverwriteName(got.Reason), expected.Reason) << name;
    EXPECT_NEAR(got.Score, expected.Score, 1e-4) << name;
    // Asserted, not just expected, because the next line reads through the pointer.
    ASSERT_NE(got.Type, nullptr) << name;
    EXPECT_EQ(got.Type->Label, got.Label) << name;
    largest_error = std::max(largest_error, std::fabs(got.Score - expected.Score));
  }
  RecordProperty("largest_score_error", std::to_string(largest_error));
  std::cout << cases.size() << " reference answers, largest score error " << largest_error << "\n";
}

// The plain evaluator computes what the graph states: it must give the
// fast one's scores on a few reference contents (it takes seconds under the
// sanitizers; the fuzz target's corpus tries more).
TEST(ContentModel, PlainEvaluatorAgreesWithTheFastOne) {
  std::string failure;
  const Network* network = Network::Shared(failure);
  ASSERT_NE(network, nullptr) << failure;
  const Weights* weights = InstalledWeights(failure);
  ASSERT_NE(weights, nullptr) << failure;
  const std::vector<OracleCase> cases = ReadOracle();
  // Both buffers have one score per label before the evaluators write into them.
  std::vector<float> fast(network->Labels());
  std::vector<float> plain(network->Labels());
  // Takes rows 0, 47, 94 and so on, which keeps the slow evaluator's share small; a list of 100
  // rows would give three comparisons.
  for (std::size_t i = 0; i < cases.size(); i += 47) {
    const TokenArray tokens = MakeTokens(SampleOf(cases[i].Content));
    network->Evaluate(tokens, fast);
    EvaluatePlainly(*weights, tokens, plain);
    for (std::size_t l = 0; l < fast.size(); ++l) ASSERT_NEAR(fast[l], plain[l], 2e-5) << i;
  }
}

TEST(ContentModel, CutsItsInputFromBothEndsWithoutWhitespace) {
  const auto pad = static_cast<std::uint16_t>(Settings.PaddingToken);
  // A short file: both ends are the whole file, each stripped on its side.
  const TokenArray small = MakeTokens(SampleOf(" \t\r\nab\v\f "));
  // Nine bytes went in. Without the four leading blanks, five remain and fill tokens 0 to 4,
  // trailing whitespace included. Without the three trailing ones, six remain and sit at the far
  // end, in tokens 2042 to 2047, leading whitespace included. Padding fills the middle.
  EXPECT_EQ(small[0], 'a');
  EXPECT_EQ(small[1], 'b');
  EXPECT_EQ(small[2], '\v');
  EXPECT_EQ(small[8], pad);
  EXPECT_EQ(small[1023], pad);
  EXPECT_EQ(small[2047 - 6], pad);
  EXPECT_EQ(small[2047 - 5], ' ');
  EXPECT_EQ(small[2047 - 1], 'a');
  EXPECT_EQ(small[2047], 'b');

  // A long one: 1,024 bytes from each end, the blocks of 4,096 apart.
  std::string large(10000, 'x');
  // Both replacements keep the length at 10,000, with two newlines to strip in front and one at
  // the end.
  large.replace(0, 3, "\n\nA");
  large.replace(10000 - 2, 2, "Z\n");
  const TokenArray tokens = MakeTokens(SampleOf(large));
  EXPECT_EQ(tokens[0], 'A');
  EXPECT_EQ(tokens[1023], 'x');
  EXPECT_EQ(tokens[2047], 'Z');
  // After stripping, the blocks still hold 4,094 and 4,095 bytes, more than the 1,024 taken from
  // each, so no padding is needed.
  EXPECT_EQ(std::count(tokens.begin(), tokens.end(), pad), 0);

  // Whitespace stripped within the block only: a block all whitespace
  // leaves the start padded even though the file goes on.
  std::string spaced(4096, ' ');
  // That makes 6,096 bytes. The first 4,096 are all spaces and strip to nothing, while the last
  // 4,096 are 2,096 spaces and then the 2,000 letters, so the end is filled as usual.
  spaced += std::string(2000, 'y');
  const TokenArray blank_start = MakeTokens(SampleOf(spaced));
  EXPECT_EQ(blank_start[0], pad);
  EXPECT_EQ(blank_start[2047], 'y');
}

TEST(ContentModel, TellsTooFewBytesByWhetherTheyAreUtf8) {
  struct Case {
    const char* Name;
    std::string Bytes;
    std::string_view Label;
  };
  // The control bytes need an explicit length, as a plain literal would end at its first zero
  // byte. ED A0 80 would encode U+D800 and F4 90 80 80 would encode U+110000, neither of which
  // UTF-8 allows. The last case has eleven bytes, but only three are left once the whitespace is
  // stripped.
  const Case cases[] = {
      {"no bytes are empty", "", "empty"},
      {"ASCII is text", "abc", "txt"},
      {"control bytes are still UTF-8", std::string("\0\1\2", 3), "txt"},
      {"a two-byte character is text", "caf\xC3\xA9", "txt"},
      {"a character cut short is not", "caf\xC3", "unknown"},
      {"an overlong form is not", "\xC0\x80", "unknown"},
      {"a surrogate is not", "\xED\xA0\x80", "unknown"},
      {"a code point past U+10FFFF is not", "\xF4\x90\x80\x80", "unknown"},
      {"a stray continuation byte is not", "a\x80", "unknown"},
      {"too few bytes after leading whitespace are not enough for the network", "\n\n\n\n    abc",
       "txt"},
  };
  for (const Case& c : cases) {
    std::string failure;
    const Prediction got = Predict(SampleOf(c.Bytes), Mode::HighConfidence, failure);
    EXPECT_EQ(got.Label, c.Label) << c.Name;
    // The label "undefined" with a full score marks an answer given without the network's opinion.
    EXPECT_EQ(got.ModelLabel, "undefined") << c.Name;
    EXPECT_EQ(got.Score, 1.0f) << c.Name;
  }
}

TEST(ContentModel, RefusesMalformedWeights) {
  std::string failure;
  const Weights* installed = InstalledWeights(failure);
  ASSERT_NE(installed, nullptr) << failure;
  std::ifstream in(std::string(TARVOLIN_MODEL_WEIGHTS), std::ios::binary);
  // The extra parentheses round the first iterator keep the line from being read as the
  // declaration of a function.
  const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that cannot be read leaves the string empty, and the cases below change single bytes of
  // it.
  ASSERT_FALSE(image.empty());
  struct Case {
    const char* Name;
    std::string Image;
  };
  std::string other_version = image;
  other_version[8] = 2;
  std::string other_shape = image;
  other_shape[12] = 2;
  const Case cases[] = {
      {"no bytes", ""},
      {"another file", "PK\3\4" + std::string(100, '\0')},
      {"cut short", image.substr(0, image.size() - 4)},
      {"too long", image + "...."},
      {"another layout", other_version},
      {"another shape", other_shape},
  };
  for (const Case& c : cases) {
    std::string why;
    // Zero labels is how ParseWeights marks a refusal, and it must state a reason as well.
    EXPECT_EQ(ParseWeights(c.Image, why).Labels, 0u) << c.Name;
    EXPECT_NE(why, "") << c.Name;
  }
  std::string why;
  // The untouched image must still parse; otherwise a parser that refuses everything would pass
  // the loop above.
  EXPECT_EQ(ParseWeights(image, why).Labels, OutputLabels().size()) << why;
}

// Either the label or its overwrite may end up as the answer, and a prediction carries a pointer
// to the content type of its label, so both must be found in the knowledge base.
TEST(ContentModel, KnowledgeBaseNamesEveryLabelTheModelGives) {
  for (const OutputLabel& output : OutputLabels()) {
    EXPECT_NE(FindContentType(output.Label), nullptr) << output.Label;
    EXPECT_NE(FindContentType(output.Overwrite), nullptr) << output.Overwrite;
  }
  EXPECT_EQ(FindContentType("no such label"), nullptr);
  const ContentType* rust = FindContentType("rust");
  ASSERT_NE(rust, nullptr);
  EXPECT_TRUE(rust->IsText);
}

}  // namespace
}  // namespace tarvolin::model
