#pragma once

#include <istream>
#include <string>

#include "scan/survey.h"

namespace tarvolin::scan {

// A survey as lines of text, so that the surveys of the parts of one scan
// (the tasks of a cluster run) are merged into the report of the whole:
// a line a count, a type, a list entry or a digest, its fields separated by
// tabs, a tab, a line end or a backslash inside a field written \t, \n, \\.
// The first line says what the text is.
std::string SurveyData(const Survey& survey);

// Adds the survey Data holds to Survey, as Merge would; false, with what
// is wrong in Problem, for a text that is not SurveyData's.
bool AddSurveyData(std::istream& data, Survey& survey, std::string& problem);

}  // namespace tarvolin::scan
