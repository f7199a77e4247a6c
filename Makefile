# The two commands of the README. Both install what is missing first, then
# build incrementally, so running them again is cheap. What is configured,
# built, tested and packaged lives in CMakePresets.json, as workflow presets.
#   make run [FILE=path]   build and start the window (on FILE, if given)
#   make test              check the formatting, then build and pass every test, as CI does
#   make package           build the Debian package build/package/tarvolin_<version>_<arch>.deb

JOBS ?= $(shell nproc)
FILE ?=
# The recipes read the path from the environment, so that any character in it
# reaches the program as it is. The window takes every argument as part of the
# path; so does the terminal's analysis, with "--" before it (and "./-" for
# "-", which it would otherwise read from standard input).
export FILE
# How many compilers and tests the workflows run at once.
WORKFLOW = CMAKE_BUILD_PARALLEL_LEVEL=$(JOBS) CTEST_PARALLEL_LEVEL=$(JOBS) cmake --workflow --preset

.PHONY: run test package deps test-deps package-deps check-format tidy fuzz-smoke

run: deps
	$(WORKFLOW) run
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  build/run/app/tarvolin $${FILE:+"$$FILE"}; \
	else \
	  echo "No display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set): run this on a desktop, or under a virtual X server: xvfb-run make run FILE=...$${FILE:+; here is the analysis of $$FILE}"; \
	  if [ -n "$$FILE" ]; then \
	    path=$$FILE; if [ "$$path" = - ]; then path=./-; fi; \
	    build/run/cli/tarvolin-cli --long -- "$$path"; \
	  fi; \
	fi

# The formatting first, so a slip fails in seconds rather than after the builds.
# Then everything is compiled again by clang, which refuses code that g++
# accepts (and warns otherwise); its build alone, as the tests are the same.
# Last, clang-tidy reads what that build compiled.
test: test-deps check-format
	$(WORKFLOW) ci
	$(WORKFLOW) sanitize
	$(WORKFLOW) tsan
	$(WORKFLOW) clang
	$(MAKE) --no-print-directory tidy

package: package-deps
	$(WORKFLOW) deb

deps:
	tools/install-deps.sh run

test-deps:
	tools/install-deps.sh test

package-deps:
	tools/install-deps.sh package

# Formatting is checked by formatting and failing on any difference.
check-format: test-deps
	@files=$$(git ls-files '*.cpp' '*.h'); \
	clang-format --dry-run --Werror $$files && echo "clang-format: clean"

# clang-tidy over the clang build's compile database (make test builds it),
# with the checks of .clang-tidy: every file of ours but the probes of the
# include fences, which are meant not to compile. Only the findings are shown.
TIDY_FILES = ^(?!.*/tests/fence/)$(CURDIR)/(analysis|app|bench|cli|common|container|fuzz|identify|magic|model|python|scan|tests|verdict)/
tidy: test-deps
	@run-clang-tidy -p build/clang -j $(JOBS) -quiet '$(TIDY_FILES)' > build/clang-tidy.log 2>&1 \
	  && echo "clang-tidy: clean" \
	  || { sed 's/\x1b\[[0-9;]*m//g' build/clang-tidy.log | grep -A4 -E '(warning|error):'; exit 1; }

# Bounded libFuzzer runs over the whole analysis, over the container readers
# and over the shared MIME database's compiled matcher (clang, ASan + UBSan).
# The container readers are seeded with the files of tests/containers; their
# single allocations may reach 1 GiB, the largest window libarchive lets an
# xz stream ask for (allocated whole, touched only as far as it is decoded),
# and nothing beyond.
fuzz-smoke: test-deps
	$(WORKFLOW) fuzz
	fuzz/run.sh build/fuzz/fuzz/analyze_fuzzer 60
	fuzz/run.sh build/fuzz/fuzz/container_fuzzer 45 tests/containers 65536 1100
	fuzz/run.sh build/fuzz/fuzz/sniff_fuzzer 30 fuzz/sniff_corpus
	fuzz/run.sh build/fuzz/fuzz/model_fuzzer 30 fuzz/model_corpus 10000
