#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "scan/csv_record.h"
#include "scan/json_record.h"
#include "scan/long_record.h"
#include "scan/record_fields.h"

namespace tarvolin::scan {
namespace {

// A row added in the wrong place would write a key into the wrong object, or
// a name twice: the JSON writer relies on each object's fields following its
// own row.
TEST(RecordFields, EachObjectHoldsTheRowsRightAfterItAndNoNameComesTwice) {
  std::set<std::string_view> keys;
  std::set<std::string_view> columns;
  std::string_view last;
  for (const RecordField& field : record::Fields) {
    EXPECT_NE(field.Read, nullptr) << field.Json << field.Csv << field.Long;
    if (!field.Csv.empty()) {
      EXPECT_TRUE(columns.insert(field.Csv).second) << field.Csv;
    }
    if (field.Json.empty()) continue;
    EXPECT_TRUE(keys.insert(field.Json).second) << field.Json;
    const std::size_t dot = field.Json.rfind('.');
    if (dot != std::string_view::npos) {
      const std::string_view parent = field.Json.substr(0, dot);
      EXPECT_TRUE(keys.contains(parent)) << field.Json << " before its object";
      // The row before it is its object, or another row inside that object.
      EXPECT_TRUE(last == parent || last.starts_with(std::string(parent) + '.'))
          << field.Json << " after " << last;
    }
    last = field.Json;
  }
}

FileReport Typed() {
  FileReport report;
  report.Path = "code.css";
  report.Header = {"Could be Unix text"};
  report.Extension = "Cascading Style Sheet";
  report.Type.Mime = "text/css";
  report.Type.Description = "CSS stylesheet";
  report.Type.Basis = verdict::Witness::Name;
  report.Type.Sure = verdict::Confidence::Likely;
  return report;
}

TEST(RecordFields, TheCandidatesAreShownOnlyWhereTheWitnessesDisagree) {
  FileReport report = Typed();
  std::string json;
  AppendJson(json, report, {.Dump = false});
  EXPECT_NE(json.find("\"type\": {\"mime\": \"text/css\", \"description\": \"CSS stylesheet\", "
                      "\"basis\": \"name\", \"confidence\": \"likely\"}, \"basis\": null}"),
            std::string::npos)
      << json;
  std::string longForm;
  AppendLong(longForm, report);
  EXPECT_NE(longForm.find("  Type:\n    CSS stylesheet\n    text/css\n    confidence: likely\n\n"),
            std::string::npos)
      << longForm;

  report.Type.Candidates = {{"text/css", verdict::Witness::Name},
                            {"text/x-csrc", verdict::Witness::Content}};
  json.clear();
  AppendJson(json, report, {.Dump = false});
  EXPECT_NE(json.find("\"confidence\": \"likely\", \"candidates\": [{\"mime\": \"text/css\", "
                      "\"witness\": \"name\"}, {\"mime\": \"text/x-csrc\", \"witness\": "
                      "\"content\"}]}, \"basis\": null}"),
            std::string::npos)
      << json;
  longForm.clear();
  AppendLong(longForm, report);
  EXPECT_NE(longForm.find("    confidence: likely\n"
                          "    candidates: text/css (name), text/x-csrc (content)\n"),
            std::string::npos)
      << longForm;
  // CSV keeps its columns.
  std::string csv;
  AppendCsv(csv, report);
  EXPECT_EQ(csv,
            "code.css,,,false,,Could be Unix text,Cascading Style Sheet,text/css,CSS stylesheet,"
            "name,,\r\n");
}

// The model's answer is in every form where it was asked; CSV's columns are
// the run's (--deep), empty on a row the model was not asked for.
TEST(RecordFields, TheModelsAnswerIsInEveryFormWhereItWasAsked) {
  FileReport report = Typed();
  std::string csv;
  std::string header;
  AppendCsv(csv, report, {.Deep = true});
  AppendCsvHeader(header, {.Deep = true});
  EXPECT_EQ(header,
            "path,id,mime,mismatch,error,header,extension,type_mime,type_description,type_basis,"
            "deep_label,deep_mime,deep_score,size,mtime\r\n");
  EXPECT_EQ(csv,
            "code.css,,,false,,Could be Unix text,Cascading Style Sheet,text/css,CSS stylesheet,"
            "name,,,,,\r\n");
  std::string json;
  std::string longForm;
  AppendJson(json, report, {.Dump = false});
  AppendLong(longForm, report);
  EXPECT_EQ(json.find("\"deep\""), std::string::npos) << json;
  EXPECT_EQ(longForm.find("model"), std::string::npos) << longForm;

  report.ModelAsked = true;
  report.Model.Label = "css";
  report.Model.Mime = "text/css";
  // The score's fourth place is rounded half to even, as a float's own
  // fixed notation rounds it: 1/32 is 0.0312.
  const struct {
    float Score;
    std::string_view Written;
  } scores[] = {{0.98654F, "0.9865"}, {0.03125F, "0.0312"}, {0.99996F, "1.0000"},
                {1.0F, "1.0000"},     {0.0F, "0.0000"},     {0.00049F, "0.0005"}};
  for (const auto& [score, written] : scores) {
    report.Model.Score = score;
    csv.clear();
    json.clear();
    longForm.clear();
    AppendCsv(csv, report, {.Deep = true});
    AppendJson(json, report, {.Dump = false});
    AppendLong(longForm, report);
    const std::string text(written);
    EXPECT_TRUE(csv.ends_with("name,css,text/css," + text + ",,\r\n")) << csv;
    EXPECT_TRUE(
        json.ends_with("\"basis\": null, \"deep\": {\"label\": \"css\", \"mime\": "
                       "\"text/css\", \"score\": " +
                       text + "}}"))
        << json;
    EXPECT_NE(longForm.find("  Learned model:\n    css\n    text/css\n    score: " + text + "\n"),
              std::string::npos)
        << longForm;
  }
  // A run without --deep keeps CSV's columns.
  csv.clear();
  AppendCsv(csv, report);
  EXPECT_EQ(csv,
            "code.css,,,false,,Could be Unix text,Cascading Style Sheet,text/css,CSS stylesheet,"
            "name,,\r\n");
}

}  // namespace
}  // namespace tarvolin::scan
