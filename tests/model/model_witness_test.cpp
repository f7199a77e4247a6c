#include <gtest/gtest.h>

#include <string>

#include "magic/mime_database.h"
#include "scan/analyzer.h"
#include "scan/standard_input.h"
#include "tests/support/scratch_directory.h"
#include "verdict/judge.h"
#include "verdict/model_witness.h"

namespace tarvolin::verdict {
namespace {

const std::string Rust =
    "fn main() {\n    let numbers = vec![1, 2, 3];\n    for n in &numbers {\n"
    "        println!(\"{}\", n);\n    }\n}\n";

ModelAnswer Says(std::string_view label, std::string_view mime, float score, bool text,
                 std::string_view endings = "") {
  return {label, mime, score, text, "the model's description", endings};
}

// The judge weighs the model's answer where it was asked, as its rule says.
TEST(ModelWitness, TheJudgeWeighsTheModelWhereRulesAreWeak) {
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\1\0\0\0\1\x08\x06\0\0\0", 29);
  const std::string zeros("\x01\x02\0\0\0\0\x03\0\0\0\0\0\x04\0\0\0", 16);
  struct Case {
    const char* Name;
    std::string Head;
    std::string_view FileName;
    ModelAnswer Model;
    std::optional<MagicAnswer> Magic;
    std::string_view Mime;
    Witness Basis;
    bool Mismatch;
  };
  const ModelAnswer rust = Says("rust", "text/rust", 0.98f, true);
  const ModelAnswer yaml = Says("yaml", "application/yaml", 0.9f, true);
  const Case cases[] = {
      {"a nameless Rust program is Rust", Rust, "", rust, {}, "text/rust", Witness::Model, false},
      {"Rust under .txt is Rust, a kind of plain text",
       Rust,
       "main.txt",
       rust,
       {},
       "text/rust",
       Witness::Model,
       false},
      {"Rust under .rs is the name's",
       Rust,
       "main.rs",
       rust,
       {},
       "text/rust",
       Witness::Name,
       false},
      {"Rust named as a binary format is a mismatch",
       Rust,
       "main.png",
       rust,
       {},
       "text/rust",
       Witness::Model,
       true},
      {"YAML named .json stays JSON where no other witness agrees",
       "a: 1\nb: [2, 3]\n",
       "config.json",
       yaml,
       {},
       "application/json",
       Witness::Name,
       false},
      {"Rust named .py is Rust, and a mismatch, where libmagic agrees", Rust, "main.py", rust,
       MagicAnswer{"text/rust", "Rust source"}, "text/rust", Witness::Model, true},
      {"a rule that says more than a word stands against it",
       "-----BEGIN PGP PUBLIC KEY BLOCK-----\n\nmQINBFv1\n",
       "",
       Says("pem", "application/x-pem-file", 0.97f, true),
       {},
       "application/pgp-keys",
       Witness::Content,
       false},
      {"a binary name the text may be a kind of is not refused",
       "% Copyright (C) 2001\n% Notes\n",
       "glyphs.ps",
       Says("prolog", "text/x-prolog", 0.9f, true),
       {},
       "application/postscript",
       Witness::Name,
       false},
      {"an ending the database lacks speaks against a label that never ends so",
       "set -g mouse on\nbind r source-file ~/.tmux.conf\n",
       "pen.tablet",
       Says("tcl", "text/tcl", 0.9f, true, "tcl"),
       {},
       "text/plain",
       Witness::Text,
       false},
      {"a version number is no ending",
       Rust,
       "tool3.11",
       Says("rust", "text/rust", 0.98f, true, "rs"),
       {},
       "text/rust",
       Witness::Model,
       false},
      {"a confident answer outweighs a word and a blank at the start",
       "--- # a YAML document\nname: value\nlist: [1, 2]\n",
       "",
       Says("yaml", "application/x-yaml", 0.99f, true),
       {},
       "application/x-yaml",
       Witness::Model,
       false},
      {"a less confident one does not",
       "--- # a YAML document\nname: value\nlist: [1, 2]\n",
       "",
       Says("yaml", "application/x-yaml", 0.7f, true),
       {},
       "text/x-patch",
       Witness::Content,
       false},
      {"a format's own first line stands against a confident answer",
       "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Example\nEND:VCARD\n",
       "",
       Says("ics", "text/calendar", 0.97f, true),
       {},
       "text/vcard",
       Witness::Content,
       false},
      {"the model's Lisp is the dialect its forms name",
       "; alist\n(define (assq-ref alist key)\n  (cdr (assq key alist)))\n",
       "",
       Says("lisp", "text/x-lisp", 0.99f, true),
       {},
       "text/x-scheme",
       Witness::Model,
       false},
      {"its Haskell between code markers is literate Haskell",
       "Notes on the module.\n\n\\begin{code}\nmodule Main where\nmain = pure ()\n\\end{code}\n",
       "",
       Says("haskell", "text/x-haskell", 0.99f, true),
       {},
       "text/x-literate-haskell",
       Witness::Model,
       false},
      {"a binary signature is never overruled",
       png,
       "",
       Says("javascript", "text/javascript", 0.99f, true),
       {},
       "image/png",
       Witness::Content,
       false},
      {"an answer short of its threshold decides nothing",
       Rust,
       "",
       Says("txt", "text/plain", 0.3f, true),
       {},
       "text/plain",
       Witness::Text,
       false},
      {"a text answer on binary bytes is set aside",
       zeros,
       "",
       Says("python", "text/x-python3", 0.99f, true),
       {},
       "application/octet-stream",
       Witness::Text,
       false},
  };
  for (const Case& c : cases) {
    Evidence evidence;
    evidence.Head = c.Head;
    evidence.Name = c.FileName;
    evidence.Model = c.Model;
    evidence.Magic = c.Magic;
    const Verdict verdict = Judge(evidence);
    EXPECT_EQ(verdict.Mime, c.Mime) << c.Name << " (" << verdict.Rule << ")";
    EXPECT_EQ(verdict.Basis, c.Basis) << c.Name << " (" << verdict.Rule << ")";
    EXPECT_EQ(verdict.Mismatch, c.Mismatch) << c.Name << " (" << verdict.Rule << ")";
    if (c.Mismatch) {
      EXPECT_EQ(verdict.MismatchBy, c.Basis) << c.Name;
    }
  }
}

TEST(ModelWitness, AModelAnswerTheNameOverrulesIsACandidate) {
  Evidence evidence;
  evidence.Head = "a: 1\nb: [2, 3]\n";
  evidence.Name = "config.json";
  evidence.Model = Says("yaml", "application/yaml", 0.9f, true);
  const Verdict verdict = Judge(evidence);
  ASSERT_FALSE(verdict.Candidates.empty());
  EXPECT_EQ(verdict.Candidates.back().Mime, "application/yaml");
  EXPECT_EQ(verdict.Candidates.back().By, Witness::Model);
}

TEST(ModelWitness, IsAskedOnlyWhereTheRulesLeaveTheTypeOpen) {
  struct Case {
    const char* Name;
    std::string Head;
    std::string_view FileName;
    bool Asked;
  };
  const Case cases[] = {
      {"plain text", "just some words\n", "", true},
      {"unknown bytes", std::string("\x01\x02\0\0\x03\0\0\0\x04", 9), "", true},
      {"plain text under a name that claims text", "just some words\n", "notes.txt", true},
      {"a firm header", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16), "", false},
      {"no bytes", "", "", false},
      {"a name that gives a kind of text", Rust, "main.rs", false},
  };
  for (const Case& c : cases) {
    Evidence evidence;
    evidence.Head = c.Head;
    evidence.Name = c.FileName;
    EXPECT_EQ(RulesLeaveTypeOpen(Judge(evidence)), c.Asked) << c.Name;
  }
}

// The model's labels in the shared MIME database's names, where it has one.
TEST(ModelWitness, NamesTheModelsTypesAsTheDatabaseDoes) {
  const magic::MimeDatabase& database = magic::MimeDatabase::System();
  if (database.Empty()) GTEST_SKIP() << "no shared MIME database";
  struct Case {
    std::string_view Label;
    std::string_view Mime;
  };
  const Case cases[] = {
      {"png", "image/png"},                    // the knowledge base's own name
      {"rust", "text/rust"},                   // application/x-rust: by its ending .rs
      {"shell", "application/x-shellscript"},  // text/x-shellscript: an alias
      {"go", "text/x-go"},                     // text/x-golang: by .go
      // The knowledge base says only "text/plain": by the label's endings,
      // the first that names one type (.hs over literate Haskell's .lhs),
      // ours where the database has none, or the label's whole name.
      {"lua", "text/x-lua"},
      {"m4", "application/x-m4"},
      {"haskell", "text/x-haskell"},
      {"gemspec", "application/x-ruby"},
      {"gemfile", "application/x-ruby"},
      {"ttf", "font/ttf"},  // font/sfnt, libmagic's spelling
      // The label's own ending names a finer kind than the knowledge base's
      // type; a later ending does not (JSON Lines' .jsonld is linked data).
      {"ipynb", "application/x-ipynb+json"},
      {"cpp", "text/x-c++src"},
      {"jsonl", "application/json"},
      // A type the database lacks keeps the knowledge base's letters.
      {"r", "text/x-R"},
      // Prolog's .pl is Perl's too: the endings disagree, the label's type stands.
      {"prolog", "text/x-prolog"},
      {"txt", "text/plain"},
      {"unknown", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    const model::ContentType* type = model::FindContentType(c.Label);
    ASSERT_NE(type, nullptr) << c.Label;
    EXPECT_EQ(ModelMime(database, *type), c.Mime) << c.Label;
  }
}

TEST(ModelWitness, TheAnalyzerAsksWithDeepAndAlwaysForStandardInput) {
  const testing::ScratchDirectory scratch;
  const std::string rust = scratch.Write("program", Rust);
  const std::string png =
      scratch.Write("image", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\1\0\0\0\1", 24));
  // Text of more than a block: the model reads its end too.
  std::string many;
  while (many.size() < 9000) many += Rust;
  const std::string long_rust = scratch.Write("long", many);

  scan::Analyzer deep;
  deep.AskModel(true);
  const scan::FileReport& asked = deep.Analyze(rust);
  EXPECT_TRUE(asked.ModelAsked);
  EXPECT_EQ(asked.Model.Label, "rust");
  EXPECT_EQ(asked.Model.Mime, "text/rust");
  EXPECT_GE(asked.Model.Score, 0.9f);
  EXPECT_EQ(asked.Type.Mime, "text/rust");
  EXPECT_FALSE(deep.Analyze(png).ModelAsked);
  const scan::FileReport& longer = deep.Analyze(long_rust);
  EXPECT_TRUE(longer.ModelAsked);
  EXPECT_EQ(longer.Model.Label, "rust");

  scan::Analyzer plain;
  EXPECT_FALSE(plain.Analyze(rust).ModelAsked);

  const scan::StandardInput input{Rust, std::nullopt};
  scan::Analyzer piped(&input);
  const scan::FileReport& data = piped.Analyze(scan::StandardInputPath);
  EXPECT_TRUE(data.ModelAsked);
  EXPECT_EQ(data.Type.Mime, "text/rust");
}

}  // namespace
}  // namespace tarvolin::verdict
