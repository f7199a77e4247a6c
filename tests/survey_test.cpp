#include "scan/survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "scan/report_page.h"
#include "scan/survey_data.h"

namespace tarvolin::scan {
namespace {

TEST(GroupOf, SortsTypesByWhatPeopleLookFor) {
  struct Case {
    const char* Mime;
    TypeGroup Group;
  };
  const Case cases[] = {
      {"image/png", TypeGroup::Images},
      {"image/svg+xml", TypeGroup::Images},
      {"audio/mpeg", TypeGroup::Audio},
      {"video/mp4", TypeGroup::Video},
      {"application/pdf", TypeGroup::Documents},
      {"application/vnd.openxmlformats-officedocument.wordprocessingml.document",
       TypeGroup::Documents},
      {"application/vnd.oasis.opendocument.text", TypeGroup::Documents},
      {"text/plain", TypeGroup::Documents},
      {"application/zip", TypeGroup::Archives},
      {"application/x-compressed-tar", TypeGroup::Archives},
      {"application/x-xz-compressed-tar", TypeGroup::Archives},
      {"application/vnd.ms-cab-compressed", TypeGroup::Archives},
      {"text/x-python", TypeGroup::Code},
      {"application/x-shellscript", TypeGroup::Code},
      {"application/x-perl", TypeGroup::Code},
      {"application/x-sharedlib", TypeGroup::Programs},
      {"application/x-dosexec", TypeGroup::Programs},
      {"application/vnd.microsoft.portable-executable", TypeGroup::Programs},
      {"application/octet-stream", TypeGroup::Other},
      {"", TypeGroup::Other},
  };
  for (const Case& c : cases) EXPECT_EQ(GroupOf(c.Mime), c.Group) << c.Mime;
}

FileReport Mismatched(std::string path) {
  FileReport report;
  report.Path = std::move(path);
  report.Type.Mime = "application/zip";
  report.Type.Mismatch = true;
  report.Stated = true;
  report.Size = 10;
  return report;
}

// Workers meet files in any order, and each keeps its own list: the report
// shows the first by path of them all, whatever the order and the split.
TEST(Survey, ListsTheFirstByPathWhateverTheOrderAndTheWorkers) {
  std::vector<std::string> paths;
  for (int k = 0; k < 2500; ++k) paths.push_back("tree/" + std::to_string(100000 + k) + ".jpg");
  std::vector<std::string> shuffled = paths;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  Survey first;
  Survey second;
  for (std::size_t k = 0; k < shuffled.size(); ++k)
    (k % 3 == 0 ? first : second).Count(Mismatched(shuffled[k]), false);
  first.Merge(std::move(second));
  first.Settle();
  ASSERT_EQ(first.Mismatches.Total, 2500U);
  ASSERT_EQ(first.Mismatches.Kept.size(), Survey::ListLimit);
  for (std::size_t k = 0; k < Survey::ListLimit; ++k)
    ASSERT_EQ(first.Mismatches.Kept[k].Path, paths[k]);
  EXPECT_EQ(first.Files, 2500U);
  EXPECT_EQ(first.Bytes, 25000U);
  EXPECT_EQ(first.Types["application/zip"].Files, 2500U);
  EXPECT_EQ(first.Groups[static_cast<std::size_t>(TypeGroup::Archives)].Files, 2500U);
  EXPECT_EQ(first.Sizes[1], 2500U);  // 10 bytes: under 1 KiB, after the empty ones

  const std::string page = ReportPage(first, {});
  EXPECT_NE(page.find("The first 1,000 by path of 2,500; 1,500 more are not listed."),
            std::string::npos);
}

TEST(Survey, FilesAlikeByDigestAreCountedTogetherAcrossWorkers) {
  Survey first;
  Survey second;
  for (const char* path : {"b/copy", "a/copy", "c/copy"}) {
    FileReport report = Mismatched(path);
    report.Type.Mismatch = false;
    report.Digest = "d1";
    (path[0] == 'b' ? second : first).Count(report, false);
  }
  FileReport single = Mismatched("alone");
  single.Digest = "d2";
  first.Count(single, false);
  first.Merge(std::move(second));
  first.Settle();
  std::size_t total = 0;
  const auto groups = first.AlikeGroups(total);
  ASSERT_EQ(total, 1U);
  EXPECT_EQ(groups[0]->Files, 3U);
  EXPECT_EQ(groups[0]->Paths, (std::vector<std::string>{"a/copy", "b/copy", "c/copy"}));
}

// A path is the file system's, anyone's to choose: on the page it is text,
// never markup, and shows what a terminal would hide.
TEST(ReportPage, ShowsHostilePathsAsTextAndHidesNothing) {
  Survey survey;
  FileReport failed;
  failed.Path = "<script>alert(1)</script> invoice\xE2\x80\xAEtxt.exe \xff";
  failed.Fail("Permission denied");
  survey.Count(failed, false);
  survey.Count(Mismatched("x\" onmouseover=\"alert(2).jpg"), false);
  survey.Settle();
  Provenance provenance;
  provenance.Arguments = {"tarvolin-cli", "-r", "<x>"};
  const std::string page = ReportPage(survey, provenance);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("\" onmouseover"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt; invoice\\xe2\\x80\\xaetxt.exe \\xff"),
            std::string::npos);
  EXPECT_NE(page.find("Permission denied"), std::string::npos);
  // Self-contained: nothing is fetched from anywhere.
  for (const char* reference : {"src=", "<link", "@import", "url("})
    EXPECT_EQ(page.find(reference), std::string::npos) << reference;
}

// The parts of a cluster run are surveyed apart and merged: the text of a
// survey reads back as the survey, whatever its paths hold, and two parts
// merge as one scan of both would have counted.
TEST(SurveyData, ReadsBackAsTheSurveyAndMergesAsOneScan) {
  Survey first;
  Survey second;
  Survey whole;
  const char* paths[] = {"tab\there", "line\nend", "back\\slash", "plain", "=formula"};
  for (std::size_t k = 0; k < 5; ++k) {
    FileReport report = Mismatched(paths[k]);
    report.Digest = k % 2 == 0 ? "same" : "other";
    report.Modified = 981173106;  // 2001-02-03
    (k < 2 ? first : second).Count(report, k == 4);
    whole.Count(report, k == 4);
  }
  FileReport failed;
  failed.Path = "gone";
  failed.Fail("Permission denied");
  second.Count(failed, false);
  whole.Count(failed, false);
  for (Survey* survey : {&first, &second, &whole}) survey->Settle();

  Survey merged;
  std::string problem;
  for (const Survey* part : {&first, &second}) {
    std::istringstream data(SurveyData(*part));
    ASSERT_TRUE(AddSurveyData(data, merged, problem)) << problem;
  }
  merged.Settle();
  EXPECT_EQ(SurveyData(merged), SurveyData(whole));
  EXPECT_EQ(ReportPage(merged, {}), ReportPage(whole, {}));

  std::istringstream broken(SurveyData(first) + "type\tonly two\n");
  EXPECT_FALSE(AddSurveyData(broken, merged, problem));
  EXPECT_NE(problem.find("is not a survey's"), std::string::npos) << problem;
  std::istringstream other("path,id\n");
  EXPECT_FALSE(AddSurveyData(other, merged, problem));
}

}  // namespace
}  // namespace tarvolin::scan
