// Kinds of text the judge tells on the system's database: by names the
// database lacks, and by what the text itself holds.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "magic/mime_database.h"
#include "verdict/c_family.h"
#include "verdict/delimited_text.h"
#include "verdict/json_kind.h"
#include "verdict/judge.h"

namespace tarvolin::verdict {
namespace {

bool HasDatabase() { return !magic::MimeDatabase::System().TypesOfEnding("a.png").empty(); }

struct TextCase {
  std::string_view Why;
  std::string_view FileName;
  std::string Head;
  std::string_view Mime;
};

void ExpectTypes(const TextCase& c) {
  Evidence evidence;
  evidence.Name = c.FileName;
  evidence.Head = c.Head;
  const Verdict verdict = Judge(evidence);
  EXPECT_EQ(verdict.Mime, c.Mime) << c.Why << " (" << verdict.Rule << ")";
  EXPECT_FALSE(verdict.Mismatch) << c.Why << " (" << verdict.Rule << ")";
  EXPECT_FALSE(verdict.Description.empty()) << c.Why << " (" << verdict.Rule << ")";
}

TEST(TextKinds, NamesTheDatabaseLacks) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const std::string startup =
      "# ~/.bashrc: executed by bash(1) for non-login shells.\n"
      "[ -z \"$PS1\" ] && return\nHISTCONTROL=ignoreboth\n";
  const TextCase cases[] = {
      {"a shell's start-up file in the home folder", ".bashrc", startup,
       "application/x-shellscript"},
      {"the system's one, and Debian's skeleton of it", "bash.bashrc", startup,
       "application/x-shellscript"},
      {"/etc/profile", "profile", "if [ \"$(id -u)\" -eq 0 ]; then\n  PATH=/sbin\nfi\n",
       "application/x-shellscript"},
      {"zsh's", ".zshrc", "autoload -Uz compinit\ncompinit\n", "application/x-shellscript"},
      {"the C shell's", ".cshrc", "set path = (/bin /usr/bin)\n", "application/x-csh"},
      {"a gem's manifest is Ruby", "net-ftp-0.1.3.gemspec",
       "# -*- encoding: utf-8 -*-\nrequire_relative \"lib/net/ftp\"\nGem::Version.new(\"0.1.3\")\n",
       "application/x-ruby"},
      {"a batch file of Windows NT", "corepack.cmd", "@ECHO off\r\nGOTO start\r\n",
       "text/x-msdos-batch"},
      {"Autoconf's input", "configure.ac", "AC_INIT([hello], [1.0])\nAC_OUTPUT\n",
       "application/x-m4"},
      // The knowledge base spells R with a capital; names are typed in
      // small letters.
      {"an R script", "plot.R", "x <- c(1, 2, 3)\nplot(x)\n", "text/x-R"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

TEST(TextKinds, AWholeNameOfTextGivesBinaryDataNoType) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  Evidence evidence;
  evidence.Name = "profile";
  const std::string data("\x01\x02\0\0\x03\0\0\0\x04\0\xFF\xFE", 12);
  evidence.Head = data;
  EXPECT_EQ(Judge(evidence).Mime, "application/octet-stream");
}

TEST(TextKinds, StructureNamesNamelessText) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const std::string po =
      "# Portuguese translation.\n#\nmsgid \"\"\nmsgstr \"\"\n"
      "\"Project-Id-Version: dpkg 1.21\\n\"\n"
      "\"POT-Creation-Date: 2021-06-01 10:00+0000\\n\"\n";
  const TextCase cases[] = {
      {"an X bitmap is no C", "",
       "#define gs_l.xbm_width 48\n#define gs_l.xbm_height 48\n"
       "static unsigned char gs_l.xbm_bits[] = {\n   0x00, 0x00,\n};\n",
       "image/x-xbitmap"},
      {"font metrics are no NeWS font", "",
       "StartFontMetrics 3.0\nComment Copyright\nFontName C059-BdIta\n", "application/x-font-afm"},
      {"a PO file whose header keeps gettext's blanks is a template", "",
       po + "\"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n\"\n",
       "text/x-gettext-translation-template"},
      {"so under .pot, which PowerPoint claims too", "ScriptForge.pot",
       po + "\"PO-Revision-Date: YYYY-MM-DD HH:MM:SS\\n\"\n",
       "text/x-gettext-translation-template"},
      {"a translation with its date is none", "pt.po",
       po + "\"PO-Revision-Date: 2021-06-28 18:30-0300\\n\"\n", "text/x-gettext-translation"},
      {"a DTD is no HTML", "",
       "<!-- menus -->\n\n<!ENTITY % style \"radio\">\n<!ELEMENT menu:bar (menu:menu+)>\n",
       "application/xml-dtd"},
      {"SGML with another document type than HTML's", "",
       "<!doctype refentry PUBLIC \"-//OASIS//DTD DocBook V4.1//EN\" [\n"
       "<!-- a man page -->\n]>\n<refentry><title>x</title></refentry>\n",
       "text/sgml"},
      {"so does one without a system identifier, which XML requires", "",
       "<!DOCTYPE linuxdoc PUBLIC \"-//LinuxDoc//DTD LinuxDoc//EN\">\n<article>\n", "text/sgml"},
      {"HTML's document type is HTML", "", "<!DOCTYPE html>\n<html><title>x</title></html>\n",
       "text/html"},
      {"a manual page by its title request", "",
       ".\\\" Copyright 2020\n.\\\"\n.TH TAR 1 \"July 13, 2020\" \"TAR\"\n.SH NAME\ntar\n",
       "application/x-troff-man"},
      {"a Wavefront model by its vertices", "",
       "# a cube\nmtllib cube.mtl\nv 0 0 0\nv 1.5 0 -0.25\nv 1 1 0 1.0\nf 1 2 3\n", "model/obj"},
      {"numbered lines are no model", "", "# list\nv 1 two 3\nv 4 5 6\nv 7 8 9\n", "text/plain"},
      {"a shell archive, under its #! line", "",
       "#!/bin/sh\n# This is a shell archive (produced by GNU sharutils 4.15.2).\n",
       "application/x-shar"},
      {"a D module by its dotted name", "",
       "/**\n * Atomics.\n */\n/+ nested +/\n// more\nmodule core.atomic;\n\nimport core.time;\n",
       "text/x-dsrc"},
      {"a Verilog module has no dot", "", "// a counter\nmodule counter;\nendmodule\n",
       "text/x-csrc"},
      {"YAML by its keys and nesting", "",
       "# settings\ndebug: false\nserver:\n  host: localhost\n  port: 8080\nusers:\n- ann\n",
       "application/x-yaml"},
      {"a YAML document after \"--- \", which a patch starts with too", "",
       "--- \ntype: map\nmapping:\n  comment:\n    type: text\n", "application/x-yaml"},
      {"a patch is none", "", "--- a/x.c\n+++ b/x.c\n@@ -1 +1 @@\n-a\n+b\n", "text/x-patch"},
      {"flat fields are too many formats'", "", "gettext: tag-one\ngettext: tag-two\nlibx: tag\n",
       "text/plain"},
      {"a front matter before prose is Markdown's", "",
       "---\ntitle: Notes\nlayout: post\n---\nSome words of the post.\n", "text/plain"},
      {"comma-separated values without a name", "",
       "city,population,area\ntown 0,0,0.0\ntown 1,1000,2.5\ntown 2,2000,5.0\n", "text/csv"},
      {"not under a name that claims plain text", "notes.txt",
       "city,population,area\ntown 0,0,0.0\ntown 1,1000,2.5\ntown 2,2000,5.0\n", "text/plain"},
      {"a desktop entry after its comments", "",
       "#\n# This file is part of LibreOffice.\n#\n\n[Desktop Entry]\nExec=soffice\n",
       "application/x-desktop"},
      {"but not under a name that claims another type", "notes.txt",
       "#\n# comments\n#\n\n[Desktop Entry]\nExec=soffice\n", "text/plain"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

TEST(TextKinds, XmlWithoutItsDeclarationIsNoSgml) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const std::string_view heads[] = {
      "<!DOCTYPE book PUBLIC \"-//OASIS//DTD DocBook XML V4.5//EN\" \"docbookx.dtd\">\n"
      "<book><chapter/></book>\n",
      "<!-- D-Bus -->\n<!DOCTYPE busconfig PUBLIC\n \"-//freedesktop//DTD D-BUS Bus Configuration "
      "1.0//EN\"\n \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n<busconfig>\n",
  };
  for (const std::string_view head : heads) {
    Evidence evidence;
    evidence.Head = head;
    EXPECT_NE(Judge(evidence).Mime, "text/sgml") << head;
  }
}

TEST(TextKinds, CAndCplusplusByWhatTheHeadHolds) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const std::string cHeader =
      "/* magic.h */\n#ifndef _MAGIC_H\n#define _MAGIC_H\n#include <sys/types.h>\n"
      "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint magic_open(int);\n";
  const std::string cppHeader =
      "// gtest.h\n#ifndef GTEST_H_\n#define GTEST_H_\n#include <cstddef>\n#include <vector>\n"
      "namespace testing {\nclass Test {\n public:\n  virtual ~Test();\n};\n}\n";
  const std::string cppSource =
      "// gtest-port.cc\n#include \"gtest/internal/gtest-port.h\"\n#include <cstdlib>\n"
      "namespace testing {\nstd::string TempDir() { return \"/tmp/\"; }\n}\n";
  const TextCase cases[] = {
      {"an include guard opens a C header", "", cHeader, "text/x-chdr"},
      {"and a C++ one", "", cppHeader, "text/x-c++hdr"},
      {"#pragma once opens a header", "", "#pragma once\n#include <algorithm>\n#include <string>\n",
       "text/x-c++hdr"},
      {"C++ without a guard is a source", "", cppSource, "text/x-c++src"},
      {"a standard header that names its mode", "",
       "// <stack> -*- C++ -*-\n\n#ifndef _GLIBCXX_STACK\n#define _GLIBCXX_STACK 1\n"
       "#pragma GCC system_header\n#include <bits/stl_stack.h>\n#endif\n",
       "text/x-c++hdr"},
      {"a header named .h that holds C++ is C++'s", "gtest.h", cppHeader, "text/x-c++hdr"},
      {"one that holds C stays C's", "magic.h", cHeader, "text/x-chdr"},
      {"a .c file is C whatever it holds", "port.c", cppSource, "text/x-csrc"},
      {"Rust's std:: is no C++'s", "",
       "// main.rs\nuse std::io;\nuse std::fs::File;\n\nfn main() {\n    "
       "std::process::exit(0);\n}\n",
       "text/x-csrc"},
      {"Tcl's namespaces are no C++'s", "",
       "# history.tcl\nnamespace eval ::tcl {\n  variable history\n}\n"
       "namespace eval tcl::history {\n}\n",
       "text/plain"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

// An editor's mode line is the author's word on the language, where the
// name says no more than text; one kept from another language's file (a
// translation's comment in the other language's marks) is none.
TEST(TextKinds, AnEditorsModeLineNamesTheLanguage) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const TextCase cases[] = {
      {"a shell's completion script", "2to3",
       "# bash completion for 2to3          -*- shell-script -*-\n\n_2to3()\n{\n  local cur\n}\n",
       "application/x-shellscript"},
      {"the mode among other variables", "",
       "# -*- coding: utf-8; mode: ruby -*-\ntask :default do\nend\n", "application/x-ruby"},
      {"Perl started through sh, on the second line", "",
       "#!/bin/sh\n#! -*- perl -*-\neval 'exec perl -x $0 ${1+\"$@\"}'\n", "application/x-perl"},
      {"under a name of text", "rules.txt", ";; -*- scheme -*-\n(define x 1)\n", "text/x-scheme"},
      {"a name's own finer kind stands", "tar.1", ".\\\" -*- nroff -*-\n.TH TAR 1\n",
       "application/x-troff-man"},
      {"a mode line in another language's comment", "",
       "{ -*- mode: C; c-file-style: \"gnu\" -*- }\n{ errors }\nunit errors;\n", "text/plain"},
      {"a mode that names no language", "", "# -*- text -*-\nplain words\n", "text/plain"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

TEST(TextKinds, JsonByItsMembersAndXmlByItsRoot) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  const TextCase cases[] = {
      {"a notebook shows its cells first", "",
       "{\n \"cells\": [\n  {\n   \"cell_type\": \"markdown\",\n   \"source\": [\"# x\"]\n",
       "application/x-ipynb+json"},
      {"GeoJSON, its type after nested members", "places.json",
       "{\"bbox\": [1, [2, {\"type\": \"x\"}]], \"name\": \"a \\\"q\\\"\", "
       "\"type\": \"FeatureCollection\", \"features\": []}\n",
       "application/geo+json"},
      {"glTF by its asset's version", "",
       "{\n  \"asset\": {\"generator\": \"assimp\", \"version\": \"2.0\"},\n  \"scene\": 0\n}\n",
       "model/gltf+json"},
      {"JSON without a name", "", "[{\"id\": 1}, {\"id\": 2}]\n", "application/json"},
      {"a member inside another object names nothing", "records.json",
       "{\"data\": {\"type\": \"Feature\", \"nbformat\": 4}}\n", "application/json"},
      {"RSS, in no namespace", "",
       "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel/></rss>\n", "application/rss+xml"},
      {"a GtkBuilder interface", "",
       "<?xml version=\"1.0\"?>\n<!-- a dialog -->\n<interface>\n  <object class=\"GtkDialog\"/>\n",
       "application/x-gtk-builder"},
      {"a Maven project", "pom.xml",
       "<?xml version=\"1.0\"?>\n<project xmlns=\"http://maven.apache.org/POM/4.0.0\">\n",
       "text/x-maven+xml"},
      {"a flat OpenDocument text", "",
       "<?xml version=\"1.0\"?>\n<office:document "
       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" office:version=\"1.3\" "
       "office:mimetype=\"application/vnd.oasis.opendocument.text\">\n",
       "application/vnd.oasis.opendocument.text-flat-xml"},
      {"a font configuration named .conf is XML", "10-autohint.conf",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
       "<fontconfig>\n</fontconfig>\n",
       "application/xml"},
  };
  for (const TextCase& c : cases) ExpectTypes(c);
}

TEST(TextKinds, JsonByItsSyntax) {
  struct Case {
    std::string_view Text;
    bool Whole;
    bool Json;
  };
  const Case cases[] = {
      {"{\"a\": [1, -2.5e+3, true, null], \"b\": {\"c\": \"d \\\" e\"}}\n", true, true},
      {"\xEF\xBB\xBF  [\"x\", {}, []]", true, true},
      // The head of a longer file ends anywhere: in a string, a number, a word.
      {"{\"list\": [1, 2, \"thr", false, true},
      {"[1, 2, 3", false, true},
      {"[true, fal", false, true},
      {"[1, 2, 3", true, false},
      {"{\"a\": 1} trailing", true, false},
      {"[section]\nkey=value\n", false, false},
      {"{ not: json }", false, false},
      {"{\"a\" 1}", false, false},
      {"[1,, 2]", false, false},
      {"{\"a\": 1]", false, false},
      {"[01x]", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HoldsJson(c.Text, c.Whole), c.Json) << c.Text;
}

TEST(TextKinds, DelimitedTextByItsRecords) {
  struct Case {
    std::string_view Why;
    std::string_view Text;
    std::string_view Kind;
  };
  const Case cases[] = {
      {"rows may leave their last fields out",
       "version,codename,series,created,release,eol\n1.1,Buzz,buzz,1993-08-16\n"
       "1.2,Rex,rex,1996-06-17,1996-12-12,1998-06-05\n1.3,Bo,bo,1996-12-12\n",
       "text/csv"},
      {"semicolons", "city;population;area\ntown 0;0;0\ntown 1;1000;2.5\ntown 2;2000;5\n",
       "text/csv"},
      {"a quoted field holds a comma and a line",
       "id,note,n\n1,\"a, b\",2\n2,\"two\nlines\",3\n"
       "3,\"say \"\"hi\"\"\",4\n4,x,5\n",
       "text/csv"},
      {"tabs", "id\tname\n0\titem 0\n1\titem 1\n2\titem 2\n", "text/tab-separated-values"},
      {"prose has a blank after its commas",
       "Well, this is prose, as it goes.\nYes, it is, and more of it.\nThen, again, more.\n"
       "So, once more, the end.\n",
       ""},
      {"code ends its statements with semicolons",
       "require 'a.ph';\nno warnings qw(redefine);\nrequire 'b.ph';\n1;\n", ""},
      {"recipes start with a tab", "all:\n\tcc -o a a.c\n\tstrip a\nclean:\n\trm a\n", ""},
      {"a record without the mark",
       "\" Vim syntax file\n\" Language:\tPostfix\n\" By:\tme\n"
       "\" On:\t2015\n",
       ""},
      {"two fields a record are too few to tell",
       "(0008,0050) SH 00005\n(0008,0005) CS X\n(0010,0010) PN Y\n(0010,0020) LO Z\n", ""},
      {"three records are too few", "a,b,c\n1,2,3\n4,5,6\n", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KindOfDelimitedText(c.Text, true), c.Kind) << c.Why;
}

TEST(TextKinds, AShellArchiveKeepsItsNameOverItsScriptLine) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  ExpectTypes({"a shell archive", "archive.shar",
               "#!/bin/sh\n# This is a shell archive (produced by GNU sharutils 4.15.2).\n",
               "application/x-shar"});
}

TEST(TextKinds, LibmagicsLispIsTheDialectItsFormsName) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  Evidence evidence;
  evidence.Head =
      ";;; llvm-mode.el --- Major mode for the LLVM assembler language.\n\n"
      "(defvar llvm-mode-syntax-table nil)\n";
  evidence.Magic = MagicAnswer{"text/x-lisp", "Lisp/Scheme program, ASCII text"};
  EXPECT_EQ(Judge(evidence).Mime, "text/x-emacs-lisp");
}

TEST(TextKinds, LibmagicsXmlGivesWayToTheDatabasesFinerKind) {
  if (!HasDatabase()) GTEST_SKIP() << "no shared MIME database on this system";
  Evidence evidence;
  evidence.Head =
      "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel><title>x</title></channel></rss>\n";
  evidence.Magic = MagicAnswer{"text/xml", "XML 1.0 document, ASCII text"};
  EXPECT_EQ(Judge(evidence).Mime, "application/rss+xml");
}

}  // namespace
}  // namespace tarvolin::verdict
