#pragma once

#include <pybind11/pybind11.h>

#include <string>

#include "cli/report.h"

namespace tarvolin::python {

// What one analysis made of a file, as the CLI reports it.
struct AnalysedFile {
  cli::FileReport Fields;
  // The CLI's JSON object for it, built by the CLI's own code, so that
  // to_json() and to_dict() cannot drift from `tarvolin-cli --json`.
  std::string Json;
};

// Analyses a real file; runs without the interpreter's lock.
AnalysedFile AnalyseFile(cli::Analyzer& analyzer, const std::string& path);
AnalysedFile AnalyseWith(FileAccess& files, const std::string& path);

// tarvolin.Report: the analysis and the path object it was asked for.
struct Report {
  pybind11::object Path;
  AnalysedFile Analysis;
};

void DefineReport(pybind11::module_& module);

}  // namespace tarvolin::python
